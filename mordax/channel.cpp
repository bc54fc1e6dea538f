// The serial channel engine: open, set up and close a port, send requests,
// and the three receive threads.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commdev.h"
#include "errors.h"
#include "globals.h"
#include "internal.h"
#include "record.h"
#include "win/scoped.h"

using namespace mordax;

namespace {

// A request's reply wait in watch mode 0 runs this long from its send.
const DWORD ReplyWaitMs = 500;
// Without a port event and with no request waiting, the receive thread looks
// at the running flag this often (a send or the close wakes it at once).
const DWORD IdleWakeMs = 1000;
const DWORD PollStepMs = 5;
// Largest reads of the receive threads.
const int PortBufferSize = 4096;
const int SyncReadSize = 200;
const int LineSize = 100;
const int MaxRequestShown = 300;

// Writes from the request thread and from device dialogs share the channel's
// write completion record: one write at a time.
win::CriticalSection& WriteLock()
{
    // Never destroyed: the channel table's objects close their channels
    // (and trace) while the library's statics are being destroyed.
    static win::CriticalSection* lock = new win::CriticalSection;
    return *lock;
}

// A reply read starts only for the request still waiting, and a send that
// replaces that request cancels any read still running: the two never
// interleave. Held only for moments, never across a write or a wait, so the
// receive thread starts its read while the request is still being written.
win::CriticalSection& ReplyLock()
{
    static win::CriticalSection* lock = new win::CriticalSection;
    return *lock;
}

// A receive thread with nothing asked sleeps until a send or the close wakes
// it. Where the system can wait on an address (Windows 8 on, and Wine), it
// sleeps on a word that every send and close moves on: waking it takes no
// kernel object, and under Wine no trip to the wineserver, on the way of
// every request. Elsewhere it sleeps on the channel's event.
class SendWake {
public:
    static SendWake& Get()
    {
        static SendWake* wake = new SendWake;   // never destroyed, as the locks
        return *wake;
    }
    bool OnAddress() const { return wait_ != nullptr; }

    // Taken before the thread looks whether it has anything to do.
    LONG Ticket() { return InterlockedCompareExchange(&word_, 0, 0); }
    // Sleeps unless a send or close came since `ticket` was taken.
    void Sleep(Commdev* c, LONG ticket, DWORD ms)
    {
        if (wait_) wait_(&word_, &ticket, sizeof ticket, ms);
        else if (c->hSent) WaitForSingleObject(c->hSent, ms);
    }
    void Wake(Commdev* c)
    {
        if (wake_) {
            InterlockedIncrement(&word_);
            wake_(const_cast<LONG*>(&word_));
        } else if (c->hSent) {
            SetEvent(c->hSent);
        }
    }

private:
    using WaitFn = BOOL(WINAPI*)(volatile void*, void*, SIZE_T, DWORD);
    using WakeFn = void(WINAPI*)(void*);
    SendWake()
    {
        HMODULE base = GetModuleHandleA("kernelbase.dll");
        if (!base) return;
        wait_ = reinterpret_cast<WaitFn>(reinterpret_cast<void*>(GetProcAddress(base, "WaitOnAddress")));
        wake_ = reinterpret_cast<WakeFn>(reinterpret_cast<void*>(GetProcAddress(base, "WakeByAddressAll")));
        if (!wait_ || !wake_) wait_ = nullptr, wake_ = nullptr;
    }
    volatile LONG word_ = 0;
    WaitFn wait_ = nullptr;
    WakeFn wake_ = nullptr;
};

// An event for an overlapped record whose completions never go to a
// completion port: the port has none, and asking costs a trip to the kernel
// (the wineserver) for every read and write.
HANDLE CompletionEvent()
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event ? reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(event) | 1) : nullptr;
}

bool PortValid(const Commdev* c) { return c->hPort && c->hPort != INVALID_HANDLE_VALUE; }

DWORD QueuedBytes(Commdev* c)
{
    DWORD errors = 0;
    COMSTAT stat = {};
    if (!PortValid(c) || !ClearCommError(c->hPort, &errors, &stat)) return 0;
    return stat.cbInQue;
}

void ClearPortError(Commdev* c)
{
    DWORD errors = 0;
    COMSTAT stat = {};
    if (PortValid(c)) ClearCommError(c->hPort, &errors, &stat);
}

// The reply bytes the current request expects, within the reply buffer and
// the largest read.
int ReplyWant(const Commdev* c)
{
    int want = c->ExpectedLength;
    if (want > int(RxCapacity(c))) want = int(RxCapacity(c));
    if (want > PortBufferSize) want = PortBufferSize;
    return want;
}

// Reads `want` bytes that are already queued, on an overlapped port through
// an event of its own and waited for. Returns the bytes read, 0 on failure.
DWORD ReadQueued(Commdev* c, unsigned char* buffer, DWORD want)
{
    DWORD read = 0;
    if (c->WatchMode == WatchOverlapped) {
        OVERLAPPED ov = {};
        win::Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        ov.hEvent = event.get();
        if (!ReadFile(c->hPort, buffer, want, &read, &ov) &&
            (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(c->hPort, &ov, &read, TRUE)))
            return 0;
        return read;
    }
    if (!ReadFile(c->hPort, buffer, want, &read, nullptr)) return 0;
    return read;
}

void CloseEvent(HANDLE& h)
{
    // Without the mark of CompletionEvent.
    if (h) CloseHandle(reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(h) & ~ULONG_PTR(3)));
    h = nullptr;
}

void ClosePort(Commdev* c)
{
    if (PortValid(c)) CloseHandle(c->hPort);
    c->hPort = INVALID_HANDLE_VALUE;
    CloseEvent(c->osRead.hEvent);
    CloseEvent(c->osWrite.hEvent);
    CloseEvent(c->hSIOComm);
    CloseEvent(c->hSent);
}

// Ports above COM9 are only reachable through the device namespace.
std::string PlatformPortName(const char* path)
{
    std::string name = path;
    if (name.compare(0, 4, "\\\\.\\") == 0) return name;
    if (name.size() > 4 && _strnicmp(name.c_str(), "COM", 3) == 0) {
        bool digits = true;
        for (size_t i = 3; i < name.size(); ++i) digits = digits && name[i] >= '0' && name[i] <= '9';
        if (digits) return "\\\\.\\" + name;
    }
    return name;
}

// Waits for the thread with `id`/`handle` to end. Sent messages are still
// taken meanwhile: the thread may be inside a SendMessage to this thread.
void WaitForThreadEnd(HANDLE thread)
{
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// The port event of watch mode 0. Returns the event mask, 0 when the port
// reported none or the channel is closing. `none` is set when the port has no
// events to give: the wait fails, or ends with an empty mask that no change
// of the mask of ours explains (a pseudo-terminal under Wine, where every
// such wait also costs memory that is never given back). Such a port is not
// asked again.
DWORD WaitPortEvent(Commdev* c, HANDLE event, bool& none)
{
    DWORD mask = 0;
    OVERLAPPED ov = {};
    ov.hEvent = event;
    ResetEvent(event);
    if (WaitCommEvent(c->hPort, &mask, &ov)) {
        none = mask == 0;
        return mask;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        ClearPortError(c);
        none = true;
        return 0;
    }
    DWORD done = 0;
    DWORD waited = 0;
    while (WaitForSingleObject(event, 100) == WAIT_TIMEOUT) {
        waited += 100;
        // Closing, or a request has waited for any sign of its answer as long
        // as a reply may take: end the wait (the pass then counts a time-out)
        // and let the operation finish before `mask` and `ov` go out of scope.
        bool closing = !c->Running;
        if (closing || (c->Pending && waited >= ReplyWaitMs)) {
            SetCommMask(c->hPort, closing ? 0 : EV_RXCHAR | EV_TXEMPTY);
            if (WaitForSingleObject(event, 1000) == WAIT_TIMEOUT) CancelIo(c->hPort);
            GetOverlappedResult(c->hPort, &ov, &done, TRUE);
            return 0;
        }
    }
    if (!GetOverlappedResult(c->hPort, &ov, &done, FALSE) || mask == 0) {
        none = true;
        return 0;
    }
    return mask;
}

// Whether waits for port events can end with an event. A port that cannot
// report its modem lines has none to give: under Wine such a wait polls the
// lines and ends empty once that fails.
bool PortReportsEvents(Commdev* c)
{
    DWORD lines = 0;
    return GetCommModemStatus(c->hPort, &lines) != FALSE;
}

// Cancels one overlapped operation of any thread on the port.
void CancelPortIo(HANDLE port, OVERLAPPED* ov)
{
    using CancelIoExFn = BOOL(WINAPI*)(HANDLE, LPOVERLAPPED);
    static const auto cancel = reinterpret_cast<CancelIoExFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CancelIoEx")));
    if (cancel) cancel(port, ov);
}

// Requests are numbered as they go out; a channel's `Pending` holds the
// number of the one waiting for its answer (0: none).
LONG NextSendNumber()
{
    static volatile LONG last = 0;
    LONG n;
    do n = InterlockedIncrement(&last);
    while (n == 0);
    return n;
}

// The outcome of request `number` is decided once: by its reply or time-out
// on the receive thread, or by a later send, which counts its time-out. False
// when a send has already taken its place.
bool Conclude(Commdev* c, LONG number) { return InterlockedCompareExchange(&c->Pending, 0, number) == number; }

// Steps 3 and 4 of a mode-0 pass for request `number`: one overlapped read of
// the expected length, which the kernel completes once the last byte is
// queued (a reply in pieces is gathered by it), waited for until the
// request's reply wait, counted from its send, has run out. The port's read
// time-out, set once when it opened, only backs that wait up. A send or the
// close cancels the read.
class ReplyRead {
public:
    ReplyRead(Commdev* c, unsigned char* buffer) : c_(c), buffer_(buffer) {}

    // Starts the read; false when a later send took the request's place
    // before it began.
    bool Start(LONG number, int want)
    {
        win::Lock lock(ReplyLock());
        if (c_->Pending != number || !c_->Running) return false;
        running_ = false;
        read_ = 0;
        // The read resets its event as it starts. On a port that aborts on
        // line errors, an error left over refuses it: cleared, it goes again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (ReadFile(c_->hPort, buffer_, DWORD(want), &read_, &c_->osRead)) return true;
            DWORD error = GetLastError();
            running_ = error == ERROR_IO_PENDING;
            if (running_) return true;
            ClearPortError(c_);
            if (error != ERROR_OPERATION_ABORTED) break;
        }
        return true;
    }

    // The bytes read, once the read has ended.
    int Finish()
    {
        if (!running_) return int(read_);
        running_ = false;
        // A reply queued before the read began has already completed it.
        if (!HasOverlappedIoCompleted(&c_->osRead)) {
            DWORD elapsed = GetTickCount() - c_->SentTick;
            DWORD left = elapsed < ReplyWaitMs ? ReplyWaitMs - elapsed : 0;
            if (WaitForSingleObject(c_->osRead.hEvent, left) != WAIT_OBJECT_0) CancelPortIo(c_->hPort, &c_->osRead);
        }
        if (!GetOverlappedResult(c_->hPort, &c_->osRead, &read_, TRUE)) ClearPortError(c_);
        return int(read_);
    }

private:
    Commdev* c_;
    unsigned char* buffer_;
    DWORD read_ = 0;
    bool running_ = false;
};

// The counters are the shared library's; they are plain globals.
void CountUp(unsigned long& counter) { InterlockedIncrement(reinterpret_cast<volatile LONG*>(&counter)); }

// The trace lines of a mode-0 pass, with the counter values of their moment,
// written when the pass has done what the reply waits for.
class PassTrace {
public:
    PassTrace(DWORD mask, bool counters) : event_(Take(counters)), mask_(mask), counters_(counters) {}
    void Read(int count)
    {
        read_ = Take(counters_);
        count_ = count;
    }
    void Event() const
    {
        Trace("Event Complete %lu Evt:%lu", (unsigned long)event_.time, (unsigned long)mask_);
        if (counters_) TraceCounters(event_.timeouts, event_.polls, event_.replies);
    }
    void Reply() const
    {
        Trace("Read Message %lu nLength:%d", (unsigned long)read_.time, count_);
        if (counters_) TraceCounters(read_.timeouts, read_.polls, read_.replies);
    }

private:
    struct Moment {
        uint32_t time;
        unsigned long timeouts, polls, replies;
    };
    static Moment Take(bool counters)
    {
        Moment m = {CounterLow(), 0, 0, 0};
        if (counters) m.timeouts = nTimeouts, m.polls = nPolls, m.replies = nReplies;
        return m;
    }
    Moment event_;
    Moment read_ = {};
    DWORD mask_;
    bool counters_;
    int count_ = 0;
};

DWORD OverlappedWatch(Commdev* c, bool counters)
{
    CurrentChannel = c;
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
        ThreadEventFailed();
        return 0;
    }
    HANDLE readWait = counters ? CreateEventA(nullptr, FALSE, FALSE, "ReadWait") : nullptr;
    RQWaitSignal rqWait;
    std::vector<unsigned char> storage(PortBufferSize);
    unsigned char* buffer = storage.data();
    ReplyRead reply(c, buffer);
    // A port that cannot tell its modem lines (a pseudo-terminal) ends every
    // event wait empty: its replies are awaited by reads from the start.
    bool portEvents = PortReportsEvents(c);
    if (!portEvents) Trace("No port events: replies are awaited by reads");
    bool newPass = true;

    while (c->Running) {
        DWORD mask = 0;
        if (portEvents) {
            if (!SetCommMask(c->hPort, EV_RXCHAR | EV_TXEMPTY)) break;
            if (newPass) Trace("Wait for TXEMPTY %lu", (unsigned long)CounterLow());
            bool none = false;
            mask = WaitPortEvent(c, event, none);
            if (!c->Running) break;
            if (none) {
                portEvents = false;
                Trace("No port events: replies are awaited by reads");
            }
        }
        LONG ticket = SendWake::Get().Ticket();
        if (!portEvents && !c->Pending) {
            // No event to wait for and nothing asked: sleep until a send or
            // the close wakes the thread.
            if (c->Running) SendWake::Get().Sleep(c, ticket, IdleWakeMs);
            newPass = false;
            continue;
        }
        newPass = true;
        // What the pass traces is written once its reply has been handed
        // over: the file is no stop on the reply's way.
        PassTrace trace(mask, counters);

        SleepWhileRunning(c, c->SleepTime);
        if (!c->Running) break;

        LONG number = c->Pending;
        int want = ReplyWant(c);
        bool started = number && want > 0 && reply.Start(number, want);
        if (!number) {
            // Nothing asked for: bytes that answer no request are dropped.
            trace.Event();
            DWORD queued = QueuedBytes(c);
            if (queued) Trace("Discarded %lu CbInQ:%lu", (unsigned long)CounterLow(), (unsigned long)queued);
            PurgeComm(c->hPort, PURGE_RXCLEAR);
            continue;
        }
        // A later send took the request's place (and counted its time-out).
        if (want > 0 && !started) {
            trace.Event();
            continue;
        }
        int count = started ? reply.Finish() : 0;
        if (!c->Running) break;
        if (!Conclude(c, number)) {
            trace.Event();
            continue;
        }

        if (want > 0 && count == want) {
            if (counters) CountUp(nReplies);
            trace.Read(count);
            StoreReply(c, buffer, count);
            AnnounceReply(c, count);
            if (readWait) SetEvent(readWait);
            trace.Event();
            trace.Reply();
            DumpReply(c);
        } else {
            // No reply, or one shorter than expected, within the wait.
            if (counters) CountUp(nTimeouts);
            ClearPortError(c);
            if (c->hOwner) SendMessageA(c->hOwner, WM_COMM_TIMEOUT, 0, 0);
            trace.Event();
            Trace("Timeout %lu CbInQ:%lu", (unsigned long)CounterLow(), (unsigned long)(QueuedBytes(c) + count));
            if (counters) TraceCounters();
        }
        {
            // Not the first bytes of the answer to a request sent meanwhile.
            win::Lock lock(ReplyLock());
            if (!c->Pending) PurgeComm(c->hPort, PURGE_RXCLEAR);
        }
        rqWait.Set();
        SleepWhileRunning(c, c->SleepTime);
    }
    CloseHandle(event);
    if (readWait) CloseHandle(readWait);
    return 0;
}

DWORD SynchronousWatch(Commdev* c)
{
    CurrentChannel = c;
    unsigned char buffer[SyncReadSize];
    RQWaitSignal rqWait;
    // Input left from before the channel opened was purged by the open; no
    // byte is read and dropped here, which could be the first of a reply to
    // a request sent at once.
    while (c->Running) {
        if (WaitForSingleObject(c->hSIOComm, 200) != WAIT_OBJECT_0) continue;
        if (!c->Running) break;
        ClearPortError(c);
        int want = SyncReadSize;
        if (want > int(RxCapacity(c))) want = int(RxCapacity(c));
        DWORD n = 0;
        if (!ReadFile(c->hPort, buffer, DWORD(want), &n, nullptr)) n = 0;
        if (!c->Running) break;
        StoreReply(c, buffer, int(n));
        c->DataReady = 1;  // also for an empty read
        AnnounceReply(c, c->ReceivedLength);
        PurgeComm(c->hPort, PURGE_RXCLEAR);
        rqWait.Set();
        ResetEvent(c->hSIOComm);
    }
    return 0;
}

DWORD LineWatch(Commdev* c)
{
    CurrentChannel = c;
    ClearPortError(c);
    if (!SetCommMask(c->hPort, EV_RXCHAR)) return 0;
    unsigned char line[LineSize];
    RQWaitSignal rqWait;
    int length = 0;
    bool overlong = false;  // dropping the rest of a line that did not fit
    while (c->Running) {
        DWORD queued = QueuedBytes(c);
        if (queued == 0) {
            Sleep(PollStepMs);
            continue;
        }
        unsigned char byte = 0;
        DWORD n = 0;
        if (!ReadFile(c->hPort, &byte, 1, &n, nullptr) || n != 1) continue;
        if (overlong) {
            if (byte == 13) overlong = false;
            continue;
        }
        if (length == LineSize) {
            // A line longer than the line buffer is garbage: drop it whole.
            Trace("Line too long");
            length = 0;
            overlong = byte != 13;
            continue;
        }
        line[length++] = byte;
        if (byte != 13) continue;
        if (!c->Running) break;
        if (uint32_t(length) > RxCapacity(c)) {
            Trace("Line too long");  // does not fit the reply buffer
            length = 0;
            continue;
        }
        StoreReply(c, line, length);
        AnnounceReply(c, length);
        PurgeComm(c->hPort, PURGE_RXCLEAR);
        rqWait.Set();
        length = 0;
    }
    return 0;
}

DWORD WINAPI CommLineWatchProc(LPVOID channel) { return LineWatch(static_cast<Commdev*>(channel)); }

}  // namespace

Commdev::Commdev(const Commdev& other) { *this = other; }

Commdev& Commdev::operator=(const Commdev& other)
{
    if (this == &other) return *this;
    DebugLevel = other.DebugLevel;
    BaudCode = other.BaudCode;
    ParityCode = other.ParityCode;
    SentFlag = other.SentFlag;
    ReadTimeout = other.ReadTimeout;
    WriteTimeoutConst = other.WriteTimeoutConst;
    SpareSetting = other.SpareSetting;
    WriteTimeoutMult = other.WriteTimeoutMult;
    DataReady = other.DataReady;
    ExpectedLength = other.ExpectedLength;
    ReceivedLength = other.ReceivedLength;
    SleepTime = other.SleepTime;
    StartThread = other.StartThread;
    ErrorFlag = other.ErrorFlag;
    SentLength = other.SentLength;
    SendMark = other.SendMark;
    Reserved1 = other.Reserved1;
    Reserved2 = other.Reserved2;
    std::memcpy(PortPath, other.PortPath, sizeof PortPath);
    WatchMode = other.WatchMode;
    hOwner = other.hOwner;
    ByteSize = other.ByteSize;
    RxBuffer = other.RxBuffer;
    RxBufferSize = other.RxBufferSize;
    ReplyMessage = other.ReplyMessage;
    // The copy is closed and owns nothing of the source's.
    Running = 0;
    ThreadId = 0;
    hThread = nullptr;
    osWrite = OVERLAPPED{};
    osRead = OVERLAPPED{};
    DebugLog = nullptr;
    hPort = INVALID_HANDLE_VALUE;
    hSIOComm = nullptr;
    Pending = 0;
    hSent = nullptr;
    SentTick = 0;
    return *this;
}

namespace mordax {

Commdev* volatile CurrentChannel = nullptr;

uint32_t RxCapacity(const Commdev* c)
{
    return c->RxBufferSize ? c->RxBufferSize : uint32_t(Commdev::DefaultRxCapacity);
}

int StoreReply(Commdev* c, const unsigned char* data, int count)
{
    if (count <= 0) {
        c->ReceivedLength = 0;
        return 0;
    }
    if (uint32_t(count) > RxCapacity(c)) count = int(RxCapacity(c));
    if (c->RxBuffer) std::memcpy(c->RxBuffer, data, size_t(count));
    c->ReceivedLength = count;
    c->DataReady = 1;
    return count;
}

void AnnounceReply(Commdev* c, int count)
{
    if (c->hOwner) SendMessageA(c->hOwner, c->ReplyMessage, 2, count);
}

bool SetNamedEvent(const char* name)
{
    win::Handle event(OpenEventA(EVENT_MODIFY_STATE, FALSE, name));
    if (!event) return false;
    SetEvent(event.get());
    return true;
}

RQWaitSignal::~RQWaitSignal()
{
    if (event_) CloseHandle(event_);
}

void RQWaitSignal::Set()
{
    if (!event_) event_ = OpenEventA(EVENT_MODIFY_STATE, FALSE, "RQWait");
    if (event_) SetEvent(event_);
    else if (RQWEvent) SetEvent(RQWEvent);
}

void SignalRQWait() { RQWaitSignal().Set(); }

void ThreadEventFailed()
{
    ShowMessageBox(nullptr, "Failed to create event for thread!", "Thread Error!", MB_OK | MB_ICONEXCLAMATION);
}

void SleepWhileRunning(Commdev* c, int milliseconds)
{
    if (milliseconds <= 0) return;
    DWORD start = GetTickCount();
    while (c->Running) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= DWORD(milliseconds)) return;
        DWORD left = DWORD(milliseconds) - elapsed;
        Sleep(left < 50 ? left : 50);
    }
}

namespace {
struct ThreadStart {
    LPTHREAD_START_ROUTINE proc;
    Commdev* channel;
};

DWORD WINAPI ThreadTrampoline(LPVOID arg)
{
    ThreadStart start = *static_cast<ThreadStart*>(arg);
    delete static_cast<ThreadStart*>(arg);
    DWORD code = start.proc(start.channel);
    // The thread held a reference on the library: it may not unload under it.
    FreeLibraryAndExitThread(Module(), code);
}
}  // namespace

bool StartReceiveThread(Commdev* c, LPTHREAD_START_ROUTINE proc, int priority)
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&ThreadTrampoline), &self))
        return false;
    auto* start = new ThreadStart{proc, c};
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, ThreadTrampoline, start, CREATE_SUSPENDED, &id);
    if (!h) {
        delete start;
        FreeLibrary(self);
        return false;
    }
    c->ThreadId = id;
    c->hThread = h;
    if (priority != THREAD_PRIORITY_NORMAL) SetThreadPriority(h, priority);
    ResumeThread(h);
    return true;
}

}  // namespace mordax

// ---------------------------------------------------------------------------

int WriteToPort(const unsigned char* data, int length, int, HWND owner, Commdev* c)
{
    if (!c) return 0;
    CurrentChannel = c;
    c->hOwner = owner;
    if (!data || length < 0) return 0;

    if (c->DebugLevel >= 2 && c->DebugLevel <= 4) {
        int shown = length < MaxRequestShown ? length : MaxRequestShown;
        std::string text = ByteText("Bytes Sent", length, data, shown, false);
        if (c->DebugLevel == 2) {
            ShowMessageBox(nullptr, text.c_str(), "Message", MB_OK);
        } else {
            text += "\n";
            PrintDebug(0, text.c_str(), c);
        }
    }
    c->SentFlag = 1;
    c->SendMark = 1;
    c->SentLength = length;

    bool awaited = c->WatchMode == WatchOverlapped && c->hThread && !IsSimulatorPath(c->PortPath);
    if (!awaited) {
        Trace("Sending %d", length);
        if (IsSimulatorPath(c->PortPath)) return WriteToSimulator(owner, data, length, c);
        CountUp(nPolls);
        return WriteCommBlock(0, data, length, c);
    }
    CountUp(nPolls);

    // Watch mode 0 with its receive thread: the request waits for its answer.
    // Sends go out in the order they are numbered.
    win::Lock lock(WriteLock());
    LONG number = NextSendNumber();
    {
        win::Lock replyLock(ReplyLock());
        LONG earlier = InterlockedExchange(&c->Pending, number);
        c->SentTick = GetTickCount();
        if (earlier) {
            // The request before this one is still unanswered: it has timed
            // out, and nothing that comes from now on is its answer.
            CountUp(nTimeouts);
            Trace("Timeout %lu CbInQ:%lu", (unsigned long)CounterLow(), (unsigned long)QueuedBytes(c));
        }
        if (PortValid(c)) {
            // The receive thread's read for an earlier request ends here, and
            // whatever is queued answers no request: the line starts empty.
            if (!HasOverlappedIoCompleted(&c->osRead)) CancelPortIo(c->hPort, &c->osRead);
            PurgeComm(c->hPort, PURGE_RXCLEAR);
        }
    }
    // The receive thread starts its read while the request is written.
    SendWake::Get().Wake(c);
    int sent = WriteCommBlock(0, data, length, c);
    // Traced once the request is on its way.
    Trace("Sending %d", length);
    if (!sent) Conclude(c, number);
    return sent;
}

int BuildCommString(int, HWND owner, Commdev* c)
{
    if (!c) return 0;
    c->hOwner = owner;
    CurrentChannel = c;
    return OpenConnection(c, 0);
}

int OpenConnection(Commdev* c, int n)
{
    if (!c) return 0;
    // Opening an open channel first closes it: never two threads on one channel.
    if (c->Running || PortValid(c) || c->hThread) CloseConnection(c);

    LPTHREAD_START_ROUTINE proc;
    DWORD flags = 0;
    switch (c->WatchMode) {
    case WatchOverlapped: proc = CommWatchProc1; flags = FILE_FLAG_OVERLAPPED; break;
    case WatchSynchronous: proc = CommWatchProc; break;
    case WatchLines: proc = CommLineWatchProc; break;
    default:
        ShowMessageBox(nullptr, "Invalid watch mode of the port", "Error", MB_OK);
        return 0;
    }

    TerminateText(c->PortPath);
    c->Pending = 0;
    if (IsSimulatorPath(c->PortPath)) {
        c->Running = 1;
        return StartSimThread(c);
    }

    std::string name = PlatformPortName(c->PortPath);
    c->hPort = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           flags, nullptr);
    if (!PortValid(c)) {
        c->hPort = INVALID_HANDLE_VALUE;
        ShowMessageBox(nullptr, "Error in opening Port", "Error", MB_OK);
        return 0;
    }

    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    Trace("Hi Res Timer Frequency Low%lu High %ld", (unsigned long)frequency.LowPart, (long)frequency.HighPart);

    if (!SetCommMask(c->hPort, EV_RXCHAR)) ErrorHandler("SetCommMask ", GetLastError());
    if (!SetupComm(c->hPort, 4096, 4096)) ErrorHandler("SetupComm ", GetLastError());
    if (!PurgeComm(c->hPort, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        ErrorHandler("PurgeComm ", GetLastError());

    COMMTIMEOUTS timeouts = {};
    switch (c->WatchMode) {
    case WatchOverlapped:
        // Replies are awaited for ReplyWaitMs from their send; the port's
        // own limit only backs that up.
        timeouts.ReadTotalTimeoutConstant = ReplyWaitMs;
        timeouts.WriteTotalTimeoutMultiplier = DWORD(c->WriteTimeoutMult);
        timeouts.WriteTotalTimeoutConstant = DWORD(c->WriteTimeoutConst);
        c->osRead.hEvent = CompletionEvent();
        c->osWrite.hEvent = CompletionEvent();
        if (!SendWake::Get().OnAddress()) c->hSent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        break;
    case WatchSynchronous:
        timeouts.ReadIntervalTimeout = 10;
        timeouts.ReadTotalTimeoutMultiplier = 10;
        timeouts.ReadTotalTimeoutConstant = 5000;
        timeouts.WriteTotalTimeoutMultiplier = 10;
        timeouts.WriteTotalTimeoutConstant = 10;
        c->hSIOComm = CreateEventA(nullptr, TRUE, FALSE, "SIOComm");
        if (!c->hSIOComm) {
            ThreadEventFailed();
            ClosePort(c);
            return 0;
        }
        break;
    default:
        timeouts.ReadIntervalTimeout = MAXDWORD;
        break;
    }
    c->SendMark = 0;
    c->Reserved1 = 0;
    c->Reserved2 = 0;
    if (!SetCommTimeouts(c->hPort, &timeouts)) ErrorHandler("SetCommTimeouts ", GetLastError());

    if (!SetupConnection(c, n)) {
        c->Running = 0;
        CommConnected = false;
        ClosePort(c);
        return 0;
    }
    c->Running = 1;
    CommConnected = true;
    if (!c->StartThread) return 1;

    if (!StartReceiveThread(c, proc, THREAD_PRIORITY_ABOVE_NORMAL)) {
        c->Running = 0;
        CommConnected = false;
        ClosePort(c);
        return 0;
    }
    // A port without modem lines (a pseudo-terminal) refuses DTR: not an error.
    EscapeCommFunction(c->hPort, SETDTR);
    return 1;
}

int SetupConnection(Commdev* c, int)
{
    if (!c || !PortValid(c)) return 0;
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(c->hPort, &dcb)) ErrorHandler("GetCommState ", GetLastError());
    switch (c->BaudCode) {
    case 0: dcb.BaudRate = CBR_9600; break;
    case 1: dcb.BaudRate = CBR_19200; break;
    case 2: dcb.BaudRate = CBR_38400; break;
    case 3: dcb.BaudRate = CBR_57600; break;
    case 4: dcb.BaudRate = CBR_2400; break;
    default: break;
    }
    // A channel whose byte size was never set runs 8 data bits.
    dcb.ByteSize = c->ByteSize ? c->ByteSize : 8;
    switch (c->ParityCode) {
    case 0: dcb.Parity = ODDPARITY; break;
    case 1: dcb.Parity = EVENPARITY; break;
    case 2: dcb.Parity = NOPARITY; break;
    default: break;
    }
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    if (!SetCommState(c->hPort, &dcb)) {
        ErrorHandler("SetCommState ", GetLastError());
        return 0;
    }
    return 1;
}

int CloseConnection(Commdev* c)
{
    if (!c) return 1;
    c->Running = 0;
    // Wake the receive thread wherever it waits.
    if (PortValid(c)) {
        SetCommMask(c->hPort, 0);
        win::Lock lock(ReplyLock());
        CancelPortIo(c->hPort, &c->osRead);
    }
    SendWake::Get().Wake(c);
    if (c->hSIOComm) SetEvent(c->hSIOComm);
    if (IsSimulatorPath(c->PortPath)) WakeSimThread();

    bool hadThread = c->hThread != nullptr;
    if (c->hThread) {
        // The thread ends before its port goes. Never under the loader lock:
        // then the process is ending and its threads are already gone.
        if (c->ThreadId != GetCurrentThreadId() && !Detaching) WaitForThreadEnd(c->hThread);
        DWORD code = 0;
        GetExitCodeThread(c->hThread, &code);
        CloseHandle(c->hThread);
        c->hThread = nullptr;
        c->ThreadId = 0;
    }
    {
        // Not under a write that is still going on.
        win::Lock lock(WriteLock());
        if (PortValid(c)) {
            EscapeCommFunction(c->hPort, CLRDTR);
            PurgeComm(c->hPort, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
        }
        ClosePort(c);
    }
    if (IsSimulatorPath(c->PortPath) && hadThread) ReleaseSimEvent();
    c->Pending = 0;
    if (c->DebugLevel == 2) ShowMessageBox(nullptr, "Connection is closed", nullptr, MB_OK);
    return 1;
}

int WriteCommBlock(int, const unsigned char* data, int length, Commdev* c)
{
    if (!c || !data || length < 0 || !PortValid(c)) return 0;
    win::Lock lock(WriteLock());
    DWORD written = 0;
    if (c->WatchMode == WatchOverlapped) {
        // The write resets its event as it starts.
        if (WriteFile(c->hPort, data, DWORD(length), &written, &c->osWrite)) return 1;
        if (GetLastError() == ERROR_IO_PENDING) {
            if (!GetOverlappedResult(c->hPort, &c->osWrite, &written, TRUE)) ClearPortError(c);
            return 1;
        }
        ClearPortError(c);
        return 0;
    }
    if (!WriteFile(c->hPort, data, DWORD(length), &written, nullptr)) {
        ClearPortError(c);
        return 0;
    }
    if (c->WatchMode == WatchSynchronous) {
        if (c->hSIOComm) SetEvent(c->hSIOComm);
    } else {
        HANDLE readWait = OpenEventA(EVENT_MODIFY_STATE, FALSE, "ReadWait");
        if (readWait) {
            ResetEvent(readWait);
            CloseHandle(readWait);
        }
    }
    return 1;
}

int ReadCommBlock(unsigned char* buffer, int count, Commdev* c)
{
    if (!c || !PortValid(c)) return 0;
    ClearPortError(c);
    if (count <= 0 || !buffer) return 0;
    DWORD read = 0;
    if (c->osRead.hEvent) ResetEvent(c->osRead.hEvent);
    if (ReadFile(c->hPort, buffer, DWORD(count), &read, &c->osRead)) return int(read);
    if (GetLastError() != ERROR_IO_PENDING) return 0;
    while (!GetOverlappedResult(c->hPort, &c->osRead, &read, TRUE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) continue;
        c->ErrorFlag = 1;
        ClearPortError(c);
        break;
    }
    return int(read);
}

int ReadCommBlock1(unsigned char* buffer, int count, Commdev* c) { return ReadCommBlock(buffer, count, c); }

int ReadCommBlock2(unsigned char* buffer, int count, Commdev* c)
{
    if (!c || !PortValid(c) || !buffer || count <= 0) return 0;
    DWORD queued = QueuedBytes(c);
    DWORD want = DWORD(count) < queued ? DWORD(count) : queued;
    if (want == 0) return 0;
    return int(ReadQueued(c, buffer, want));
}

void SignalSynRead(Commdev* c)
{
    if (c && c->WatchMode == WatchSynchronous && c->hSIOComm) SetEvent(c->hSIOComm);
}

int VBGetComm(int, Commdev* c)
{
    if (!c) return 0;
    CurrentChannel = c;
    ClearPortError(c);
    SleepWhileRunning(c, c->SleepTime);
    int want = ReplyWant(c);
    unsigned char buffer[PortBufferSize];
    DWORD read = 0;
    // Only a reply that is there at once counts. The read starts only then,
    // so no read is left running into the buffer after the call returns.
    if (want > 0 && PortValid(c) && QueuedBytes(c) >= DWORD(want)) read = ReadQueued(c, buffer, DWORD(want));
    if (want > 0 && int(read) == want) {
        StoreReply(c, buffer, int(read));
        c->ErrorFlag = 0;
        return 1;
    }
    c->ErrorFlag = 1;
    return 0;
}

DWORD WINAPI CommWatchProc(LPVOID channel) { return SynchronousWatch(static_cast<Commdev*>(channel)); }
DWORD WINAPI CommWatchProc1(LPVOID channel) { return OverlappedWatch(static_cast<Commdev*>(channel), true); }
DWORD WINAPI CommWatchProc3(LPVOID channel) { return OverlappedWatch(static_cast<Commdev*>(channel), false); }

void ErrorHandler(const char* text, DWORD code)
{
    char message[256];
    std::snprintf(message, sizeof message, "%s%lu", text ? text : "", (unsigned long)code);
    ShowMessageBox(nullptr, message, "", MB_OK);
}
