/*
 * Runs the report layout editor. CDslayout is the modal dialog: on init it creates a LayoutCanvas
 * child window, and it routes its menu commands to save, load, render and the elements dialog. The
 * canvas's window procedure finds its LayoutCanvas through the window's user data and forwards
 * paint and mouse messages to it. A left press captures the mouse and grabs elements, mouse moves
 * drag the selected ones, and the release drops them and repaints. Rendering switches the drawing
 * scale with SetReportScale and then sets it back to the canvas size.
 */
#include "dslayout.h"

#include <windowsx.h>
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datasheetrpt.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "elementsdlg.h"
#include "errors.h"
#include "filedialog.h"
#include "rptelements.h"

const char* const LayoutCanvas::ClassName = "QuillonLayoutCanvas";

namespace {

const char* const LayoutFilter = "Report XML Description (*.rpx)|*.rpx| All Files (*.*)|*.*|| ";

bool RegisterCanvasClass(WNDPROC proc)
{
    // Kept across calls, so RegisterClassA runs at most once after a success; a failed attempt is
    // tried again on the next Create.
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = dlg::ThisModule();
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));   // IDC_ARROW
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = LayoutCanvas::ClassName;
    // ERROR_CLASS_ALREADY_EXISTS counts as success, so a class already registered under this name
    // still serves.
    registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

}  // namespace

void RunLayoutEditor(HWND parent, DataSheetRPT* report)
{
    // Without a report there is nothing to lay out, so no dialog opens.
    if (!report) return;
    CDslayout editor(parent, report);
    HWND active = GetActiveWindow();
    editor.DoModal(active ? active : parent);
}

std::string LayoutText(const DataSheetRPT* report)
{
    DSXmlWriter out;
    out.Title("Title");   // always the word Title, whatever the data sheet's title
    // The walk stops at a null Next or at an element whose Next points to itself, so a self-linked
    // tail ends the loop; each element writes its own part of the text.
    for (const DSElement* e = report ? report->Chain : nullptr; e; e = e->Next == e ? nullptr : e->Next)
        e->Write(out);
    return out.Finish();
}

// ---- LayoutCanvas ---------------------------------------------------------------------

LayoutCanvas::LayoutCanvas(HWND editor, DataSheetRPT* report, CDslayout* owner)
    : editor_(editor), report_(report), owner_(owner),
      font_(CreateFontA(-12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"))
{
}

LayoutCanvas::~LayoutCanvas()
{
    // The user data is cleared before DestroyWindow, so messages sent while the window is
    // destroyed reach DefWindowProcA instead of this object.
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

HWND LayoutCanvas::Create()
{
    if (!RegisterCanvasClass(Proc)) return nullptr;
    // `this` travels as the creation parameter; Proc stores it in the user data at WM_NCCREATE.
    window_ = CreateWindowExA(0, ClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, Width, Height, editor_, nullptr,
                              dlg::ThisModule(), this);
    if (window_) ShowWindow(window_, SW_SHOW);
    return window_;
}

LRESULT CALLBACK LayoutCanvas::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message that carries the creation parameter; messages before it,
    // and after WM_NCDESTROY, find no canvas and get default handling.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* canvas = reinterpret_cast<LayoutCanvas*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!canvas) return DefWindowProcA(window, message, wParam, lParam);
    // Points are signed: with the mouse captured, a drag past the left or top
    // edge gives negative coordinates, not huge ones.
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        win::PaintDC dc(window);
        canvas->Paint(dc);
        return 0;
    }
    case WM_LBUTTONDOWN: canvas->Press(wParam, x, y); return 0;
    case WM_MOUSEMOVE: canvas->Drag(wParam, x, y); return 0;
    case WM_LBUTTONUP: canvas->Drop(x, y); return 0;
    case WM_RBUTTONDOWN: return 0;
    // Losing the capture in any other way ends the drag, so later mouse moves without a new press
    // move nothing.
    case WM_CAPTURECHANGED: canvas->pressed_ = false; return 0;
    // Clearing window_ here keeps the destructor from destroying a window that is already gone.
    case WM_NCDESTROY:
        canvas->window_ = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int LayoutCanvas::Snap(int value, int step)
{
    // A zero or negative step leaves the value unchanged.
    if (step <= 0) return value;
    // With step 10, 15 gives q 1 and r 5, which is not above 5, so 10; 16 gives 20. For negative
    // values r is negative, so -16 gives -10: they go toward zero.
    int q = value / step, r = value % step;
    return r > step / 2 ? (q + 1) * step : q * step;
}

void LayoutCanvas::Paint(HDC dc)
{
    // The scale is set on every paint, so the elements always draw at canvas size here.
    SetReportScale(Width, Height);
    win::Select keepFont(dc, font_);
    if (GridOn && GridX > 0 && GridY > 0) {
        win::Pen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        win::Select keepPen(dc, black);
        // Each dot is a line one pixel long, because LineTo leaves out its end point.
        for (int i = 0; i < RptOutWidth / GridX; ++i)
            for (int j = 0; j < RptOutHeight / GridY; ++j) {
                MoveToEx(dc, i * GridX, j * GridY, nullptr);
                LineTo(dc, i * GridX + 1, j * GridY + 1);
            }
    }
    std::vector<DSElement*> elements = DSElementList;   // drawing never changes the list
    for (DSElement* e : elements)
        if (e) e->DrawOnDC(dc, 0, 0, -1, -1);
}

void LayoutCanvas::Press(WPARAM keys, int x, int y)
{
    // The mouse is captured on every press, so the matching button-up arrives even when it happens
    // outside the canvas.
    SetCapture(window_);
    pressed_ = true;
    if ((keys & MK_LBUTTON) && (keys & MK_SHIFT)) {
        // Shift: exactly the elements under the point, no drag.
        for (DSElement* e : DSElementList)
            if (e) e->Selected = e->HitTest(x, y) ? 1 : 0;
    }
    // keys must be exactly MK_LBUTTON: with Shift, Ctrl or another button also held nothing is
    // grabbed, and Offset keeps its last value.
    if (keys == MK_LBUTTON) {
        // Plain: the first element under the point is grabbed; those before
        // it are deselected, those after it keep their flags.
        for (DSElement* e : DSElementList) {
            if (!e) continue;
            e->Selected = e->HitTest(x, y) ? 1 : 0;
            if (!e->Selected) continue;
            Offset = POINT{x - e->Rect.left, y - e->Rect.top};
            break;
        }
    }
}

void LayoutCanvas::Drag(WPARAM keys, int x, int y)
{
    // Only a drag that a press on the canvas started moves anything.
    if (!pressed_) return;
    if (GridOn) {
        // The mouse point is snapped, not the element's corner, so the element lands on the grid
        // only when Offset is a multiple of the step.
        x = Snap(x, GridX);
        y = Snap(y, GridY);
    }
    // Elements move only while the left button alone is held.
    if (keys == MK_LBUTTON) MoveSelected(x - Offset.x, y - Offset.y);
}

void LayoutCanvas::Drop(int x, int y)
{
    if (!pressed_) return;
    pressed_ = false;
    ReleaseCapture();
    MoveSelected(x - Offset.x, y - Offset.y);   // where the button went up, not snapped
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void LayoutCanvas::MoveSelected(int x, int y)
{
    // The top-left stays on the canvas, a grid step inside its right and
    // bottom edges, so a dragged element can always be grabbed again.
    x = std::max(0, std::min(x, RptOutWidth - GridStep));
    // With RptOutWidth 480 and GridStep 10, an x of 500 becomes 470 and -5 becomes 0.
    y = std::max(0, std::min(y, RptOutHeight - GridStep));
    std::vector<DSElement*> elements = DSElementList;
    // Every selected element gets the same top-left, so several selected elements end up stacked.
    for (DSElement* e : elements)
        if (e && e->Selected) e->MoveTo(window_, x, y, 0, 0);
}

// ---- CDslayout ------------------------------------------------------------------------

CDslayout::CDslayout(HWND parent, DataSheetRPT* report) : Dialog(Template), report_(report), parent_(parent) {}

CDslayout::~CDslayout() { delete canvas_; }

bool CDslayout::OnInit()
{
    // A canvas left from an earlier init is deleted; the new one is created as a child of the
    // dialog.
    delete canvas_;
    canvas_ = new LayoutCanvas(hwnd(), report_, this);
    SetReportScale(LayoutCanvas::Width, LayoutCanvas::Height);
    canvas_->Create();
    return true;
}

bool CDslayout::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    // Cancel and Close both end the dialog, each with its own result.
    case IDCANCEL: End(IDCANCEL); return true;
    case CmdClose: End(CmdClose); return true;
    case CmdSave: Save(); return true;
    case CmdLoad: Load(); return true;
    case CmdRender: Render(); return true;
    case CmdElements: Elements(); return true;
    default: return Dialog::OnCommand(id, code, control);
    }
}

bool CDslayout::Save()
{
    std::string path;
    // A save box that takes a new file name too: a layout is often saved for
    // the first time.
    if (!app::ShowSaveFileDialog(hwnd(), "rpx", "*.rpx", LayoutFilter, OFN_HIDEREADONLY, path)) return false;
    return SaveTo(path);
}

bool CDslayout::SaveTo(const std::string& path)
{
    // A refused replace writes nothing and returns false without a message.
    if (!ConfirmReplace(hwnd(), path)) return false;
    if (ReplaceFileWith(path, LayoutText(report_))) return true;
    std::string message = "Cannot write the layout file " + path;
    ShowMessageBox(hwnd(), message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CDslayout::Load()
{
    // Without a canvas window, messages and the repaint go to the dialog itself.
    HWND canvas = canvas_ ? canvas_->hwnd() : hwnd();
    if (!LoadReportFile(canvas)) return;
    // The result of LoadReport is not checked: whatever elements it built are shown.
    report_->LoadReport(canvas);
    InvalidateRect(canvas, nullptr, TRUE);   // the loaded elements show at once
}

void CDslayout::Render()
{
    // Element positions follow the current report scale, so the page size is set before rendering
    // and the canvas size afterwards.
    SetReportScale(ReportPageWidth, ReportPageHeight);
    report_->RenderToOutDC(hwnd(), 0, 0, ReportPageWidth, ReportPageHeight, -1, -1);
    SetReportScale(LayoutCanvas::Width, LayoutCanvas::Height);
}

void CDslayout::Elements()
{
    // A null canvas is passed when none was created; the repaint is then skipped.
    HWND canvas = canvas_ ? canvas_->hwnd() : nullptr;
    CDialog2 elements(hwnd(), report_, canvas);
    HWND active = GetActiveWindow();
    elements.DoModal(active ? active : hwnd());
    if (canvas) InvalidateRect(canvas, nullptr, TRUE);   // what the dialog changed shows at once
}
