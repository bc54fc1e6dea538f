// BelvaneDv: the viewer of recorded charts (type id 83). It is the line
// chart turned into a viewer: the same record, sets, drawing, pan, zoom and
// dialogs, but its samples come from a record file that the operator
// imports; it exports them again as CSV rows and reads out the time and
// value under a clicked point.
#pragma once

#include <string>

#include "chartdialogs.h"
#include "chartfiles.h"
#include "charttool.h"

// The import state behind the chart record's state pointer.
struct CHART_API ChartImportState : ChartState {
    CsvLine Row;                   // the CSV row being built by the export
    win::Handle File;              // the file of the last import
    ChartFileHeader Header = {};   // its header
    std::string Path;              // empty before any import
    int32_t SampleCount = 0;       // samples a format-2 import put into the sets
};

// "Chart Properties" of the viewer (the dialog both chart plug-ins share;
// Apply keeps the viewer's set capacities and scales with elapsed times).
class CHART_API CBelvanea : public ChartProperties {
public:
    using ChartProperties::ChartProperties;
};

class CHART_API BelvaneDv : public ChartTool {
public:
    enum { Type = 83 };
    enum ViewerCommand { CmdImport = 10, CmdCursor = 11, CmdExport = 13 };

    BelvaneDv(HWND window, int x, int y, int width, int height, const char* desc);
    BelvaneDv(HANDLE file, HWND window);
    ~BelvaneDv() override;

    void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool full) override;
    void PutData(unsigned char set, float counter, float value) override {}
    using ChartTool::PutData;
    short GetSetNumber(APPOBJ*) override { return -1; }
    void Execute(HWND window, int command) override;
    int RunProperties(HWND parent, bool placing) override;
    void RenderToOutDC(HWND window, int dx, int dy, int layer, int flags) override;
    const char* DefineCaption() const override { return "Define"; }
    void OverlayDone(HWND window, int mode, RECT band) override;

    // Empties the sets; the start time becomes now.
    void ClearChart();
    // Chooses a record file and imports it.
    void ImportData(HWND window);
    // Imports a record file. A file that cannot be read, whose header is cut
    // short, of an unknown format, or with no sets or more sets than the
    // viewer has, is refused with a message and the viewer keeps what it
    // showed; false then.
    bool ImportFile(const char* path);
    // The imported samples as CSV rows into the log file (replaced).
    void ExportChart();
    void OutputData(int set, int32_t seconds, float value);
    void ImportProperties(HWND window) override;
    // The clock time and value under a point of the plot, in a message box.
    void GetCursorPos(HWND window, POINT point);
    // The read-out text of a point (" hh:mm:ss, value").
    std::string CursorText(POINT point);

    ChartImportState& Imported() { return *static_cast<ChartImportState*>(State); }
};
