// The report layout editor ("Datasheet Layout"): a reduced 480 x 640 page on
// which the report's elements are drawn over a grid of dots, selected and
// dragged with the mouse. Its menu opens the elements dialog, saves and loads
// a report layout file (".rpx") and renders the page bitmap.
//
// Elements keep their page position in page units (660 x 880); the editor
// sets the drawing scale to 480 x 640 while it runs and leaves it so.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "dlg/dialog.h"
#include "quillon_api.h"
#include "win/scoped.h"

class DataSheetRPT;
class CDslayout;

// Opens the layout editor modally for `report`, owned by the active window
// (or `parent` when none is active).
QUILLON_API void RunLayoutEditor(HWND parent, DataSheetRPT* report);

// The drawing area of the editor: a child window that paints the grid and
// every element of DSElementList, and moves the selected ones with the mouse.
class QUILLON_API LayoutCanvas {
public:
    enum { Width = 480, Height = 640, GridStep = 10 };
    static const char* const ClassName;

    LayoutCanvas(HWND editor, DataSheetRPT* report, CDslayout* owner);
    LayoutCanvas(const LayoutCanvas&) = delete;
    LayoutCanvas& operator=(const LayoutCanvas&) = delete;
    ~LayoutCanvas();

    // Makes the visible child window at (0, 0) of the editor.
    HWND Create();
    HWND hwnd() const { return window_; }

    // The point snapped to the grid: a remainder above half a step rounds up.
    static int Snap(int value, int step);

    // The message handlers, public so the window procedure and tests reach them.
    void Paint(HDC dc);
    void Press(WPARAM keys, int x, int y);
    void Drag(WPARAM keys, int x, int y);
    void Drop(int x, int y);

    bool GridOn = true;
    int16_t GridX = GridStep, GridY = GridStep;
    POINT Offset = {};   // where within the grabbed element the mouse went down

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void MoveSelected(int x, int y);

    HWND window_ = nullptr;
    HWND editor_;
    DataSheetRPT* report_;
    CDslayout* owner_;
    win::Font font_;
    bool pressed_ = false;   // a press on the canvas started the drag
};

class QUILLON_API CDslayout : public dlg::Dialog {
public:
    enum {
        Template = 110, CmdElements = 40001, CmdClose = 40004, CmdSave = 40005, CmdLoad = 40006,
        CmdRender = 40011,
    };

    CDslayout(HWND parent, DataSheetRPT* report);
    ~CDslayout() override;

    LayoutCanvas* Canvas() const { return canvas_; }
    DataSheetRPT* Report() const { return report_; }

    // "Save Report...": false when nothing was written (cancelled, refused or
    // failed; a failure is reported).
    bool Save();
    // Writes the layout file at `path` after asking before a replace.
    bool SaveTo(const std::string& path);
    void Load();
    void Render();
    void Elements();

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    DataSheetRPT* report_;
    HWND parent_;
    LayoutCanvas* canvas_ = nullptr;
};

// The report layout file's text for the report's element chain.
QUILLON_API std::string LayoutText(const DataSheetRPT* report);
