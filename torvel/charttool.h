// ChartTool: what the line chart (TorvelDv) and the chart viewer (BelvaneDv)
// share: the 588-byte chart record, up to eight float data sets, the drawing
// with frame, axes, labels and grids, pan, zoom, auto-scale, the zoom and
// cursor overlay, the data connection, the bitmap of the chart and the
// commands that both answer. Each plug-in derives its tool from it.
//
// Threads: the request thread samples (NotifyAllSets, PutData) and redraws
// the lines after every request; the UI thread paints, pans, zooms, clears
// and runs the dialogs. Whatever touches the sets or the recording state
// holds the chart's guard (ChartState::Guard), never across a dialog.
#pragma once

#include <windows.h>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "apptool.h"
#include "chart_api.h"
#include "chdata.h"
#include "win/scoped.h"

class APPOBJ;
class MimicDataConn;
class ChartButtonList;

// The run-time state of a chart behind the record's state pointer: the
// guard and the full-redraw flag here, each plug-in's own state after them.
struct CHART_API ChartState {
    win::CriticalSection Guard;
    uint8_t FullRedraw = 1;     // Draw paints frame, axes, labels and grids too
    virtual ~ChartState() = default;
};

class CHART_API ChartTool : public APToolMultiCap {
public:
    uint32_t Reserved232 = 0;
    char ChartName[20] = {};          // record file name and header
    RECT ClientRect = {};             // the canvas client area at Zoom Window
    uint32_t Reserved272 = 0;
    HFONT ChartFont = nullptr;
    RECT Frame = {};                  // x, y, x + width, y + height
    uint32_t ChartFlags = 0;          // AutoPanFlag
    uint16_t PlotLeft = 0, PlotTop = 0, PlotRight = 0, PlotBottom = 0;
    CHDataFloat* Sets[8] = {};
    uint8_t SetCount = 8;             // configured number of sets
    uint8_t SetsInUse = 0;
    uint8_t ConnectedSets = 0;        // counted when a record file starts
    RecordPad<1> pad343;
    uint16_t XGrids = 10;
    uint16_t Reserved346 = 0;
    uint16_t YGrids = 10;
    RecordPad<2> pad350;
    float YMin = 0, YMax = 50, XMin = 0, XMax = 1000;   // chart limits and new-set limits
    int32_t Capacity = 10000;         // of new sets
    int32_t TestCount = 10;
    float XPanStep = 500, YPanStep = 25;
    float XZoom = 1, YZoom = 1;
    COLORREF GridColor = 0;
    COLORREF BackColor = 0;
    LOGFONTA FontRecord = {};
    uint8_t UpdateBySystemTime = 0;   // advanced setup options, read by nothing else
    char LogName[64] = {};            // CSV log file
    uint8_t CsvFormat = 0;
    int16_t UpdatePeriod = 0;
    uint32_t StartTime = 0;           // calendar seconds of the record file's start
    int16_t FontHeight = -10, FontWidth = 0, FontOrientation = 0, FontWeight = 0;
    uint8_t FontItalic = 0, FontCharSet = 0;
    char FontFace[32] = {};
    RecordPad<2> pad574;
    MimicDataConn* DataConn = nullptr;
    ChartButtonList* Buttons = nullptr;
    ChartState* State = nullptr;

    enum { Size = 588, MaxSets = 8, AutoPanFlag = 2, MaxGrids = 255 };
    enum ChartCommand {
        CmdSetup = 0, CmdPanLeft = 1, CmdPanRight = 2, CmdPanUp = 3, CmdPanDown = 4, CmdBitmap = 5,
        CmdViewData = 6, CmdZoomWindow = 7, CmdZoomAll = 8, CmdProperties = 9,
    };
    enum OverlayMode { ZoomMode = 0, CursorMode = 1 };

    ChartTool(HWND window, int x, int y, int width, int height, const char* desc, ChartState* state);
    ChartTool(HANDLE file, HWND window, ChartState* state);
    ChartTool(const ChartTool&) = delete;
    ChartTool& operator=(const ChartTool&) = delete;
    ~ChartTool() override;

    // Persistence: texts, image, sets in use, data connection.
    using APPBase::BuildId;
    using APPBase::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void GetMember() override;

    void DoMenu(HMENU menu) override;
    void RunCmd(HWND window, int layerA, int command, int dx, int dy, unsigned int message) override;
    void RunCallout(HWND, int, int, int, int) override {}
    void CheckCallout(HWND, int, int, int, int) override {}
    void DeleteReference(APPBase* going) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool full) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy) override;
    void PutData(float x, float y) override;
    void PutEvent(unsigned char kind, char* text) override;
    int ActiveSel(HWND window, int x, int y, int layer, int b, int c, int dx, int dy) override;
    void ConnectSet(APPOBJ* object, short set) override;
    void NotifyAllSets(unsigned long count) override;
    short GetSetNumber(APPOBJ* object) override;
    short GetSetCount() override { return SetsInUse; }

    // The chart's image, set 0 and the data connection into a buffered
    // stream (no texts, no further sets).
    virtual void NSaveToFile(std::ostream& out, int mode);
    // One chart command (the table of the chart's menu, buttons and report).
    virtual void Execute(HWND window, int command);
    // The view limits of one set (clock or elapsed x texts by plug-in).
    virtual void ScaleSet(CHDataFloat* set, float yMax, float yMin, float xMax, float xMin);
    // The chart's properties dialog (placement: the new-chart flag).
    virtual int RunProperties(HWND parent, bool placing) = 0;
    // The bitmap of the chart for the report (or the viewer's picture file).
    virtual void RenderToOutDC(HWND window, int dx, int dy, int layer, int flags) = 0;
    // The caption of the third own context-menu entry ("Configure"/"Define").
    virtual const char* DefineCaption() const = 0;
    // The viewer's import properties (the chart button of index 12 there).
    virtual void ImportProperties(HWND window) {}
    // The overlay was released (zoom band, or the cursor point).
    virtual void OverlayDone(HWND window, int mode, RECT band);

    // Sets.
    void SetFloatParms(int testCount, int capacity, float yMax, float yMin, float xMax, float xMin);
    // n new sets (at most eight) in slots 0 to n - 1; the old ones go.
    void GenFloatData(int n);
    // n new sets as GenFloatData makes them, each keeping the connected
    // object and the pen of the set it replaces (what the operator chose while
    // placing the chart). False, with the old sets kept, when memory is short.
    bool RemakeSets(int n);
    // Every set in use gets new, empty buffers of `capacity` samples. False,
    // with every set as it was, when memory is short.
    bool ResizeSets(int capacity);
    // n test samples in set 0 at times 0 to n - 1.
    void AddArrayData(int n);
    CHDataFloat* Set(int i) const { return i >= 0 && i < SetsInUse && i < MaxSets ? Sets[i] : nullptr; }
    // One new set in slot 0, the only one in use.
    void GenFloatData() { GenFloatData(1); }

    // View.
    void SetViewPort(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
    void PanLeft();
    void PanRight();
    void PanUp();
    void PanDown();
    void ZoomWindow(RECT band);
    void ZoomAll();
    void AutoScale();
    RECT PlotRect() const { return RECT{PlotLeft, PlotTop, PlotRight, PlotBottom}; }
    bool AutoPan() const { return (ChartFlags & AutoPanFlag) != 0; }

    // Paints the chart into a device context, the frame at `frame` (moved by
    // dx, dy); `full` paints frame, axes, labels and grids before the lines.
    // The picture of the bitmap has no span caption, takes its axes in the
    // context's own pen and neither pans nor relabels the sets.
    enum PaintKind { OnCanvas, AsPicture };
    void PaintChart(HDC dc, RECT frame, int dx, int dy, bool full, PaintKind kind = OnCanvas);
    // A vertical line of height y up from the plot's bottom at x, in the current pen.
    void PlotInVP(int x, int y, HDC dc);
    // The chart drawn into a new bitmap of the screen's depth (or of `depth`
    // bits per pixel when given) and written to `path`.
    bool WriteChartBitmap(const char* path, int dx, int dy, int depth = 0);

    void BuildChartFont(LOGFONTA& font) const;
    void MakeFont();
    void ViewData(HWND window);
    // Opens the overlay over the canvas window for a zoom band or the cursor.
    void OpenOverlay(HWND window, int mode);
    // The CSV log: one line with the time in front.
    void PrintLog(const char* text);

    win::CriticalSection& Guard() { return State->Guard; }

protected:
    void DrawAxis(HDC dc, int dx, int dy);
    void XLabels(HDC dc, int set, int dx, int dy);
    void YLabels(HDC dc, int set, int dx, int dy);
    void XGridLines(HDC dc, int dx, int dy);
    void YGridLines(HDC dc, int dx, int dy);
    // Set 0's visible time span under the plot while the view is zoomed.
    void DrawSpanIfZoomed(HDC dc, int dx, int dy);
    // The focus rectangle over the chart's hit area (drawn twice, it is gone).
    void FocusOutline(HWND window, int dx, int dy);
    // Every step before a set's line is drawn: the live chart's clock labels
    // and auto-pan.
    virtual void BeforePlot(int set) {}
    void ScaleAll(float yMax, float yMin, float xMax, float xMin);
    void DeleteSets();
    // New sets for slots 0 to n - 1 into `made` (the old ones stay); false,
    // with nothing made, when memory is short.
    bool MakeSets(int n, CHDataFloat* (&made)[MaxSets]);
    void FinishCommand();
};

RECORD_SIZE(ChartTool, 588);
RECORD_FIELD(ChartTool, ChartName, 236);
RECORD_FIELD(ChartTool, ClientRect, 256);
RECORD_FIELD(ChartTool, ChartFont, 276);
RECORD_FIELD(ChartTool, Frame, 280);
RECORD_FIELD(ChartTool, ChartFlags, 296);
RECORD_FIELD(ChartTool, PlotLeft, 300);
RECORD_FIELD(ChartTool, Sets, 308);
RECORD_FIELD(ChartTool, SetCount, 340);
RECORD_FIELD(ChartTool, SetsInUse, 341);
RECORD_FIELD(ChartTool, ConnectedSets, 342);
RECORD_FIELD(ChartTool, XGrids, 344);
RECORD_FIELD(ChartTool, YGrids, 348);
RECORD_FIELD(ChartTool, YMin, 352);
RECORD_FIELD(ChartTool, XMax, 364);
RECORD_FIELD(ChartTool, Capacity, 368);
RECORD_FIELD(ChartTool, TestCount, 372);
RECORD_FIELD(ChartTool, XPanStep, 376);
RECORD_FIELD(ChartTool, YZoom, 388);
RECORD_FIELD(ChartTool, GridColor, 392);
RECORD_FIELD(ChartTool, BackColor, 396);
RECORD_FIELD(ChartTool, FontRecord, 400);
RECORD_FIELD(ChartTool, UpdateBySystemTime, 460);
RECORD_FIELD(ChartTool, LogName, 461);
RECORD_FIELD(ChartTool, CsvFormat, 525);
RECORD_FIELD(ChartTool, UpdatePeriod, 526);
RECORD_FIELD(ChartTool, StartTime, 528);
RECORD_FIELD(ChartTool, FontHeight, 532);
RECORD_FIELD(ChartTool, FontItalic, 540);
RECORD_FIELD(ChartTool, FontFace, 542);
RECORD_FIELD(ChartTool, DataConn, 576);
RECORD_FIELD(ChartTool, Buttons, 580);
RECORD_FIELD(ChartTool, State, 584);

// The plug-in's one CSV log stream (shared by its charts).
CHART_API void OpenChartLog(const char* name, bool replace);
CHART_API void CloseChartLog();
CHART_API bool ChartLogOpen();
CHART_API void WriteChartLog(const char* line);

// Reports a file problem once on the UI thread (a box from the request
// thread would stall polling): the text is posted to a window of the thread
// that made the first chart.
CHART_API void ReportChartProblem(const char* text);
// "Region Error": a clip region that could not be made or deleted, shown
// once for the process from the UI thread (drawing also runs on the request
// thread, where a box would stall polling).
CHART_API void ReportRegionError();
// The message for data sets whose buffers could not be made.
CHART_API std::string MemoryShortText(int capacity);

// The window that carries reports to the UI thread (made by the first chart).
void MakeProblemWindow();
// Clears the chart of every chart button that commands it.
void ForgetChartInButtons(ChartTool* chart);
// Closes the overlay when it belongs to this chart.
void CloseChartOverlay(ChartTool* chart);
