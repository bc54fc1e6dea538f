// DataSheetRPT: the data-sheet report tool. It links one chart tool and one
// data-sheet control, knows its report layout file (".rpx") and owns the
// report elements built from it. Its two canvas buttons are ReportButtons:
// "Layout Report" (kind 1) and "Print Report" (kind 2).
//
// Records: the tool (type 82, 424 bytes), then its data connector (type 22).
// The buttons are saved as plain system buttons; GetMember turns them back
// into report buttons.
#pragma once

#include <windows.h>

#include <string>

#include "apptool.h"
#include "quillon_api.h"
#include "sysled.h"

class DSElement;
class DSFieldElement;
class MimicDataConn;
class ReportButton;

// The ini file and section that link the chart's bitmap to the report:
// "Velkin.ini" or "Kavrun.ini" by the environment, the profile's name and
// " RptBitmap", both fixed when the library is loaded (FixReportIniNames).
QUILLON_API void FixReportIniNames();
QUILLON_API const char* ReportIniFile();
QUILLON_API const std::string& ReportIniSection();
// Where the page bitmap goes: the ini key "PageBitmap" of section "Report",
// "c:\PlexaReport.bmp" when it is not set.
QUILLON_API std::string ReportPagePath();

// Writes an uncompressed bitmap without colour table (16, 24 or 32 bits):
// file header, `info` and the pixel rows at `bits`. False when the file
// cannot be written.
QUILLON_API bool WriteBitmapFile(const char* path, BITMAPINFOHEADER info, const void* bits);

// Every element of DSElementList, in order, at the current drawing scale
// in the DC's font. Returns the first chart-image problem (for the caller to
// report once the drawing is done), or an empty text.
QUILLON_API std::string DrawReportElements(HDC dc);

class QUILLON_API DataSheetRPT : public APPTool {
public:
    uint32_t Reserved228 = 0;
    char Caption[20] = {};
    RECT FocusRect = {};
    uint8_t Reserved268[8] = {};
    RECT ToolRect = {};
    uint32_t Reserved292 = 0;
    int32_t ElementCount = 0;            // field elements of the last LoadReport
    HBITMAP Bitmap = nullptr;            // "IDB_DS"; owned
    char LayoutPath[64] = {};
    DSElement* Chain = nullptr;          // owned
    MimicDataConn* DataConn = nullptr;   // owned
    APPTool* DataSheet = nullptr;
    uint32_t DataSheetId = 0, DataSheetType = 0;
    APPTool* Chart = nullptr;
    uint32_t ChartId = 0, ChartType = 0;
    ReportButton* PrintButton = nullptr;
    uint32_t PrintButtonId = 0, PrintButtonType = 0;
    ReportButton* LayoutButton = nullptr;
    uint32_t LayoutButtonId = 0, LayoutButtonType = 0;

    enum { RecordSize = 424, Type = 82, CmdConfigure = 40015, ToolWidth = 99, ToolHeight = 134,
           FieldWidth = 80, FieldHeight = 20, ImageWidth = 446, ImageHeight = 248,
           LayoutPathLength = sizeof LayoutPath - 1 };

    DataSheetRPT(HWND window, int x, int y, const char* caption, int, int);
    DataSheetRPT(HANDLE file, HWND window);
    DataSheetRPT(const DataSheetRPT&) = delete;
    DataSheetRPT& operator=(const DataSheetRPT&) = delete;
    ~DataSheetRPT() override;

    using APPTool::BuildId;
    using APPTool::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void GetMember() override;
    void DeleteReference(APPBase* going) override;
    void DoMenu(HMENU menu) override;
    void RunCmd(HWND, int, int, int, int, unsigned int) override {}
    void RunCallout(HWND, int, int, int, int) override {}
    void ResizeTo(HWND, int, int, int, int) override {}
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool full) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    // "Configure Data Sheet": the report configuration dialog over the active window.
    void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window) override;

    // The chart the next print refreshes; the print button carries it.
    // Unlinking (null) also forgets the saved ids.
    void LinkChart(APPTool* chart);
    // The data-sheet control whose data file the next print writes; null
    // unlinks it and forgets its saved ids.
    void LinkDataSheet(APPTool* dataSheet);
    // A new report button of that kind on the canvas (60 x 30 at 100, 100
    // or 100, 120, its caption as its label); it becomes the report's button
    // of its kind, an older one stays on the canvas.
    ReportButton* PlaceButton(HWND window, int kind);
    // False, and the path kept, when `path` is longer than LayoutPathLength.
    bool SetLayoutPath(const char* path);

    DSFieldElement* FindField(const char* name) const;
    // Builds the elements from the descriptions the last read left; false
    // when building stopped on an error (reported to the user).
    bool LoadReport(HWND window);
    // Reads "DataSheetReport.dtx" and sets the texts of the named fields.
    void LoadReportData(HWND window);
    // The page into a bitmap of width x height, written to ReportPagePath();
    // false (reported) when it cannot be written.
    bool RenderToOutDC(HWND window, int x0, int y0, int width, int height, int c, int d);
    // One page onto a printer (or any) DC; the caller owns job and page.
    void Print(HDC dc);
    // "Print Report": chart bitmap, data file, layout, page bitmap, then the
    // preview over the active window.
    void PrintSequence(HWND window, int a, int b, int c, int d, unsigned int message);
    // Destroys every element of the chain.
    void ClearElements();

private:
    void LoadToolBitmap();
};

RECORD_SIZE(DataSheetRPT, 424);
RECORD_FIELD(DataSheetRPT, Reserved228, 228);
RECORD_FIELD(DataSheetRPT, Caption, 232);
RECORD_FIELD(DataSheetRPT, FocusRect, 252);
RECORD_FIELD(DataSheetRPT, Reserved268, 268);
RECORD_FIELD(DataSheetRPT, ToolRect, 276);
RECORD_FIELD(DataSheetRPT, Reserved292, 292);
RECORD_FIELD(DataSheetRPT, ElementCount, 296);
RECORD_FIELD(DataSheetRPT, Bitmap, 300);
RECORD_FIELD(DataSheetRPT, LayoutPath, 304);
RECORD_FIELD(DataSheetRPT, Chain, 368);
RECORD_FIELD(DataSheetRPT, DataConn, 372);
RECORD_FIELD(DataSheetRPT, DataSheet, 376);
RECORD_FIELD(DataSheetRPT, DataSheetId, 380);
RECORD_FIELD(DataSheetRPT, DataSheetType, 384);
RECORD_FIELD(DataSheetRPT, Chart, 388);
RECORD_FIELD(DataSheetRPT, ChartId, 392);
RECORD_FIELD(DataSheetRPT, ChartType, 396);
RECORD_FIELD(DataSheetRPT, PrintButton, 400);
RECORD_FIELD(DataSheetRPT, PrintButtonId, 404);
RECORD_FIELD(DataSheetRPT, PrintButtonType, 408);
RECORD_FIELD(DataSheetRPT, LayoutButton, 412);
RECORD_FIELD(DataSheetRPT, LayoutButtonId, 416);
RECORD_FIELD(DataSheetRPT, LayoutButtonType, 420);

// A system button that belongs to a report: kind 1 "Layout Report", kind 2
// "Print Report". Saved as a plain WSYSBTN1; the print button carries the
// report's chart tool in CaptureTool.
class QUILLON_API ReportButton : public WSYSBTN1 {
public:
    enum { LayoutKind = 1, PrintKind = 2 };
    DataSheetRPT* Report = nullptr;

    ReportButton(DataSheetRPT* report, HWND window, int x, int y, int width, int height, const char* caption,
                 int kind);
    // Takes the place of `source` at `index` of the canvas list (deleting it).
    ReportButton(DataSheetRPT* report, WSYSBTN1* source, size_t index);
    void RunCmd(HWND window, int a, int b, int c, int d, unsigned int message) override;
};
