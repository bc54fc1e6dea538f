/*
 * Keeps at most one splash window at a time in g_current; ShowSplashScreen sets it and
 * PostNcDestroy clears it when the window goes. The window centres itself on creation, starts its
 * timer and paints its bitmap. The timer, HideCurrent or a key or button press seen by
 * PreTranslateAppMessage each end in Hide, which destroys the window, and the object then deletes
 * itself.
 */
#include "splashwindow.h"

#include "application.h"
#include "framewindow.h"

namespace app {

namespace {
bool g_enabled = true;
SplashWindow* g_current = nullptr;
}  // namespace

void SplashWindow::EnableSplashScreen(bool enable) { g_enabled = enable; }

bool SplashWindow::IsEnabled() { return g_enabled; }

SplashWindow* SplashWindow::Current() { return g_current; }

bool SplashWindow::ShowSplashScreen(HINSTANCE module, UINT bitmapId, HWND parent, UINT milliseconds,
                                    HiddenHook onHidden)
{
    if (!g_enabled || g_current) return false;
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId));
    if (!bitmap) return false;
    auto* splash = new SplashWindow;
    splash->bitmap_.reset(bitmap);
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    splash->size_ = {info.bmWidth, info.bmHeight};
    splash->milliseconds_ = milliseconds;
    splash->onHidden_ = onHidden;
    // Set before Create so that a window destroyed during creation clears it in PostNcDestroy,
    // which the check below relies on.
    g_current = splash;
    const char* cls = RegisterClass("app.Splash", 0, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!splash->Create(cls, nullptr, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, info.bmWidth,
                        info.bmHeight, parent, nullptr)) {
        // A window that was made and destroyed again already deleted itself.
        if (g_current == splash) {
            g_current = nullptr;
            delete splash;
        }
        return false;
    }
    UpdateWindow(splash->hwnd());
    return true;
}

bool SplashWindow::PreTranslateAppMessage(const MSG& msg)
{
    if (!g_current || !g_current->hwnd()) return false;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        g_current->Hide();
        // The press only hides the splash and is not dispatched.
        return true;
    }
    return false;
}

void SplashWindow::HideCurrent()
{
    if (g_current && g_current->hwnd()) g_current->Hide();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::Hide()
{
    // Read before DestroyWindow, since the object no longer exists afterwards.
    HiddenHook hook = onHidden_;
    Application* app = Application::Current();
    HWND mainWnd = app && app->mainWindow() ? app->mainWindow()->hwnd() : nullptr;
    DestroyWindow(hwnd());   // deletes this object
    // The main window repaints the area the splash covered before the hook runs.
    if (mainWnd) UpdateWindow(mainWnd);
    if (hook) hook();
}

LRESULT SplashWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        // Centred over the screen's work area.
        RECT area;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        // With a work area from 0 to 1920 and a 400-pixel bitmap, x is 760.
        int x = area.left + (area.right - area.left - size_.cx) / 2;
        int y = area.top + (area.bottom - area.top - size_.cy) / 2;
        SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Timer id HideTimer; its WM_TIMER below hides the splash.
        SetTimer(HideTimer, milliseconds_);
        return 0;
    }
    case WM_PAINT: {
        win::PaintDC dc(hwnd());
        win::MemoryDC mem(dc);
        win::Select picture(mem, bitmap_);
        BitBlt(dc, 0, 0, size_.cx, size_.cy, mem, 0, 0, SRCCOPY);
        return 0;
    }
    case WM_TIMER:
        if (wParam == HideTimer) {
            Hide();
            return 0;
        }
        break;
    }
    return Window::WindowProc(msg, wParam, lParam);
}

void SplashWindow::PostNcDestroy()
{
    // Only the current splash clears the global, so a newer splash is not unset by an older
    // window.
    if (g_current == this) g_current = nullptr;
    delete this;
}

}  // namespace app
