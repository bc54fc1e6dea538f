// A splash window: a bitmap centred over the program at start-up that goes
// away on its timer or on the first key or mouse press anywhere in the program.
#pragma once

#include <windows.h>

#include "appwindow.h"
#include "win/scoped.h"

namespace app {

class SplashWindow : public Window {
public:
    // Runs after the splash window is gone and the main window was updated.
    typedef void (*HiddenHook)();

    // Whether a splash may be shown at all (set from the command line).
    static void EnableSplashScreen(bool enable);
    static bool IsEnabled();
    // Shows bitmap `bitmapId` of `module` over `parent`, hidden again after
    // `milliseconds`. Nothing is shown when splashes are disabled, one is
    // shown already, or the bitmap cannot be loaded; the result says whether
    // a splash is now shown.
    static bool ShowSplashScreen(HINSTANCE module, UINT bitmapId, HWND parent, UINT milliseconds,
                                 HiddenHook onHidden);
    // The key and mouse test the application runs for every message before
    // dispatch: while a splash is shown, the first key or button press hides
    // it and is taken (true).
    static bool PreTranslateAppMessage(const MSG& msg);
    // The splash now shown, null when none.
    static SplashWindow* Current();
    // Hides the current splash (if any), as its timer does.
    static void HideCurrent();

    enum : UINT_PTR { HideTimer = 1 };

private:
    SplashWindow() = default;
    ~SplashWindow() override;
    void Hide();
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    win::Bitmap bitmap_;
    SIZE size_ = {};
    UINT milliseconds_ = 0;
    HiddenHook onHidden_ = nullptr;
};

}  // namespace app
