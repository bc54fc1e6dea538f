/*
 * Provides the request-test fakes. `FakeGroup` records every `ProcMsg` and `ChkMsg` call under its
 * mutex, and `Sent` and `Checked` filter that record. `FakeDevice` links a firmware and its group
 * both ways, builds the action chain and can queue one request per action in `DRq`. `ResetEngine`
 * returns the request-engine globals to their start values. `RapidPolling` runs the real request
 * thread with one-millisecond waits while a helper thread keeps setting the state to `RQSendFirst`
 * until `Stop`.
 */
#include "fakes.h"

#include <cstdio>

#include "globals.h"
#include "rqthread.h"

void FakeGroup::ProcMsg(HWND window, uint8_t id, uint8_t kind, uint16_t parm, CDvData* data)
{
    // `onProc` runs after the lock is released, so a callback can call `Calls()` without
    // deadlocking on the non-recursive mutex.
    GroupCall call{true, window, id, kind, parm, data};
    {
        std::lock_guard<std::mutex> lock(m);
        calls.push_back(call);
    }
    if (onProc) onProc(call);
}

void FakeGroup::ChkMsg(HWND window, uint8_t id, int32_t pos, uint16_t parm, CDvData* data)
{
    std::lock_guard<std::mutex> lock(m);
    // For a check call, the list position is stored in the `third` field.
    calls.push_back({false, window, id, pos, parm, data});
}

std::vector<GroupCall> FakeGroup::Calls()
{
    std::lock_guard<std::mutex> lock(m);
    // The copy is taken under the lock, so callers can iterate while the request thread keeps
    // recording.
    return calls;
}

std::vector<int> FakeGroup::Sent()
{
    std::vector<int> out;
    for (const GroupCall& c : Calls())
        if (c.proc && c.third == 0) out.push_back(c.messageId);
    return out;
}

std::vector<int> FakeGroup::Checked()
{
    std::vector<int> out;
    for (const GroupCall& c : Calls())
        if (!c.proc) out.push_back(c.third);
    return out;
}

FakeDevice::FakeDevice(int actions, bool withRequests)
{
    fw = new CDvFirmware("FW", nullptr, 0);
    group = new FakeGroup;
    // The group and the firmware are linked both ways: the group is given its owner, and the
    // firmware points to its group.
    group->SetOwn(fw);
    fw->CDvFwG = group;
    CDvAct* head = nullptr;
    // Each new action receives the previous one as its second argument. After the loop, `head` is
    // the last action made and becomes `ActList`. Action i = 2 has ids 0x102 and 0x202, and its
    // request has Parm1 1002.
    for (int i = 0; i < actions; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "A%d", i);
        head = new CDvAct(name, head, fw, uint16_t(0x100 + i), uint16_t(0x200 + i), 1);
        acts.push_back(head);
        if (withRequests)
            DRq.AddRequest(new WIOMsg(nullptr, group, 0x100 + i, 0x200 + i, head, uint16_t(1000 + i), nullptr));
    }
    fw->ActList = head;
}

FakeDevice::~FakeDevice() { delete fw; }

void ResetEngine()
{
    // The positions and timeouts go back to their starting values, and the state goes back to
    // idle.
    ReleaseRequests();
    DRq.DRQPos = 0;
    DRq.DRQReplyPos = 0;
    RQS.State = RQIdle;
    RQS.Pause = 300;
    RQS.hWnd = nullptr;
    EvTimerActive = false;
    UseEvTrigger = false;
    EvSuspend = false;
    SysStatDump = false;
    RQOutstanding = false;
    CalloutPending = false;
    CalloutRequest = TempReq{};
    IProcSleepTime = 500;
    RQTimeOutVal = 200;
    RQCalloutTimeOutVal = 200;
    ClearCommLeds();
    // The auto-reset event "RQWait" is made once and kept across resets.
    if (!RQWEvent) RQWEvent = CreateEventA(nullptr, FALSE, FALSE, "RQWait");
}

RapidPolling::RapidPolling(HWND host)
{
    // The short timeouts are set before `SetupRQThread` so the thread starts with them. The pause
    // is set to 0 after setup, whatever value setup leaves in it.
    RQTimeOutVal = 1;
    RQCalloutTimeOutVal = 1;
    IProcSleepTime = 1;
    SetupRQThread(host);
    RQS.Pause = 0;
    EvTimerActive = true;
    // The helper keeps forcing a new cycle and yields with `Sleep(0)` between writes.
    starter_ = std::thread([this] {
        while (polling_) {
            RQS.State = RQSendFirst;
            Sleep(0);
        }
    });
}

RapidPolling::~RapidPolling() { Stop(); }

bool RapidPolling::Stop()
{
    // The helper is stopped and joined first, so no new cycle is forced while the request thread
    // shuts down.
    polling_ = false;
    if (starter_.joinable()) starter_.join();
    return StopRQThread();
}
