/*
 * Runs the Kavrun application object inside the test's own process. Start builds a CRuntimeApp
 * from the arguments and calls InitInstance, and Pump drives the app's message and idle handling
 * for a while. The remaining helpers read the frame's caption and status panes, or send commands
 * and timer ticks synchronously. Stop tears the frame and app down and resets the shared globals,
 * so the next test starts from the same state.
 */
#include "kavrun_fixture.h"

#include <commctrl.h>

#include "Splash.h"
#include "globals.h"
#include "iobase.h"
#include "testsupport.h"

bool KavrunFixture::Start(const std::vector<std::string>& args, bool splash)
{
    app_ = new CRuntimeApp;
    app_->commandLine().Parse(args);
    app_->commandLine().showSplash = splash;
    bool ok = app_->InitInstance();
    // Gives the windows created by InitInstance time to handle their first messages before the
    // test inspects them.
    Pump(50);
    return ok;
}

void KavrunFixture::Stop()
{
    if (!app_) return;
    if (frameWnd()) DestroyWindow(frameWnd());
    MSG msg;
    // Messages left by destroying the frame are dispatched while app_ still exists; WM_QUIT is
    // dropped rather than ending anything.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT) DispatchMessageA(&msg);
    delete app_;
    app_ = nullptr;
    // The global object array and counters outlive the app object, so they are emptied here or the
    // next test in this process would see them.
    for (APPOBJ* object : ::array) delete object;
    ::array.clear();
    hWndMain = nullptr;
    CommConnected = false;
    EvTimer = 5000;
    EvTimerActive = false;
    UseEvTrigger = false;
    SysTimerValue = 0;
    SysTimeOutIV = 4;
    nPolls = nReplies = nTimeouts = 0;
}

void KavrunFixture::Pump(DWORD milliseconds)
{
    // The end time may wrap, so the loop compares the signed difference instead: with end 30 and
    // now 0xFFFFFFF0, the difference is 46, so pumping continues. The body runs at least once,
    // even for 0 ms.
    DWORD end = GetTickCount() + milliseconds;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            if (app_) app_->PumpMessage(msg);
            else DispatchMessageA(&msg);
        }
        if (app_) app_->OnIdle();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (int(end - GetTickCount()) > 0);
}

std::string KavrunFixture::Caption() const
{
    char text[512] = {};
    if (frameWnd()) GetWindowTextA(frameWnd(), text, sizeof text);
    return text;
}

std::string KavrunFixture::PaneText(int pane) const
{
    HWND bar = frame() ? frame()->statusBarControl().hwnd() : nullptr;
    return bar ? testsupport::StatusPaneText(bar, pane) : "<no bar>";
}

void KavrunFixture::Command(UINT id)
{
    SendMessageA(frameWnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void KavrunFixture::Tick(UINT_PTR timer)
{
    SendMessageA(viewWnd(), WM_TIMER, timer, 0);
}
