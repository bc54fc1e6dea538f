// The canvas view: the host window of the open profile. It publishes itself
// as hWndMain, opens profiles, runs the communication and poll commands, keeps
// the poll timers and forwards the communication messages to the engine.
#pragma once

#include <windows.h>

#include <string>

#include "appwindow.h"
#include "framewindow.h"

class CCanvasView : public app::Window {
public:
    // Timers of the view window.
    enum : UINT_PTR { PollTimer = 1, ReplyTimer = 2, WatchdogTimer = 3, StatusTimer = 4 };
    enum : UINT { ReplyTimerPeriod = 300, StatusTimerPeriod = 4000, RequestPause = 300 };
    // The watchdog's period while polling is not continuous: it has no work
    // then, so it rests instead of waking the program every SysTimerFreq.
    enum : UINT { WatchdogRestPeriod = USER_TIMER_MAXIMUM };
    // Longest profile name after "/prf:".
    enum : size_t { MaxProfileArgument = 59 };

    CCanvasView() = default;

    // A child of the frame: child, visible, border, at an empty rectangle.
    bool Create(HWND parent, UINT id);

    // The full path chosen by the last File Open.
    const std::string& profilePath() const { return m_profilePath; }
    // The watchdog timer's period now: SysTimerFreq while polling runs
    // continuously, WatchdogRestPeriod otherwise.
    UINT watchdogPeriod() const { return m_watchdogPeriod; }

    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(app::CommandState& state) override;

    // Opens the profile `path` on this window and shows it in the frame's caption.
    void OpenProfile(const std::string& path);

protected:
    bool PreCreateWindow(CreateParams& params) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int OnCreate();
    void OpenCommandLineProfile();
    void OnPaint();
    void OnTimer(UINT_PTR id);
    // Left button and mouse moves go to the engine's mouse handling.
    void OnMouse(UINT msg, UINT flags, POINT point);
    void OnProfileOpen();
    void OnSetupCommunications();
    void OnPollStart();
    void OnPollStop();
    // Only continuous polling gives the watchdog work.
    static bool WatchdogHasWork();
    // Sets the watchdog's period for the polling mode (nothing when it has it).
    void PaceWatchdog();

    std::string m_profilePath;
    UINT m_watchdogPeriod = 0;
};

// Program-wide: the frame's status bar (null while it does not exist) and the
// two status texts the view writes to it.
extern app::StatusBar* MainStatusBar;
enum { PollTextSize = 44, ConnectionTextSize = 40 };
extern char PollStatusText[PollTextSize];
extern char ConnectionStatusText[ConnectionTextSize];

// Writes a status pane when the status bar exists.
void SetStatusPane(int pane, const char* text);
