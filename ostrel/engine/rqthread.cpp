#include "rqthread.h"

#include <cstring>
#include <fstream>

#include "apptool.h"
#include "cdvact.h"
#include "errors.h"
#include "firmware.h"
#include "globals.h"
#include "win/scoped.h"
#include "win/wait.h"
#include "wiomsg.h"

RQThreadStruct RQS;
TempReq CalloutRequest;
char DrqBuff[DrqBuffSize];
HANDLE RQThread = nullptr;
bool RQFirst = false;
std::atomic<bool> RQDone{false};
std::atomic<bool> RQOutstanding{false};
std::atomic<bool> CalloutPending{false};
unsigned long CaptureSampleCount = 0;

namespace {

win::CriticalSection& EngineSection()
{
    static win::CriticalSection section;
    return section;
}

// "DRQdump.txt" and the timing state of the trace.
std::ofstream g_trace;
LONGLONG g_frequency = 0;
uint32_t g_lastSend = 0;         // low 32 bits of the counter at the last send step
float g_replyTime = 0;           // seconds, last measured
int g_tracedState = -1;
LONGLONG g_tracedCount = 0;

HANDLE g_stop = nullptr;         // wakes the thread's sleeps and waits when stopping

struct CommLed {
    void* lamp;
    CommLedSwitch switcher;
};
CommLed g_leds[2] = {};

const char* const StateLabels[8] = {
    "Entering RQIdle", "ProcRQ Entering RQWait", "RQWait", "RQReply",
    "ProcRQRem Entering RQWait ", "RQTimeout", "RQCallout", "RQCallWait",
};

LONGLONG Counter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

bool Tracing() { return SysStatDump && g_trace.is_open(); }

std::ostream& TraceTime(LONGLONG count)
{
    return g_trace << std::dec << "Time:" << count;
}

void TraceEnd()
{
    g_trace << std::dec << "\n";
    g_trace.flush();
}

// The device text of the next trace line, then cleared.
void TraceBuffer()
{
    if (Tracing()) {
        DrqBuff[DrqBuffSize - 1] = '\0';
        g_trace << DrqBuff;
        TraceEnd();
    }
    std::memset(DrqBuff, 0, sizeof DrqBuff);
}

void RQTraceState(int state, const char* text)
{
    if (!Tracing()) return;
    EngineGuard lock;
    LONGLONG now = Counter();
    if (!(state == RQIdle && g_tracedState == RQIdle)) {
        double seconds = g_frequency > 0 ? double(now - g_tracedCount) / double(g_frequency) : 0.0;
        g_trace << "Time:" << float(seconds) << " DRQ State:"
                << (state >= 0 && state < 8 ? StateLabels[state] : "") << (text ? text : "");
        TraceEnd();
    }
    g_tracedState = state;
    g_tracedCount = now;
}

// The group that sends and decodes for a request: request -> action ->
// firmware -> group. Null when any link is missing.
CDvFwGrp* GroupOf(WIOMsg* r)
{
    CDvAct* act = r ? r->CDvA : nullptr;
    CDvFirmware* fw = act ? act->CDvOwn : nullptr;
    return fw ? fw->CDvFwG : nullptr;
}

WIOMsg* EntryAt(int index)
{
    if (index < 0 || size_t(index) >= DRarray.size()) return nullptr;
    return DRarray[index];
}

// Sends the request at the cursor when it is active and its chain is whole,
// then moves the cursor on (wrapping to the first request). Lock held.
void SendAtCursor(HWND window, const char* label, bool sample)
{
    int n = int(DRarray.size());
    int pos = DRq.DRQPos;
    WIOMsg* r = EntryAt(pos);
    CDvFwGrp* group = GroupOf(r);
    if (r && r->Status == 1 && group) {
        CDvAct* act = r->CDvA;
        LONGLONG now = Counter();
        if (Tracing()) {
            TraceTime(now) << label << std::hex << pos << " Action: " << act->GetActName()
                           << " Owner: " << reinterpret_cast<uintptr_t>(act->CDvOwn) << std::dec;
            TraceEnd();
        }
        g_lastSend = uint32_t(now);
        DRq.DRQReplyPos = pos;
        RQOutstanding = true;
        group->ProcMsg(window, uint8_t(act->IBMsgId & 0xFF), 0, r->Parm1, r->Parm2);
        if (sample) ProcessCaptureData(window, 0, 0);
        TraceBuffer();
    } else if (r && r->Status == 1 && Tracing()) {
        TraceTime(Counter()) << " Request without action, firmware or group skipped "
                             << std::hex << pos;
        TraceEnd();
    }
    int next = pos + 1;
    if (next > n - 1) {
        next = 0;
        LONGLONG now = Counter();
        if (Tracing()) {
            TraceTime(now) << " Requester Initialized " << next;
            TraceEnd();
        }
        g_lastSend = uint32_t(now);
    }
    DRq.DRQPos = next;
}

void CalloutSend()
{
    EngineGuard lock;
    if (Tracing()) {
        TraceTime(Counter()) << " --> Callout Request Sent ";
        TraceEnd();
    }
    CDvFwGrp* group = CalloutRequest.Group;
    CalloutPending = false;
    if (group)
        group->ProcMsg(CalloutRequest.hWnd, uint8_t(CalloutRequest.Command & 0xFF), 1,
                       CalloutRequest.Parm1, CalloutRequest.Parm2);
}

// The idle wait: the thread says it is about to wait before it looks at the
// state a last time, and a writer of the state sets the wake event only when
// the thread says so; one of the two sees the other, so no wake is lost.
HANDLE g_wake = nullptr;
std::atomic<bool> g_idleWaiting{false};
DWORD g_threadId = 0;

// The thread's own waits: "RQWait", the wake event or the stop event end them.
class ThreadWaiter : public RQWaiter {
public:
    bool WaitReply(DWORD ms) override
    {
        HANDLE handles[2] = {RQWEvent, g_stop};
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, ms);
        if (r == WAIT_FAILED) {
            // No usable event: let the time pass instead of spinning.
            ::Sleep(ms);
            return false;
        }
        return r != WAIT_TIMEOUT;
    }
    void Sleep(DWORD ms) override { WaitForSingleObject(g_stop, ms); }
    void Idle(DWORD ms) override
    {
        if (!g_wake) {
            Sleep(ms);
            return;
        }
        g_idleWaiting = true;
        if (RQS.State.load() == RQIdle && !CalloutPending && RQS.Run) {
            HANDLE handles[2] = {g_wake, g_stop};
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_FAILED) ::Sleep(ms);
        }
        g_idleWaiting = false;
    }
};

DWORD WINAPI RQThreadProc(LPVOID arg)
{
    RQThreadStruct* control = static_cast<RQThreadStruct*>(arg);
    ThreadWaiter io;
    while (control->Run) RQThreadStep(io);
    RQDone = true;
    return 0;
}

void EngineStartup()
{
    g_trace.open("DRQdump.txt", std::ios::out | std::ios::trunc);
    LARGE_INTEGER f;
    g_frequency = QueryPerformanceFrequency(&f) ? f.QuadPart : 0;
    RQOutstanding = false;
    CalloutPending = false;
    CaptureSampleCount = 0;
    g_leds[0] = g_leds[1] = CommLed{};
    RQFirst = false;
    RQDone = false;
}

// Process detach: nothing waits here. A thread the host did not stop keeps
// its lists; it is gone with the process.
void EngineShutdown()
{
    RQS.Run = 0;
    if (g_stop) SetEvent(g_stop);
    bool running = RQThread && !RQDone;
    if (!running) ReleaseRequests();
    g_trace.close();
}

struct Registration {
    Registration()
    {
        AddStartupHook(EngineStartup);
        AddShutdownHook(EngineShutdown);
    }
} g_registration;

}  // namespace

void WakeRQThread()
{
    if (g_idleWaiting && g_wake && GetCurrentThreadId() != g_threadId) SetEvent(g_wake);
}

void LockEngine() { EngineSection().lock(); }
void UnlockEngine() { EngineSection().unlock(); }

void SetupRQThread(HWND window)
{
    if (RQThread) return;
    RQS.hWnd = window;
    RQS.State = RQIdle;
    if (!RQWEvent) RQWEvent = CreateEventA(nullptr, FALSE, FALSE, "RQWait");
    if (!RQWEvent) EndProcessNow();
    if (!g_stop) g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!g_stop) EndProcessNow();
    if (!g_wake) g_wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    RQDone = false;
    RQS.Run = 1;
    HANDLE thread = CreateThread(nullptr, 0, RQThreadProc, &RQS, CREATE_SUSPENDED, &g_threadId);
    if (!thread) {
        RQS.Run = 0;
        return;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
    RQThread = thread;
    ResumeThread(thread);
    RQFirst = true;
}

bool StopRQThread(DWORD timeoutMs)
{
    RQS.Run = 0;
    if (!RQThread) return true;
    if (g_stop) SetEvent(g_stop);
    // The thread may be inside a SendMessage to this one: take those meanwhile.
    if (!win::WaitHandlingSentMessages(RQThread, timeoutMs)) return false;
    CloseHandle(RQThread);
    RQThread = nullptr;
    CloseHandle(g_stop);
    g_stop = nullptr;
    RQS.State = RQIdle;
    return true;
}

void RQThreadStep(RQWaiter& io)
{
    HWND window = RQS.hWnd;
    switch (RQS.State.load()) {
    case RQIdle:
        RQTraceState(RQIdle, "");
        if (CalloutPending) RQS.State = RQCallout;
        else io.Idle(IProcSleepTime);
        break;

    case RQSendFirst:
        if (CalloutPending) {
            RQS.State = RQCallout;
            break;
        }
        RQTraceState(RQSendFirst, "");
        if (!EvTimerActive) {
            RQS.State = RQIdle;
            break;
        }
        CommInLedSet(window, 1);
        {
            // The wait is armed before the request goes out, so a reply that
            // comes back before the send step returns is not lost.
            EngineGuard lock;
            ResetEvent(RQWEvent);
            RQS.State = RQWaitReply;
            ProcessRQMessage(window);
        }
        break;

    case RQWaitReply:
        RQTraceState(RQWaitReply, "");
        if (!io.WaitReply(RQTimeOutVal)) RQS.State = RQTimedOut;
        CommInLedSet(window, 0);
        break;

    case RQReply:
        RQTraceState(RQReply, "");
        CommOutLedSet(window, 1);
        if (CalloutPending) {
            RQS.State = RQCallout;
            break;
        }
        io.Sleep(RQS.Pause > 0 ? DWORD(RQS.Pause) : 0);
        if (EvTimerActive) RQS.State = UseEvTrigger ? RQSendFirst : RQSendNext;
        if (DRq.DRQPos == 0 || !EvTimerActive) RQS.State = RQIdle;
        CommOutLedSet(window, 0);
        break;

    case RQSendNext:
        if (CalloutPending) {
            RQS.State = RQCallout;
            break;
        }
        if (!EvTimerActive) {
            RQS.State = RQIdle;
            break;
        }
        RQTraceState(RQSendNext, "");
        {
            EngineGuard lock;
            ResetEvent(RQWEvent);
            RQS.State = RQWaitReply;
            ProcessRQMessageRem(window);
        }
        break;

    case RQTimedOut:
        // The send step has already moved the cursor past the request.
        RQTraceState(RQTimedOut, "");
        RQS.State = RQIdle;
        break;

    case RQCallout:
        RQTraceState(RQCallout, "");
        CommInLedSet(window, 1);
        ResetEvent(RQWEvent);
        RQS.State = RQCallWait;
        CalloutSend();
        break;

    case RQCallWait:
        RQTraceState(RQCallWait, "");
        if (!io.WaitReply(RQCalloutTimeOutVal)) RQS.State = RQTimedOut;
        CommInLedSet(window, 0);
        break;

    default:
        // Not a state of ours: rest like an idle pass instead of spinning.
        io.Sleep(IProcSleepTime);
        break;
    }
}

void ProcessRQMessage(HWND window)
{
    SysTimerValue = 0;
    EngineGuard lock;
    if (DRarray.empty()) return;
    SendAtCursor(window, " --> PRQ Request Sent ", true);
}

void ProcessRQMessageRem(HWND window)
{
    SysTimerValue = 0;
    EngineGuard lock;
    if (RQOutstanding || DRarray.size() <= 1 || DRq.DRQPos == 0) return;
    SendAtCursor(window, " --> PRQR Request Sent ", false);
}

void ProcessCaptureData(HWND window, int dx, int dy)
{
    EngineGuard lock;
    for (APPTool* tool : APToolArray) {
        if (!tool || tool->ToolKind != CaptureToolKind) continue;
        // The kind comes from a record: only a real capture tool is notified.
        auto* capture = dynamic_cast<APToolMultiCap*>(tool);
        if (!capture) continue;
        capture->NotifyAllSets(CaptureSampleCount++);
        tool->ReDraw(window, dx, dy, -1, CurrentLayer, false);
    }
}

void DRQOnIOMessage(HWND window, bool deleteAnswered, long, bool)
{
    RQS.State = RQReply;
    LockEngine();
    if (DRarray.empty()) {
        UnlockEngine();
        return;
    }
    RQOutstanding = false;
    if (DRq.DRQPos < 0) {
        UnlockEngine();   // never hold the lock while a box runs its loop
        ShowMessageBox(nullptr, "Message Processing Error", "Error", MB_OK);
        return;
    }
    int pos = DRq.DRQReplyPos;
    WIOMsg* r = EntryAt(pos);
    LONGLONG now = Counter();
    if (g_frequency > 1) g_replyTime = float(double(uint32_t(now) - g_lastSend) / double(g_frequency));
    if (Tracing()) {
        TraceTime(now) << " <-- Request Received CurPos: " << std::hex << pos
                       << " Action: " << (r && r->CDvA ? r->CDvA->GetActName() : "")
                       << " Elapsed Time " << g_replyTime;
        TraceEnd();
    }
    if (r && r->Status == 1) {
        if (CDvFwGrp* group = GroupOf(r))
            group->ChkMsg(window, uint8_t(r->CDvA->OBMsgId & 0xFF), pos, r->Parm1, r->Parm2);
        if (deleteAnswered) DRq.DeleteRequest(pos);
    }
    TraceBuffer();
    UnlockEngine();
}

void ProcessCalloutReply(HWND window)
{
    {
        EngineGuard lock;
        if (CDvFwGrp* group = CalloutRequest.Group)
            group->ChkMsg(window, uint8_t(CalloutRequest.Command & 0xFF), -1, CalloutRequest.Parm1,
                          CalloutRequest.Parm2);
        if (Tracing()) {
            TraceTime(Counter()) << " <-- Process Callout Reply ";
            TraceEnd();
        }
        TraceBuffer();
    }
    EvSuspend = false;
    RQS.State = RQReply;
}

void DRQTimeout(HWND, long, bool)
{
    EngineGuard lock;
    RQOutstanding = false;
    if (DRarray.empty()) return;
    if (Tracing()) {
        TraceTime(Counter()) << " *** Request Timed Out CurPos:" << std::hex << DRq.DRQReplyPos
                             << " Elapsed Time " << g_replyTime;
        TraceEnd();
    }
    // The cursor already stands past the failed request; the thread's own
    // time-out follows and does not move it either.
}

void ProcessDRQReply(HWND window)
{
    EngineGuard lock;
    int pos = DRq.DRQReplyPos;
    WIOMsg* r = EntryAt(pos);
    if (r && r->Status == 1 && r->W)
        r->W->ChkMsg(window, uint8_t(r->OBMsgId & 0xFF), pos, r->Parm1, r->Parm2);
    TraceBuffer();
}

void CalloutMessage(HWND window, CDvAct* action, int command)
{
    EngineGuard lock;
    if (Tracing()) {
        TraceTime(Counter()) << " --> Callout Request Setup ";
        TraceEnd();
    }
    CDvFirmware* fw = action ? action->CDvOwn : nullptr;
    CalloutRequest.Action = action;
    CalloutRequest.Device = fw ? fw->CDvOwn : nullptr;
    CalloutRequest.Command = command;
    CalloutRequest.Group = fw ? fw->CDvFwG : nullptr;
    CalloutRequest.hWnd = window;
    // A callout without a group could never be sent: it is not queued.
    if (CalloutRequest.Group) {
        CalloutPending = true;
        WakeRQThread();
    }
}

void StartEventTimer()
{
    if (ZNEnvironment == 0) SendMessageA(hWndMain, WM_COMMAND, 32795, 0);
    else if (ZNEnvironment == 1) SendMessageA(hWndMain, WM_COMMAND, 32773, 0);
}

void RegisterCommLed(int index, void* lamp, CommLedSwitch switcher)
{
    if (index < 0 || index > 1) return;
    EngineGuard lock;
    g_leds[index] = CommLed{lamp, switcher};
}

void UnregisterCommLed(const void* lamp)
{
    EngineGuard lock;
    for (CommLed& led : g_leds)
        if (led.lamp == lamp) led = CommLed{};
}

void ClearCommLeds()
{
    EngineGuard lock;
    g_leds[0] = g_leds[1] = CommLed{};
}

namespace {
void SwitchLed(int index, HWND window, int value)
{
    EngineGuard lock;
    const CommLed& led = g_leds[index];
    if (led.lamp && led.switcher) led.switcher(led.lamp, window, value);
}
}  // namespace

void CommInLedSet(HWND window, int value) { SwitchLed(0, window, value); }
void CommOutLedSet(HWND window, int value) { SwitchLed(1, window, value); }
