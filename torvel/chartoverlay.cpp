// The overlay of Zoom Window and of the viewer's cursor: a disabled child
// window over the canvas that shows a copy of the canvas and takes the mouse
// only after its first paint. One overlay exists at a time.
#include "charttool.h"
#include "dlg/dialog.h"
#include "globals.h"
#include "render.h"

namespace {

// State of the one open overlay; CurrentOverlay owns it, and WM_DESTROY deletes it.
struct ChartOverlayWnd {
    HWND Window = nullptr;
    ChartTool* Chart = nullptr;
    int Mode = ChartTool::ZoomMode;
    // Drag rectangle in overlay client coordinates: left and top hold the press point, right and
    // bottom follow the mouse.
    RECT Band = {};
};

ChartOverlayWnd* CurrentOverlay = nullptr;
HWND OverlayWindow = nullptr;
const char kOverlayClass[] = "ChartOverlayWnd";

void DrawBand(HWND window, const RECT& band)
{
    win::WindowDC dc(window);
    RECT r = band;
    // A normalised copy is drawn, since dragging up or left gives right < left.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    // DrawFocusRect draws by XOR, so drawing the same rectangle twice erases it.
    DrawFocusRect(dc.get(), &r);
}

LRESULT CALLBACK OverlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages of any other window, and those sent during creation before Window is set, find o
    // null and change no state.
    ChartOverlayWnd* o = CurrentOverlay && CurrentOverlay->Window == window ? CurrentOverlay : nullptr;
    // The short casts keep negative coordinates when the captured mouse is left of or above the
    // window.
    int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    switch (message) {
    case WM_PAINT: {
        RECT update = {};
        GetUpdateRect(window, &update, FALSE);
        {
            // The paint DC closes before rendering, so the update region is validated. The update
            // rectangle is read first because BeginPaint empties it.
            win::PaintDC paint(window);
        }
        RenderArray(window, 0, 0, -1, update);
        EnableWindow(window, TRUE);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Cursor mode draws nothing on press; only the release point counts.
        if (o && o->Mode == ChartTool::ZoomMode) {
            SetCapture(window);
            o->Band = RECT{x, y, x, y};
            DrawBand(window, o->Band);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (o && o->Mode == ChartTool::ZoomMode && (wParam & MK_LBUTTON)) {
            // The old band is erased by drawing it again, then the new one is drawn.
            DrawBand(window, o->Band);
            o->Band.right = x;
            o->Band.bottom = y;
            DrawBand(window, o->Band);
        }
        return 0;
    case WM_LBUTTONUP:
        if (o) {
            if (GetCapture() == window) ReleaseCapture();
            // A copy is needed because DestroyWindow sends WM_DESTROY, which deletes o.
            ChartOverlayWnd done = *o;
            if (done.Mode == ChartTool::CursorMode) done.Band = RECT{x, y, x, y};
            // The canvas is asked for while the overlay still has it as parent.
            HWND canvas = GetParent(window) ? GetParent(window) : hWndMain;
            DestroyWindow(window);
            if (AppState == 3) AppState = 2;
            // The chart's handler runs after the overlay is gone, so it sees the canvas without
            // the overlay.
            if (done.Chart) done.Chart->OverlayDone(canvas, done.Mode, done.Band);
            if (canvas) InvalidateRect(canvas, nullptr, TRUE);
        }
        return 0;
    case WM_DESTROY:
        if (o) {
            delete o;
            // Both globals are cleared, so OpenOverlay and CloseChartOverlay see no overlay.
            CurrentOverlay = nullptr;
            OverlayWindow = nullptr;
            if (AppState == 3) AppState = 2;
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

void ChartTool::OpenOverlay(HWND window, int mode)
{
    HWND canvas = window ? window : hWndMain;
    if (!canvas) return;
    // The old overlay's WM_DESTROY deletes its state and clears the globals before the new one is
    // made.
    if (OverlayWindow) DestroyWindow(OverlayWindow);
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = OverlayProc;
        wc.hInstance = dlg::ThisModule();
        wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
        wc.lpszClassName = kOverlayClass;
        // A class that is already registered counts as registered; any other failure leaves the
        // flag false, so registration is tried again next time.
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    GetClientRect(canvas, &ClientRect);
    auto* overlay = new ChartOverlayWnd;
    overlay->Chart = this;
    overlay->Mode = mode;
    // Set before CreateWindowA, but OverlayProc matches it only once Window is filled in below.
    CurrentOverlay = overlay;
    HWND made = CreateWindowA(kOverlayClass, "", WS_CHILD | WS_DISABLED, ClientRect.left, ClientRect.top,
                              ClientRect.right - ClientRect.left, ClientRect.bottom - ClientRect.top, canvas, nullptr,
                              dlg::ThisModule(), nullptr);
    if (!made) {
        // No window exists to delete the state, so it is deleted here.
        delete overlay;
        CurrentOverlay = nullptr;
        return;
    }
    overlay->Window = made;
    OverlayWindow = made;
    // AppState is 3 while the overlay is open; release or destruction sets it back to 2.
    AppState = 3;
    ShowWindow(made, SW_SHOW);
}

// A chart that goes away takes its overlay with it.
void CloseChartOverlay(ChartTool* chart)
{
    if (CurrentOverlay && CurrentOverlay->Chart == chart && OverlayWindow) DestroyWindow(OverlayWindow);
}
