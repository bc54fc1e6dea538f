// The splash window of Kavrun: picture 102 over the frame at start-up; when
// it closes (after 5 seconds, or on the first key or click) the request
// thread starts.
#pragma once

#include <windows.h>

class CSplashWindow {
public:
    enum { HideAfter = 5000 };

    static void EnableSplashScreen(bool enable);
    static void ShowSplashScreen(HWND parent);
    static bool PreTranslateAppMessage(const MSG& msg);
    static bool IsShown();
    // The splash window now shown (null when none).
    static HWND Current();
};
