/*
 * Wraps the library splash window for Kavrun. ShowSplashScreen shows bitmap IDB_SPLASH over the
 * parent for HideAfter (5000 ms) and passes StartRequestThread to be run when the splash ends. The
 * other methods forward to the library or read its current window.
 */
#include "Splash.h"

#include "Kavrun.h"
#include "resource.h"
#include "splashwindow.h"

void CSplashWindow::EnableSplashScreen(bool enable)
{
    app::SplashWindow::EnableSplashScreen(enable);
}

void CSplashWindow::ShowSplashScreen(HWND parent)
{
    // Falls back to the executable's own module when no application object exists yet.
    HINSTANCE module = app::Application::Current() ? app::Application::Current()->instance()
                                                   : GetModuleHandleA(nullptr);
    app::SplashWindow::ShowSplashScreen(module, IDB_SPLASH, parent, HideAfter, &StartRequestThread);
}

bool CSplashWindow::PreTranslateAppMessage(const MSG& msg)
{
    return app::SplashWindow::PreTranslateAppMessage(msg);
}

bool CSplashWindow::IsShown()
{
    return app::SplashWindow::Current() != nullptr;
}

HWND CSplashWindow::Current()
{
    return app::SplashWindow::Current() ? app::SplashWindow::Current()->hwnd() : nullptr;
}
