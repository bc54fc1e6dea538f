// The line chart's pop-up menu of chart commands: a tool (ZNPopFrame) shown
// closed as the 16 x 16 selector mark "IDB_CMS" up and left of its anchor,
// and, drawn open, a frame of owner-drawn rows (ZNPopMenu), one per chart
// command, the row under the pointer highlighted. The frame owns its rows
// and its font; copies are refused, as a copy would free them twice. Never
// saved: it writes no record, so a screen that holds one still reopens.
#pragma once

#include <windows.h>

#include "apptool.h"
#include "chart_api.h"
#include "win/scoped.h"

class ZNPopFrame;

class CHART_API ZNPopMenu : public Persist {
public:
    enum { CaptionLength = 40 };

    ZNPopMenu* Next = nullptr;     // the row added before this one
    ZNPopFrame* Frame = nullptr;
    int32_t Index = 0;             // 0 for the first row added
    int32_t RowHeight = 0;
    COLORREF ColorA = 0;           // highlight fill, row outline
    COLORREF ColorB = 0;           // plain fill, highlighted caption
    int32_t Command = 0;           // the chart command the row stands for
    bool Active = false;           // the pointer was in the row at the last check
    char Caption[CaptionLength + 1] = {};

    ZNPopMenu(int index, ZNPopFrame* frame, ZNPopMenu* previous, int rowHeight, const char* caption,
              COLORREF colorA, COLORREF colorB, int command);
    ZNPopMenu(const ZNPopMenu&) = delete;
    ZNPopMenu& operator=(const ZNPopMenu&) = delete;

    // The row in canvas coordinates: the frame's inside, one row per index.
    RECT Row() const;
    // The row filled plain, outlined, with its caption.
    void Draw(HDC dc, int dx, int dy);
    // The row drawn highlighted (caption in colour B on colour A) or plain.
    void BackLite(HDC dc, int dx, int dy, bool active);
    // Whether the window point (x, y) lies in the row drawn at (dx, dy);
    // rows share no pixel, so one point lights one row at most.
    bool CheckActiveStatus(int x, int y, int dx, int dy);
};

class CHART_API ZNPopFrame : public APPTool {
public:
    enum { SelectorSize = 16, CommandCount = 9 };

    struct MenuFontSpec {
        int16_t height, width, orientation, weight;
        uint8_t italic, charset;
        char face[32];
    } FontSpec = {-10, 0, 0, 0, 0, 0, "Arial"};
    RECT FrameRect = {};
    int32_t RowHeight = 0;         // a line of text on the host window
    int32_t TextWidth = 0;         // the sample text's width there
    COLORREF ColorA = 0;
    COLORREF ColorB = 0;
    ZNPopMenu* LastItem = nullptr; // the row chain, newest first
    int32_t Items = 0;
    HBITMAP Selector = nullptr;    // shared, never deleted here
    win::Font MenuFont;
    bool OutlineShown = false;     // a move's focus outline is on the window

    // Anchor (x, y), the frame's top-left; the text is not used. Measures a
    // row on the window (the screen when none) and adds the nine chart
    // commands: "Chart Setup" 0 to "Zoom All" 8.
    ZNPopFrame(HWND window, int x, int y, const char* unused, COLORREF colorA, COLORREF colorB);
    ~ZNPopFrame() override;
    ZNPopFrame(const ZNPopFrame&) = delete;
    ZNPopFrame& operator=(const ZNPopFrame&) = delete;

    // A new row at the head of the chain (caption cut to 40 characters); the
    // frame grows by one row.
    ZNPopMenu* AddMenuItem(const char* caption, int command);
    void BuildMenuFont(LOGFONTA& font) const;
    // The selector mark with its top-left at (x, y) of the window.
    void DrawSelector(HWND window, int x, int y);
    // The open frame: filled with colour B, every row plain.
    void DrawMenuFrame(HWND window, int dx, int dy);
    // Invalidates the frame's rectangle (drawn at dx, dy) for the canvas to repaint.
    void HideMenuFrame(HWND window, int dx, int dy);
    // Redraws every row highlighted or plain by whether (x, y) lies in it;
    // the row hit, or null.
    ZNPopMenu* CheckMenu(HWND window, int x, int y, int dx, int dy);
    // The rows from the first added to the last (at most `max`); how many.
    int Rows(ZNPopMenu** out, int max) const;

    // Tool operations.
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    // True in the selector's square, its edges included.
    int ActiveSel(HWND window, int x, int y, int a, int b, int c, int dx, int dy) override;
    // Frame and anchor to (x, y); the focus outline of the last move is
    // erased and drawn at the new place (a repaint of the tool clears it).
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void NSaveToFile(HANDLE, int) override {}   // never saved
    void BuildId() override {}
    void BuildLink() override {}

private:
    void FocusOutline(HWND window, int dx, int dy);
};
