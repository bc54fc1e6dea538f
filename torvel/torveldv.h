// TorvelDv: the live line chart (type id 40). After every request the engine
// sends, it takes a sample from each connected object, keeps it in the set's
// ring buffer, writes it to the chart's record file and its CSV log, and
// draws the new lines; on command 5 it writes a bitmap of itself for the
// report and names it in the ini file.
#pragma once

#include <string>

#include "chartdialogs.h"
#include "chartfiles.h"
#include "charttool.h"

// The recording state behind the chart record's state pointer.
struct CHART_API RecordingState : ChartState {
    CsvLine Line;                  // the CSV line being assembled
    int32_t Elapsed = 0;           // seconds of the latest set-0 sample
    uint8_t HeaderPending = 1;
    win::Handle File;              // the record file
    std::string Path;
    ChartFileHeader Header = {};
    bool Reported = false;         // a failure of this file was reported
};

// "Chart Properties" of the line chart (the dialog both chart plug-ins share).
class CHART_API CTorvela : public ChartProperties {
public:
    using ChartProperties::ChartProperties;
};

class CHART_API TorvelDv : public ChartTool {
public:
    enum { Type = 40, Revision2 = 2, ButtonCommandAutoPan = 12 };
    enum TorvelCommand { CmdClear = 10, CmdTestData = 11 };

    TorvelDv(HWND window, int x, int y, int width, int height, const char* desc);
    TorvelDv(HANDLE file, HWND window);
    ~TorvelDv() override;

    void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window) override;
    void PutData(unsigned char set, float counter, float value) override;
    using ChartTool::PutData;
    void Execute(HWND window, int command) override;
    void ScaleSet(CHDataFloat* set, float yMax, float yMin, float xMax, float xMin) override;
    int RunProperties(HWND parent, bool placing) override;
    void RenderToOutDC(HWND window, int dx, int dy, int layer, int flags) override;
    const char* DefineCaption() const override { return "Configure"; }

    // A new record file; the sets in use are emptied.
    void ClearChart();
    // The CSV part of one sample.
    void OutputData(int set, time_t now, float value);

    // The chart buttons that command this chart (15 at most).
    bool TrackButton(APPBase* button, int command);
    void EnableButtons();
    void DisableButtons();
    void EnableButton(APPBase* button);
    void DisableButton(APPBase* button);
    // Every entry of the button list empty (no button, command -1), count 0.
    void InitButtonList();

    RecordingState& Recording() { return *static_cast<RecordingState*>(State); }

protected:
    void BeforePlot(int set) override;

private:
    void OpenRecordFile(const struct tm& when);
    void CloseRecordFile(bool deleteWhenEmpty);
    void WriteRecord(const void* data, DWORD size);
};

// The bitmap link of the report: "<profile> RptBitmap", key "Name", in the
// ini file of the host kind; both names fixed when the library is loaded
// (FixChartIniNames).
CHART_API void FixChartIniNames();
CHART_API const char* ChartIniFile();
CHART_API const std::string& ChartIniSection();
