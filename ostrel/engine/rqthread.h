// The request thread: walks the request list in poll cycles, hands each active
// request to its device's message group, waits for the reply on "RQWait",
// pauses and sends the next one; sends queued callouts; samples the capture
// tools; switches the two communication lamps; writes "DRQdump.txt".
//
// Replies come back to the host window as window messages; the host calls the
// handlers below on its UI thread. A channel stores the reply, sends the
// message (synchronously) and only then sets "RQWait".
//
// One engine lock guards the request list, the cursor and the objects the
// thread uses (requests, actions, firmware, groups, tools, lamps) against the
// UI thread. Whoever removes or destroys such objects while polling may run
// takes it (`EngineGuard`). It is held while a group's `ProcMsg`, the capture
// sampling and the lamp drawing run, and never across a wait, a sleep or a
// cross-thread SendMessage of the engine.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "ostrel_api.h"

class CDvAct;
class CDvDevice;
class CDvFwGrp;
class CDvData;

// Window messages between the communication side and the host window.
enum : UINT {
    WM_RQPOLLREPLY = WM_USER + 2,     // 1026: wParam 2, lParam byte count
    WM_RQCALLOUTREPLY = WM_USER + 3,  // 1027: wParam 2, lParam byte count
    WM_RQREADFAILED = WM_USER + 4,    // 1028: wParam 0, lParam 0
    WM_RQSTATUSTEXT = WM_USER + 5,    // 1029: lParam a zero-terminated text
};

// States of the request thread.
enum : uint16_t {
    RQIdle = 0,          // nothing to do until the host starts a cycle
    RQSendFirst = 1,     // send the request at the cursor as the first of a cycle
    RQWaitReply = 2,     // wait for the reply of a poll request
    RQReply = 3,         // a reply was handled: pause, then go on
    RQSendNext = 4,      // send the next request of the running cycle
    RQTimedOut = 5,      // the wait ran out
    RQCallout = 6,       // send the pending callout
    RQCallWait = 7,      // wait for the reply of the callout
};

// Wakes the request thread from its idle wait (nothing when it does not
// wait there). Setting a state other than RQIdle, or queuing a callout, does.
OSTREL_API void WakeRQThread();

// The request thread's state. An idle thread sleeps until it is set.
class RQStateCell {
public:
    uint16_t load() const { return value_.load(); }
    operator uint16_t() const { return value_.load(); }
    RQStateCell& operator=(uint16_t state)
    {
        value_.store(state);
        if (state != RQIdle) WakeRQThread();
        return *this;
    }

private:
    std::atomic<uint16_t> value_{RQIdle};
};

// Request-thread control. Both threads write the state; the last write wins.
struct RQThreadStruct {
    std::atomic<uint8_t> Run;       // 1 while the thread shall run
    RQStateCell State;              // RQIdle ... RQCallWait
    HWND hWnd;                      // host window, passed to every send step
    int32_t Pause;                  // ms slept in RQReply between two requests
};

// The one stored callout.
struct TempReq {
    HWND hWnd;            // window passed to the group's ProcMsg
    CDvDevice* Device;    // the action's device
    CDvAct* Action;
    int32_t Command;      // low byte is the message id
    CDvFwGrp* Group;      // sends and decodes the callout
    uint16_t Parm1;
    CDvData* Parm2;       // passed as the data object
};

enum { DrqBuffSize = 120 };

OSTREL_API extern RQThreadStruct RQS;
OSTREL_API extern TempReq CalloutRequest;
OSTREL_API extern char DrqBuff[DrqBuffSize];   // text for the next trace line
OSTREL_API extern HANDLE RQThread;
OSTREL_API extern bool RQFirst;
OSTREL_API extern std::atomic<bool> RQDone;
OSTREL_API extern std::atomic<bool> RQOutstanding;
OSTREL_API extern std::atomic<bool> CalloutPending;

// The engine lock (recursive on one thread).
OSTREL_API void LockEngine();
OSTREL_API void UnlockEngine();
class EngineGuard {
public:
    EngineGuard() { LockEngine(); }
    ~EngineGuard() { UnlockEngine(); }
    EngineGuard(const EngineGuard&) = delete;
    EngineGuard& operator=(const EngineGuard&) = delete;
};

// Starts the engine once for the host window (later calls do nothing).
OSTREL_API void SetupRQThread(HWND window);
// Stops the thread and waits for it (the host calls it when its frame goes
// away; never from DllMain). Sent messages are handled while waiting, so a
// thread blocked in a cross-thread call to this one still finishes. Returns
// true when no thread is left running. Afterwards SetupRQThread starts anew.
OSTREL_API bool StopRQThread(DWORD timeoutMs = 10000);

// How one pass of the thread waits and sleeps (injectable for tests).
class RQWaiter {
public:
    // Waits on "RQWait" at most `ms`; true when it was signalled (or the
    // thread is being stopped), false on time-out.
    virtual bool WaitReply(DWORD ms) = 0;
    virtual void Sleep(DWORD ms) = 0;
    // The idle pass: waits until WakeRQThread (or the stop); `ms` is the
    // longest wait of a waiter that cannot be woken.
    virtual void Idle(DWORD ms) { Sleep(ms); }
    virtual ~RQWaiter() = default;
};
// One pass of the thread's loop: reads the state and acts on it.
OSTREL_API void RQThreadStep(RQWaiter& io);

OSTREL_API void CalloutMessage(HWND window, CDvAct* action, int command);
OSTREL_API void ProcessRQMessage(HWND window);
OSTREL_API void ProcessRQMessageRem(HWND window);
OSTREL_API void ProcessCaptureData(HWND window, int dx, int dy);
OSTREL_API void DRQOnIOMessage(HWND window, bool deleteAnswered, long value, bool active);
OSTREL_API void ProcessCalloutReply(HWND window);
OSTREL_API void DRQTimeout(HWND window, long value, bool flag);
OSTREL_API void ProcessDRQReply(HWND window);
OSTREL_API void StartEventTimer();

// The communication lamps ("Comm In" index 0, "Comm Out" index 1). A lamp
// registers itself with the function that switches and draws it; it
// unregisters when it is destroyed, and a profile load clears both.
typedef void (*CommLedSwitch)(void* lamp, HWND window, int value);
OSTREL_API void RegisterCommLed(int index, void* lamp, CommLedSwitch switcher);
OSTREL_API void UnregisterCommLed(const void* lamp);
OSTREL_API void ClearCommLeds();
OSTREL_API void CommInLedSet(HWND window, int value);
OSTREL_API void CommOutLedSet(HWND window, int value);

// The capture sample counter (the number the next capture tool gets).
OSTREL_API extern unsigned long CaptureSampleCount;
