// A device model in miniature for the request tests: one firmware with a
// recording message group and a chain of actions, each with one request.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cdvact.h"
#include "firmware.h"
#include "wiomsg.h"

struct GroupCall {
    bool proc;         // ProcMsg (true) or ChkMsg (false)
    HWND window;
    int messageId;
    int third;         // reply kind for ProcMsg, list position for ChkMsg
    int parm;
    CDvData* data;
};

class FakeGroup : public CDvFwGrp {
public:
    std::vector<GroupCall> calls;
    std::mutex m;
    std::function<void(const GroupCall&)> onProc;   // runs inside ProcMsg

    void ProcMsg(HWND window, uint8_t id, uint8_t kind, uint16_t parm, CDvData* data) override;
    void ChkMsg(HWND window, uint8_t id, int32_t pos, uint16_t parm, CDvData* data) override;
    std::vector<GroupCall> Calls();
    std::vector<int> Sent();      // message ids of the poll sends (reply kind 0)
    std::vector<int> Checked();   // list positions of the decoded replies
};

// Firmware "FW" with `actions` actions "A0".."An-1"; action i has inbound id
// 0x100 + i, outbound id 0x200 + i, and one request with Parm1 = 1000 + i,
// added to the request list in order.
class FakeDevice {
public:
    explicit FakeDevice(int actions, bool withRequests = true);
    ~FakeDevice();
    CDvFirmware* fw;
    FakeGroup* group;
    std::vector<CDvAct*> acts;   // in request-list order
};

// Empties the request list and puts the engine's state back to its start.
void ResetEngine();

// The real request thread on `host`, waiting a millisecond at most, with a
// new cycle started again and again as fast as the thread takes them, until
// Stop (or the end of scope).
class RapidPolling {
public:
    explicit RapidPolling(HWND host);
    ~RapidPolling();
    RapidPolling(const RapidPolling&) = delete;
    RapidPolling& operator=(const RapidPolling&) = delete;
    // True when the thread has ended.
    bool Stop();

private:
    std::atomic<bool> polling_{true};
    std::thread starter_;
};
