// The channel trace "Commdump.txt", the debug log of a channel and the
// exchange with a serial simulator behind the port "Sim".
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "commdev.h"
#include "errors.h"
#include "globals.h"
#include "internal.h"
#include "record.h"
#include "win/scoped.h"

using namespace mordax;

// Holds a length for both directions: WriteToSimulator stores the request length here,
// SimulatorReply overwrites it with the reply length, and ReadFromSimulator copies that many bytes
// from SimTXBuff.
int SimDL = 0;
unsigned char SimRDBuff[SimBufferSize] = {};
unsigned char SimTXBuff[SimBufferSize] = {};

namespace {

// Null while the trace is closed or could not be opened; every access holds TraceLock, and Trace
// drops its line while this is null.
FILE* g_trace = nullptr;

win::CriticalSection& TraceLock()
{
    // Never destroyed: the channel table's objects close their channels
    // (and trace) while the library's statics are being destroyed.
    static win::CriticalSection* lock = new win::CriticalSection;
    return *lock;
}

// Simulator state: 0 idle, 1 request waiting, 2 taken, 3 reply ready.
volatile LONG g_simState = 0;

}  // namespace

namespace mordax {

void OpenTrace()
{
    win::Lock lock(TraceLock());
    if (!g_trace) g_trace = std::fopen("Commdump.txt", "w");
}

void CloseTrace()
{
    win::Lock lock(TraceLock());
    if (g_trace) std::fclose(g_trace);
    g_trace = nullptr;
}

// Each call writes one whole line and flushes, so the file is complete up to the last call.
void Trace(const char* format, ...)
{
    win::Lock lock(TraceLock());
    if (!g_trace) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_trace, format, args);
    va_end(args);
    std::fputc('\n', g_trace);
    std::fflush(g_trace);
}

void TraceCounters() { TraceCounters(nTimeouts, nPolls, nReplies); }

void TraceCounters(unsigned long timeouts, unsigned long polls, unsigned long replies)
{
    Trace("TO %luP:%luR:%lu", timeouts, polls, replies);
}

uint32_t CounterLow()
{
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    return counter.LowPart;
}

// With null bytes only the head is returned; head "Bytes Returned", stated 5 and count 2 give
// "Bytes Returned 5 " and then two hex fields, because stated and count are taken separately.
std::string ByteText(const char* head, int stated, const unsigned char* bytes, int count, bool padded)
{
    char piece[32];
    std::snprintf(piece, sizeof piece, "%s %d ", head, stated);
    std::string text = piece;
    for (int i = 0; bytes && i < count; ++i) {
        if (padded) std::snprintf(piece, sizeof piece, "%#02x ", unsigned(bytes[i]));
        else std::snprintf(piece, sizeof piece, "%#x ", unsigned(bytes[i]));
        text += piece;
    }
    return text;
}

// Prints ReceivedLength unchanged but clamps the dumped bytes to 0..capacity, so ReceivedLength
// 300 with capacity 256 prints 300 and dumps 256 bytes.
void DumpReply(Commdev* c)
{
    int count = c->ReceivedLength;
    if (count < 0) count = 0;
    if (uint32_t(count) > RxCapacity(c)) count = int(RxCapacity(c));
    Trace("%s", ByteText("Bytes Returned", c->ReceivedLength, c->RxBuffer, count, true).c_str());
}

// ---------------------------------------------------------------------------
// Simulator exchange, driver side.

bool IsSimulatorPath(const char* path) { return std::strcmp(path, "Sim") == 0; }

void ResetSimulator()
{
    g_simState = 0;
}

namespace {

// The state returns to idle before the length check, so a refused reply also ends the exchange; 0
// tells the caller nothing was read.
int ReadFromSimulator(unsigned char* buffer, int capacity, Commdev*)
{
    g_simState = 0;
    int count = SimDL;
    if (count < 0 || count > SimBufferSize || count > capacity) {
        Trace("Simulator reply refused: length %d", count);
        return 0;
    }
    std::memcpy(buffer, SimTXBuff, size_t(count));
    return count;
}

// Runs as the simulator's receive thread: it wakes on SimEvent or once a second, waits SleepTime,
// and takes a reply only when the state is 3.
DWORD WINAPI SimWatchProc(LPVOID arg)
{
    Commdev* c = static_cast<Commdev*>(arg);
    CurrentChannel = c;
    // Auto-reset; when StartSimThread has already created the event, this call opens that same
    // named event.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, "SimEvent");
    if (!event) {
        ThreadEventFailed();
        return 0;
    }
    unsigned char reply[SimBufferSize];
    while (c->Running) {
        // The one-second timeout lets a cleared Running end the loop even when no signal comes.
        WaitForSingleObject(event, 1000);
        if (!c->Running) break;
        SleepWhileRunning(c, c->SleepTime);
        if (!c->Running) break;
        if (g_simState != 3) continue;
        int capacity = int(RxCapacity(c));
        int count = ReadFromSimulator(reply, capacity, c);
        if (count == 0) continue;
        StoreReply(c, reply, count);
        AnnounceReply(c, count);
        SignalRQWait();
    }
    CloseHandle(event);
    return 0;
}

}  // namespace

// "SimEvent" exists from the open on, not only once the thread has got
// going: a request sent at once is not refused.
HANDLE g_simEventHeld = nullptr;

// The held event is created before the thread, so WriteToSimulator's OpenEventA finds it at once.
// Returns 1 in every case; a failed start shows only as Running cleared.
int StartSimThread(Commdev* c)
{
    if (!g_simEventHeld) g_simEventHeld = CreateEventA(nullptr, FALSE, FALSE, "SimEvent");
    if (!StartReceiveThread(c, SimWatchProc, THREAD_PRIORITY_NORMAL)) c->Running = 0;
    return 1;
}

void ReleaseSimEvent()
{
    if (g_simEventHeld) CloseHandle(g_simEventHeld);
    g_simEventHeld = nullptr;
}

void WakeSimThread() { SetNamedEvent("SimEvent"); }

// Returns 0 when SimEvent or SimTrigger cannot be opened, else 1; the request is copied and both
// events are set only for a length of 0 up to SimBufferSize - 1.
int WriteToSimulator(HWND, const unsigned char* data, int length, Commdev*)
{
    win::Handle simEvent(OpenEventA(EVENT_MODIFY_STATE, FALSE, "SimEvent"));
    win::Handle trigger(OpenEventA(EVENT_MODIFY_STATE, FALSE, "SimTrigger"));
    if (!simEvent || !trigger) return 0;
    g_simState = 1;
    if (length >= 0 && length < SimBufferSize) {
        std::memcpy(SimRDBuff, data, size_t(length));
        SimDL = length;
        SetEvent(simEvent.get());
        SetEvent(trigger.get());
    }
    return 1;
}

}  // namespace mordax

// Simulator side: atomically moves a waiting request (1) to taken (2) and returns 1; any other
// state is returned unchanged, for example 3 while a reply is still unread.
int CheckSimState()
{
    LONG found = InterlockedCompareExchange(&g_simState, 2, 1);
    return found == 1 ? 1 : int(found);
}

// Accepts a reply only in state 2 by recording its length and moving to 3, which SimWatchProc
// waits for, so the reply bytes must be in SimTXBuff first. Returns the state found, where 2 means
// accepted.
int SimulatorReply(int length)
{
    LONG found = g_simState;
    if (found == 2) {
        SimDL = length;
        InterlockedExchange(&g_simState, 3);
    }
    return int(found);
}

// ---------------------------------------------------------------------------
// Debug log.

FILE* SetupDebug(Commdev* c)
{
    // Any open log is closed first; mode "w" starts the file empty at each set-up.
    if (!c) return nullptr;
    if (c->DebugLog) std::fclose(c->DebugLog);
    TerminateText(DebugLogName);
    c->DebugLog = std::fopen(DebugLogName, "w");
    return c->DebugLog;
}

void PrintDebug(int, const char* text, Commdev* c)
{
    if (!c || !c->DebugLog) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Each entry starts with month-day-year, the time and the three counters; a null text is
    // written as empty.
    if (std::fprintf(c->DebugLog, "%02d-%02d-%04d,%02d:%02d:%02d TO:%lu  P:%lu R:%lu ", now.wMonth, now.wDay,
                     now.wYear, now.wHour, now.wMinute, now.wSecond, nTimeouts, nPolls, nReplies) < 0)
        ShowMessageBox(nullptr, "Error writing", "Message", MB_OK);
    if (std::fprintf(c->DebugLog, " %s \n", text ? text : "") < 0)
        ShowMessageBox(nullptr, "Error writing", "Message", MB_OK);
    std::fflush(c->DebugLog);
}

void PrintDebugLine(int, Commdev* c)
{
    if (!c || !c->DebugLog) return;
    if (std::fprintf(c->DebugLog, "%s\n", std::string(50, '-').c_str()) < 0)
        ShowMessageBox(nullptr, "Error writing", "Message", MB_OK);
    std::fflush(c->DebugLog);
}
