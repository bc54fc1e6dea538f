/*
 * Runs the canvas view that hosts the open profile. At creation it publishes its window as
 * hWndMain, opens a profile given as "/prf:name" and starts the watchdog timer. Menu commands open
 * profiles, run the communication set-up, and start or stop polling by setting the shared request
 * state RQS.State and the poll flags. Four timers drive the polling: PollTimer queues a send and
 * arms ReplyTimer, WatchdogTimer counts ticks and re-sends in continuous mode, and StatusTimer
 * refreshes the panes once. The request thread's reply and failure messages are handed to the
 * engine functions.
 */
#include "ChildView.h"

#include <cstdio>

#include "Kavrun.h"
#include "commands.h"
#include "errors.h"
#include "globals.h"
#include "iobase.h"
#include "filedialog.h"
#include "mouse.h"
#include "profile.h"
#include "render.h"
#include "resource.h"
#include "rqthread.h"
#include "win/scoped.h"

// Stays null until the frame sets it, and SetStatusPane checks it before every write.
app::StatusBar* MainStatusBar = nullptr;
char PollStatusText[PollTextSize] = {};
char ConnectionStatusText[ConnectionTextSize] = {};

namespace {
const int kPollPane = 2;
const int kConnectionPane = 3;

// N is deduced from the array, so snprintf truncates to the buffer and always leaves it
// terminated.
template <size_t N, class... Args>
void Format(char (&buffer)[N], const char* format, Args... args)
{
    std::snprintf(buffer, N, format, args...);
}

// pollFormat must take the two unsigned long counters nPolls and nReplies, as every caller's "%lu"
// pair does. The connection pane is written before the poll pane.
void ShowCounters(const char* pollFormat)
{
    Format(PollStatusText, pollFormat, nPolls, nReplies);
    Format(ConnectionStatusText, "Connected, TO:%lu", nTimeouts);
    SetStatusPane(kConnectionPane, ConnectionStatusText);
    SetStatusPane(kPollPane, PollStatusText);
}
}  // namespace

void SetStatusPane(int pane, const char* text)
{
    if (MainStatusBar && MainStatusBar->hwnd()) MainStatusBar->SetPaneText(pane, text);
}

bool CCanvasView::Create(HWND parent, UINT id)
{
    return app::Window::Create("Kavrun.View", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0,
                               0, parent, HMENU(UINT_PTR(id)));
}

// Swaps the plain border for a client edge and registers a class that gets double-clicks. Window
// creation fails when registration returns no class name.
bool CCanvasView::PreCreateWindow(CreateParams& params)
{
    params.exStyle |= WS_EX_CLIENTEDGE;
    params.style &= ~DWORD(WS_BORDER);
    params.className = RegisterClass("Kavrun.View", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                     LoadCursor(nullptr, IDC_ARROW), HBRUSH(COLOR_WINDOW + 1), nullptr);
    AppState = 2;   // running
    return params.className != nullptr;
}

// hWndMain is published before the command-line profile is loaded. The first PaceWatchdog always
// sets the timer, because m_watchdogPeriod starts at 0.
int CCanvasView::OnCreate()
{
    hWndMain = hwnd();
    ZNEnvironment = 1;   // the runtime host
    OpenCommandLineProfile();
    PaceWatchdog();
    RQS.Pause = RequestPause;
    return 0;
}

// Only the first argument counts, and it must start exactly with "/prf:". For example,
// "/prf:Plant" opens "Plant.prf". A name longer than 59 characters shows a message and loads
// nothing.
void CCanvasView::OpenCommandLineProfile()
{
    app::Application* program = app::Application::Current();
    if (!program || program->commandLine().args.empty()) return;
    const std::string& first = program->commandLine().args[0];
    if (first.compare(0, 5, "/prf:") != 0) return;
    std::string name = first.substr(5);
    if (name.size() > MaxProfileArgument) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "The profile name after /prf: is too long: at most %u characters are allowed.",
                      unsigned(MaxProfileArgument));
        ShowMessageBox(hwnd(), text, "Kavrun", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenProfile(name + ".prf");
}

void CCanvasView::OpenProfile(const std::string& path)
{
    LoadProfile(path.c_str(), hwnd());
    // The caption names the profile whatever the load's result.
    HWND frame = GetParent(hwnd());
    if (frame) SetWindowTextA(frame, path.c_str());
}

void CCanvasView::OnPaint() { PaintView(hwnd()); }

// The DC's viewport origin is passed to the engine and stays (0, 0) when the DC cannot be had.
void CCanvasView::OnMouse(UINT msg, UINT flags, POINT point)
{
    win::WindowDC dc(hwnd());
    POINT origin = {};
    if (dc) GetViewportOrgEx(dc, &origin);
    if (msg == WM_LBUTTONDOWN)
        DoLButtonDown(hwnd(), flags, point, &AppCommand, APWidget, -1, -1, origin.x, origin.y);
    else if (msg == WM_LBUTTONUP)
        DoLButtonUp(hwnd(), flags, point, &AppCommand, APWidget, -1, -1, origin.x, origin.y);
    else
        DoMouseMove(hwnd(), flags, point, &AppCommand, APWidget, -1, -1, origin.x, origin.y);
}

// Unknown ids return false so that other handlers can take them.
bool CCanvasView::OnCommand(UINT id, UINT, HWND)
{
    switch (id) {
    case ID_PROFILE_OPEN: OnProfileOpen(); return true;
    case ID_SETUP_COMMUNICATIONS: OnSetupCommunications(); return true;
    case ID_POLL_START: OnPollStart(); return true;
    case ID_POLL_STOP: OnPollStop(); return true;
    }
    return false;
}

bool CCanvasView::OnUpdateCommand(app::CommandState& state)
{
    switch (state.id) {
    case ID_PROFILE_OPEN:
    case ID_POLL_START:
    case ID_POLL_STOP:
        state.Handle();
        return true;
    case ID_SETUP_COMMUNICATIONS:
        // Communication set-up is disabled while connected; the other three commands are always
        // enabled.
        state.Handle(!CommConnected);
        return true;
    }
    return false;
}

void CCanvasView::OnProfileOpen()
{
    std::string path;
    // Cancelling leaves m_profilePath and the open profile unchanged.
    if (!app::ShowOpenFileDialog(hwnd(), "prf", "*.prf",
                                 "Nordane Profiles (*.prf)|*.prf| All Files (*.*)|*.*|| ",
                                 OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, path))
        return;
    m_profilePath = path;
    OpenProfile(m_profilePath);
}

void CCanvasView::OnSetupCommunications()
{
    // Every object is marked selected first so that the I/O set-up covers the whole canvas.
    for (APPOBJ* object : ::array)
        if (object) object->IsSelected = 1;
    ArrayOnIOSetup(hwnd(), &AppCommand, GetModuleHandleA(nullptr));
    if (CommConnected) SetStatusPane(kConnectionPane, "Connected");
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Nothing happens unless connected. With EvTimer non-zero, PollTimer fires every EvTimer ms. With
// EvTimer 0, polling is continuous: a send is queued now and PaceWatchdog moves the watchdog to
// SysTimerFreq. The texts are only formatted here; a timer shows them later.
void CCanvasView::OnPollStart()
{
    if (!CommConnected) return;
    SetTimer(StatusTimer, StatusTimerPeriod);
    Format(ConnectionStatusText, "%s", "Connected");
    if (EvTimer != 0) {
        SetTimer(PollTimer, UINT(EvTimer));
        Format(PollStatusText, "%s", "Poll:Active");
        EvTimerActive = true;
        UseEvTrigger = false;
    } else {
        Format(PollStatusText, "%s", "Poll:Continuous");
        EvTimerActive = true;
        UseEvTrigger = true;
        RQS.State = RQSendFirst;
    }
    PaceWatchdog();
}

// Returns the request state to idle and puts the watchdog back to its rest period.
void CCanvasView::OnPollStop()
{
    KillTimer(PollTimer);
    SetStatusPane(kPollPane, "Poll:Stopped");
    EvTimerActive = false;
    UseEvTrigger = false;
    RQS.State = RQIdle;
    PaceWatchdog();
}

bool CCanvasView::WatchdogHasWork() { return EvTimerActive && EvTimer == 0; }

// SetTimer with the same id replaces the running timer. The period is recorded only when SetTimer
// succeeds, so a failed change is tried again on the next call.
void CCanvasView::PaceWatchdog()
{
    UINT period = WatchdogHasWork() ? UINT(SysTimerFreq) : WatchdogRestPeriod;
    if (period == m_watchdogPeriod) return;
    if (SetTimer(WatchdogTimer, period)) m_watchdogPeriod = period;
}

void CCanvasView::OnTimer(UINT_PTR id)
{
    switch (id) {
    case PollTimer:
        // Each poll tick queues a new send and arms the 300 ms reply timer.
        RQS.State = RQSendFirst;
        SetTimer(ReplyTimer, ReplyTimerPeriod);
        ShowCounters("Poll:Active, P:%lu R:%lu");
        break;
    case ReplyTimer:
        // Only a device's reply stops it; it has nothing to do here, so a
        // reply that never comes costs one tick, not one every period.
        KillTimer(ReplyTimer);
        break;
    case WatchdogTimer:
        // In continuous mode, a count above SysTimeOutIV queues the send again.
        ++SysTimerValue;
        if (WatchdogHasWork()) {
            if (SysTimerValue > SysTimeOutIV) RQS.State = RQSendFirst;
            ShowCounters("Poll:Active,P:%lu R:%lu");
        }
        // Called on every tick so that the period follows a mode change made elsewhere.
        PaceWatchdog();
        break;
    case StatusTimer:
        ShowCounters("Poll:Active,P:%lu R:%lu");
        // The status timer is one-shot: it refreshes both panes once and stops.
        KillTimer(StatusTimer);
        break;
    }
}

LRESULT CCanvasView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The base creation runs first, and its -1 aborts the window's creation.
        if (Default(msg, wParam, lParam) == -1) return -1;
        return OnCreate();
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        Default(msg, wParam, lParam);
        // The short casts keep negative coordinates negative, as a captured mouse outside the
        // window produces.
        OnMouse(msg, UINT(wParam), POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    // The request thread's poll replies, callout replies and read failures each go to their engine
    // handler.
    case WM_RQPOLLREPLY:
        DRQOnIOMessage(hwnd(), false, 100000, EvTimerActive);
        return 0;
    case WM_RQCALLOUTREPLY:
        ProcessCalloutReply(hwnd());
        return 0;
    case WM_RQREADFAILED:
        DRQTimeout(hwnd(), 0, false);
        return 0;
    }
    return app::Window::WindowProc(msg, wParam, lParam);
}
