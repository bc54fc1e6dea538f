// The chart dialogs both chart plug-ins share: chart properties (template
// 114), advanced setup (116) and the data view (117). The templates are in
// each plug-in's resources.
#pragma once

#include <windows.h>
#include <string>

#include "chart_api.h"
#include "dlg/dialog.h"

class ChartTool;

// "Chart Properties": every change goes straight into the chart (Apply runs
// on OK and on "Plot Color..."). `placing` is the new-chart flag: Apply then
// makes the configured sets anew, keeping their connections.
class CHART_API ChartProperties : public dlg::Dialog {
public:
    enum {
        Template = 114, IdXGrids = 1000, IdYGrids = 1001, IdYMax = 1002, IdYMin = 1003, IdEndHr = 1004,
        IdCapacity = 1006, IdTestCount = 1007, IdPlotColor = 1008, IdBackColor = 1009, IdFont = 1010,
        IdName = 1011, IdSetCount = 1012, IdDataSet = 1013, IdPanY = 1014, IdAdvanced = 1016, IdLegendColor = 1017,
        IdEndMin = 1018, IdEndSec = 1019, IdStartHr = 1020, IdStartMin = 1021, IdStartSec = 1022,
        IdPanHr = 1023, IdPanMin = 1024, IdPanSec = 1025,
    };
    ChartProperties(ChartTool* chart, HWND parent, bool placing);
    // Applies the fields to the chart; false (nothing applied) after a
    // message when a field is out of range.
    bool Apply();

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void ShowSeconds(int first, float seconds);
    long ReadSeconds(int first) const;
    bool ChooseColour(COLORREF& colour);
    void ChooseChartFont();
    bool Refuse(int id, const char* text);

    ChartTool* chart_;
    HWND parent_;
    bool placing_;
    short colourSet_ = 0;
};

// "Chart Advanced Setup": the CSV log name, the update period and two flags.
class CHART_API CAddcht : public dlg::Dialog {
public:
    enum { Template = 116, IdSystemTime = 1014, IdCsvFormat = 1015, IdLogName = 1016, IdPeriod = 1017 };
    CAddcht(ChartTool* chart, HWND parent);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    ChartTool* chart_;
};

// "DataView": 100 buffered samples of one set from a starting row.
class CHART_API CDataview : public dlg::Dialog {
public:
    enum { Template = 117, IdSet = 1000, IdRow = 1001, IdList = 1016, IdView = 1017, IdSetLabel = 1018,
           IdRowLabel = 1019, Rows = 100 };
    CDataview(ChartTool* chart, HWND host);
    void Fill();

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnPaint() override;

private:
    ChartTool* chart_;
    HWND host_;
};

// The longest log file name the advanced setup takes (line chart 29, viewer 63).
extern const int LogNameLimit;
// The log file name the advanced setup shows: the stored one (line chart),
// or one made from the last imported file (viewer).
std::string ProposedLogName(ChartTool* chart);
