// The request thread: one pass at a time over a table of cases with the wait
// and sleep scripted, then the real thread against a window that gets the
// replies as window messages, and a stress run against list changes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "apptool.h"
#include "fakes.h"
#include "globals.h"
#include "rqthread.h"
#include "testsupport.h"

namespace {

// Never a real window: step tests hand it straight to the handlers and only compare it against the
// recorded calls.
const HWND HostWindow = HWND(0x4242);

// Waits and sleeps as the case scripts them; records what was asked.
class Script : public RQWaiter {
public:
    // Each wait and sleep is logged with its milliseconds. The index given to the script counts
    // calls from zero, and a wait with no script returns false, as if it timed out.
    std::function<bool(int)> onWait;    // result of wait number i (true: signalled)
    std::function<void(int)> onSleep;
    std::vector<DWORD> waits, sleeps;
    bool WaitReply(DWORD ms) override
    {
        int i = int(waits.size());
        waits.push_back(ms);
        return onWait ? onWait(i) : false;
    }
    void Sleep(DWORD ms) override
    {
        int i = int(sleeps.size());
        sleeps.push_back(ms);
        if (onSleep) onSleep(i);
    }
};

// The channel's order: the host handles the message, then "RQWait" is set.
bool PollReply()
{
    DRQOnIOMessage(HostWindow, false, 100000, EvTimerActive);
    SetEvent(RQWEvent);
    return true;
}

bool CalloutReply()
{
    ProcessCalloutReply(HostWindow);
    SetEvent(RQWEvent);
    return true;
}

// A capture tool that counts its samples.
class FakeCapture : public APToolMultiCap {
public:
    // Each NotifyAllSets count is stored, so a row can compare how many reports its run produced.
    std::vector<unsigned long> samples;
    int redraws = 0;
    FakeCapture() { ToolKind = CaptureToolKind; }
    void ConnectSet(APPOBJ*, short) override {}
    void NotifyAllSets(unsigned long count) override { samples.push_back(count); }
    void ReDraw(HWND, int, int, int, int, bool) override { ++redraws; }
};

// TearDown stops any running thread and frees tools still in APToolArray before resetting the
// engine.
class RQThreadTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override
    {
        StopRQThread();
        for (APPTool* t : APToolArray) delete t;
        APToolArray.clear();
        ResetEngine();
    }
};

// Silent: every wait times out. Answer: a wait is answered only while a request is outstanding.
// FailedRead: the first wait delivers a read failure through DRQTimeout.
enum Reply { Silent, Answer, FailedRead };

// One row of the step table: list size, start state and DRQPos, how the device answers, and how
// many steps to take. It also holds the positions expected to be sent and decoded, and the final
// state and cursor. An expectSamples of size_t(-1) skips the capture check.
struct StepCase {
    const char* name;
    int requests;
    uint16_t start;
    int cursor;
    Reply reply;
    int steps;                    // -1: run until the thread is idle again
    std::vector<int> expectSent;  // list positions sent, in order ({-2}: the whole list)
    std::vector<int> expectChecked;
    uint16_t expectState;
    int expectCursor;
    bool polling = true;          // EvTimerActive
    bool continuous = false;      // UseEvTrigger
    std::vector<int> inactive;
    bool calloutInPause = false;
    size_t expectSamples = size_t(-1);
    bool expectOutstanding = false;
};

// Reads the fake group's call log. Sends are ProcMsg calls with third 0 (a callout send uses 1)
// and carry Parm1, which is 1000 plus the position, so subtracting 1000 gives the position.
// Decodes are the other calls with a non-negative third; a callout decode carries -1.
std::vector<int> Positions(FakeGroup* g, bool proc)
{
    std::vector<int> out;
    for (const GroupCall& c : g->Calls()) {
        if (proc && c.proc && c.third == 0) out.push_back(c.parm - 1000);
        if (!proc && !c.proc && c.third >= 0) out.push_back(c.third);
    }
    return out;
}

}  // namespace

// Each row rebuilds the engine with a new device and capture tool and sets the start state, cursor
// and flags. It then takes the given number of steps, or steps until idle, capped at 10000. In
// "reply before time-out", four steps send 0, decode its answer and send 1, ending in RQWaitReply
// with DRQPos 2 and a request outstanding. In "time-out", three steps send 0 and give up, leaving
// the thread idle at DRQPos 1 with the request still outstanding.
TEST_F(RQThreadTest, EightStatesStepByStep)
{
    const StepCase cases[] = {
        {"idle", 3, RQIdle, 0, Silent, 1, {}, {}, RQIdle, 0},
        {"send", 3, RQSendFirst, 0, Silent, 1, {0}, {}, RQWaitReply, 1, true, false, {}, false, 1, true},
        {"reply before time-out", 3, RQSendFirst, 0, Answer, 4, {0, 1}, {0}, RQWaitReply, 2, true, false, {}, false, size_t(-1), true},
        {"time-out", 3, RQSendFirst, 0, Silent, 3, {0}, {}, RQIdle, 1, true, false, {}, false, 1, true},
        {"failed read (1028)", 3, RQSendFirst, 0, FailedRead, 4, {0}, {}, RQIdle, 1},
        {"pause", 3, RQReply, 2, Silent, 1, {}, {}, RQSendNext, 2},
        {"one request", 1, RQSendFirst, 0, Answer, -1, {0}, {0}, RQIdle, 0, true, false, {}, false, 1},
        {"wrap to idle", 2, RQSendFirst, 0, Answer, -1, {0, 1}, {0, 1}, RQIdle, 0, true, false, {}, false, 1},
        {"continuous", 3, RQSendFirst, 0, Answer, -1, {0, 1, 2}, {0, 1, 2}, RQIdle, 0, true, true, {}, false, 3},
        {"callout during pause", 3, RQReply, 1, Silent, 4, {}, {}, RQReply, 1, true, false, {}, true},
        {"inactive request", 3, RQSendFirst, 0, Silent, 3, {}, {}, RQIdle, 1, true, false, {0}},
        {"inactive in a cycle", 3, RQSendFirst, 0, Answer, -1, {0}, {0}, RQIdle, 2, true, false, {1}},
        {"300 requests", 300, RQSendFirst, 0, Answer, -1, {-2}, {-2}, RQIdle, 0},
        {"polling off", 3, RQSendFirst, 0, Answer, 1, {}, {}, RQIdle, 0, false},
        {"polling off, send next", 3, RQSendNext, 1, Answer, 1, {}, {}, RQIdle, 1, false},
        {"empty list", 0, RQSendFirst, 0, Silent, 3, {}, {}, RQIdle, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        FakeDevice dev(c.requests);
        for (int i : c.inactive) DRarray[i]->SetStatus(false);
        auto* capture = new FakeCapture;
        APToolArray.push_back(capture);
        RQS.hWnd = HostWindow;
        RQS.State = c.start;
        DRq.DRQPos = c.cursor;
        EvTimerActive = c.polling;
        UseEvTrigger = c.continuous;

        Script io;
        // A wait in RQCallWait answers the pending callout whatever the row says. With FailedRead
        // only the first wait brings the failure, and any later wait times out.
        io.onWait = [&](int i) {
            if (RQS.State == RQCallWait) return CalloutReply();
            // A device answers only what was sent.
            if (c.reply == Answer) return RQOutstanding ? PollReply() : false;
            if (c.reply == FailedRead && i == 0) {
                DRQTimeout(HostWindow, 0, false);
                SetEvent(RQWEvent);
                return true;
            }
            return false;
        };
        // The callout arrives while the thread sleeps in its pause, carrying the window 0x77 and
        // message id 0x1234 that the callout checks below look for.
        if (c.calloutInPause) io.onSleep = [&](int) { CalloutMessage(HWND(0x77), dev.acts[0], 0x1234); };

        if (c.steps >= 0) {
            for (int i = 0; i < c.steps; ++i) RQThreadStep(io);
        } else {
            int guard = 0;
            do {
                RQThreadStep(io);
            } while (RQS.State != RQIdle && ++guard < 10000);
        }

        std::vector<int> sent = Positions(dev.group, true), checked = Positions(dev.group, false);
        // {-2} stands for the whole list: with 300 requests, each position must be sent once, in
        // order, and decoded in the same order.
        if (c.expectSent == std::vector<int>{-2}) {
            ASSERT_EQ(sent.size(), size_t(c.requests)) << "every request once per cycle";
            for (int i = 0; i < c.requests; ++i) EXPECT_EQ(sent[i], i);
            EXPECT_EQ(checked, sent);
        } else {
            EXPECT_EQ(sent, c.expectSent);
            EXPECT_EQ(checked, c.expectChecked);
        }
        EXPECT_EQ(RQS.State, c.expectState);
        EXPECT_EQ(DRq.DRQPos, c.expectCursor);
        if (c.expectSamples != size_t(-1)) {
            EXPECT_EQ(capture->samples.size(), c.expectSamples);
        }
        EXPECT_EQ(bool(RQOutstanding), c.expectOutstanding);
        for (DWORD w : io.waits) EXPECT_EQ(w, 200u);
        // The callout goes out as a send with third 1 and 0x34, the low byte of its message id,
        // and is decoded with third -1. Afterwards nothing is left pending and the state is back
        // at RQReply with cursor 1.
        if (c.calloutInPause) {
            std::vector<GroupCall> calls = dev.group->Calls();
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_TRUE(calls[0].proc);
            EXPECT_EQ(calls[0].third, 1) << "a callout asks for the callout reply";
            EXPECT_EQ(calls[0].messageId, 0x34);
            EXPECT_EQ(calls[0].window, HWND(0x77));
            EXPECT_FALSE(calls[1].proc);
            EXPECT_EQ(calls[1].third, -1);
            EXPECT_FALSE(CalloutPending);
        }
        // A cycle's first send goes to the state's window with the low byte of 0x100 plus the
        // position as message id.
        if (c.start == RQSendFirst && c.requests > 0 && !sent.empty()) {
            const GroupCall first = dev.group->Calls().front();
            EXPECT_EQ(first.window, HostWindow);
            EXPECT_EQ(first.messageId, (0x100 + sent[0]) & 0xFF);
        }
        // The tool leaves APToolArray before it is freed, so TearDown cannot free it a second
        // time.
        APToolArray.clear();
        delete capture;
    }
}

// Two requests with no route to a group are added at positions 2 and 3, and both cursors start
// there. Two rounds of send and reply pass over them without any group call and wrap DRQPos back
// to 0. An empty callout record only moves the state to RQReply. A callout through an action
// without a group, or through no action, leaves nothing pending, and DReqDelete drops the request
// pointing at the local orphan before it goes out of scope.
TEST_F(RQThreadTest, BrokenChainsAreSkippedWithoutHarm)
{
    FakeDevice dev(2);
    CDvFirmware bare("Bare", nullptr, 0);               // a firmware without group
    CDvAct orphan("Orphan", nullptr, &bare, 5, 6, 1);
    DRq.AddRequest(new WIOMsg(nullptr, nullptr, 0, 0, nullptr, 1, nullptr));   // no action
    DRq.AddRequest(new WIOMsg(nullptr, nullptr, 0, 0, &orphan, 2, nullptr));   // no group
    EvTimerActive = true;
    RQS.hWnd = HostWindow;
    DRq.DRQPos = 2;
    DRq.DRQReplyPos = 2;
    for (int i = 0; i < 2; ++i) {
        ProcessRQMessage(HostWindow);
        DRQOnIOMessage(HostWindow, false, 0, true);
    }
    EXPECT_EQ(DRq.DRQPos, 0);
    EXPECT_TRUE(dev.group->Calls().empty());

    // A callout reply without a recorded group, and a callout without group.
    CalloutRequest = TempReq{};
    ProcessCalloutReply(HostWindow);
    EXPECT_EQ(RQS.State, RQReply);
    CalloutMessage(HostWindow, &orphan, 3);
    EXPECT_FALSE(CalloutPending);
    CalloutMessage(HostWindow, nullptr, 3);
    EXPECT_FALSE(CalloutPending);
    DReqDelete(&orphan);
}

// With the second argument true, the reply for position 1 is decoded through the group (message id
// 0x01, Parm1 1001) and the request is taken off the list. DRQPos therefore drops from 2 to 1 and
// still names 1002, and the test frees the removed request itself.
TEST_F(RQThreadTest, ReplyHandlersDecodeDeleteAndReport)
{
    FakeDevice dev(3);
    DRq.DRQPos = 2;
    DRq.DRQReplyPos = 1;
    WIOMsg* answered = DRarray[1];
    DRQOnIOMessage(HostWindow, true, 100000, true);
    EXPECT_EQ(RQS.State, RQReply);
    EXPECT_EQ(dev.group->Checked(), std::vector<int>{1});
    EXPECT_EQ(dev.group->Calls()[0].messageId, 0x01);
    EXPECT_EQ(dev.group->Calls()[0].parm, 1001);
    ASSERT_EQ(DRarray.size(), 2u) << "the answered request was taken off the list";
    EXPECT_EQ(DRq.DRQPos, 1) << "the cursor still names the next request (A2)";
    EXPECT_EQ(DRarray[DRq.DRQPos]->Parm1, 1002);
    delete answered;

    // A reply for a deactivated request is not decoded.
    DRq.DRQReplyPos = 0;
    DRarray[0]->SetStatus(false);
    DRQOnIOMessage(HostWindow, false, 0, true);
    EXPECT_EQ(dev.group->Checked().size(), 1u);

    // A negative cursor: the box, and nothing decoded.
    testsupport::ClearBoxes();
    DRq.DRQPos = -1;
    DRq.DRQReplyPos = 1;
    DRQOnIOMessage(HostWindow, false, 0, true);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Message Processing Error");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Error");
    EXPECT_EQ(dev.group->Checked().size(), 1u);

    // The alternative handler decodes through the request's own group.
    DRq.DRQPos = 0;
    ProcessDRQReply(HostWindow);
    EXPECT_EQ(dev.group->Checked(), (std::vector<int>{1, 1}));
}

// Five idle steps log the idle entry once. A time-out step logs RQTimeout and leads back to idle,
// which logs the entry a second time, making two in all.
TEST_F(RQThreadTest, IdleIsTracedOncePerEntry)
{
    SysStatDump = true;
    Script io;
    RQS.State = RQIdle;
    for (int i = 0; i < 5; ++i) RQThreadStep(io);
    RQS.State = RQTimedOut;
    RQThreadStep(io);
    for (int i = 0; i < 3; ++i) RQThreadStep(io);
    SysStatDump = false;
    std::string text = testsupport::ReadFileText("DRQdump.txt");
    size_t idles = 0;
    for (size_t at = text.find("DRQ State:Entering RQIdle"); at != std::string::npos;
         at = text.find("DRQ State:Entering RQIdle", at + 1))
        ++idles;
    EXPECT_EQ(idles, 2u) << text;
    EXPECT_NE(text.find("DRQ State:RQTimeout"), std::string::npos);
}

namespace {
// wParam of every WM_COMMAND the host window receives, in arrival order.
std::vector<WPARAM> g_commands;
LRESULT CALLBACK CommandProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COMMAND) g_commands.push_back(wp);
    return DefWindowProcA(w, m, wp, lp);
}
}  // namespace

// Environments 0, 1 and 2 are each tried with the host as hWndMain; together they send exactly the
// two commands 32795 and 32773, in that order. The saved main window and environment are put back
// before the window is destroyed.
TEST_F(RQThreadTest, StartEventTimerAsksTheHostToPoll)
{
    HWND host = testsupport::MakeTestWindow("host");
    g_commands.clear();
    SetWindowLongPtrA(host, GWLP_WNDPROC, LONG_PTR(CommandProc));
    HWND saved = hWndMain;
    uint16_t env = ZNEnvironment;
    hWndMain = host;
    for (uint16_t e : {0, 1, 2}) {
        ZNEnvironment = e;
        StartEventTimer();
    }
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{32795, 32773}));
    hWndMain = saved;
    ZNEnvironment = env;
    DestroyWindow(host);
}

namespace {

// The host's side: the canvas window hands the replies to the engine.
LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Each of the three reply messages goes to its engine handler and returns 0; anything else
    // goes to the default procedure.
    switch (m) {
    case WM_RQPOLLREPLY: DRQOnIOMessage(w, false, 100000, EvTimerActive); return 0;
    case WM_RQCALLOUTREPLY: ProcessCalloutReply(w); return 0;
    case WM_RQREADFAILED: DRQTimeout(w, 0, false); return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

HWND MakeHost()
{
    HWND host = testsupport::MakeTestWindow("rq host");
    SetWindowLongPtrA(host, GWLP_WNDPROC, LONG_PTR(HostProc));
    return host;
}

using testsupport::PumpUntil;

}  // namespace

// Each send starts a channel thread that sends the reply message to the host and then sets
// RQWEvent, the same order PollReply follows; a call with nonzero third is answered as a callout.
// With 3000 ms waits no reply runs out of time, so a full cycle decodes 0, 1, 2 and returns idle
// at cursor 0. A callout queued afterwards is then decoded as the fourth check, with third -1.
TEST_F(RQThreadTest, RealThreadPollsThroughTheHostWindow)
{
    HWND host = MakeHost();
    FakeDevice dev(3);
    std::vector<std::thread> channel;
    std::mutex channelLock;
    // The device's ProcMsg starts the exchange and returns; a receive thread
    // answers: message to the host first, then "RQWait".
    dev.group->onProc = [&](const GroupCall& call) {
        std::lock_guard<std::mutex> lock(channelLock);
        UINT message = call.third ? WM_RQCALLOUTREPLY : WM_RQPOLLREPLY;
        channel.emplace_back([host, message] {
            SendMessageA(host, message, 2, 8);
            SetEvent(RQWEvent);
        });
    };
    // Only the part of the shared dump file written after this point is examined.
    size_t traced = testsupport::ReadFileText("DRQdump.txt").size();
    SysStatDump = true;
    RQTimeOutVal = 3000;        // generous: no reply may run into it
    RQCalloutTimeOutVal = 3000;
    SetupRQThread(host);
    SetupRQThread(host);        // starting twice starts one thread
    RQS.Pause = 5;
    // An idle thread sleeps until it has something to do: the cycle and the
    // callout below start at once, however long its idle pause.
    IProcSleepTime = 600000;
    EvTimerActive = true;
    RQS.State = RQSendFirst;

    EXPECT_TRUE(PumpUntil([&] { return dev.group->Checked().size() == 3 && RQS.State == RQIdle; }));
    EXPECT_EQ(Positions(dev.group, true), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dev.group->Checked(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(DRq.DRQPos, 0);

    // A queued callout goes out before the next cycle and comes back as 1027.
    CalloutMessage(host, dev.acts[0], 0x0107);
    EXPECT_TRUE(PumpUntil([&] { return dev.group->Checked().size() == 4; }));
    EXPECT_EQ(dev.group->Calls().back().third, -1);

    EXPECT_TRUE(StopRQThread());
    EXPECT_TRUE(RQDone);
    EXPECT_EQ(RQThread, nullptr);
    // Channel threads are joined only after the request thread stops, and before the host window
    // they send to is destroyed.
    for (std::thread& t : channel) t.join();
    SysStatDump = false;
    std::string trace = testsupport::ReadFileText("DRQdump.txt").substr(traced);
    EXPECT_EQ(trace.find("RQTimeout"), std::string::npos) << "every wait ended by its reply";
    EXPECT_NE(trace.find("<-- Request Received CurPos: 2"), std::string::npos);
    // The owner is written in plain hexadecimal.
    char owner[40];
    std::snprintf(owner, sizeof owner, " Owner: %x", unsigned(reinterpret_cast<uintptr_t>(dev.acts[0]->CDvOwn)));
    EXPECT_NE(trace.find(owner), std::string::npos) << trace;
    EXPECT_EQ(trace.find(" Owner: 0x"), std::string::npos);
    DestroyWindow(host);
}

namespace {
// alive is cleared only after the lamp is unregistered or cleared; a switch that sees it cleared
// counts in g_deadLampDrawn, which must stay zero.
struct Lamp {
    std::atomic<int> alive{1};
    std::atomic<int> switched{0};
};
std::atomic<int> g_deadLampDrawn{0};
void SwitchLamp(void* lamp, HWND, int)
{
    auto* l = static_cast<Lamp*>(lamp);
    if (!l->alive) ++g_deadLampDrawn;
    ++l->switched;
}
}  // namespace

// Two hundred rounds with the thread polling continuously on 2 ms waits. Each round registers two
// new lamps and builds a device with 1 to 4 requests. It queues a callout every third round and
// deletes the head request when there is more than one. On odd rounds it also calls the reply and
// time-out handlers from this thread. The device and its requests go at the end of each round;
// every fifth round clears all lamps instead of unregistering the two, and the lamps are freed a
// millisecond later.
TEST_F(RQThreadTest, UiChangesWhilePollingRuns)
{
    HWND host = MakeHost();
    RQTimeOutVal = 2;
    RQCalloutTimeOutVal = 2;
    IProcSleepTime = 1;
    SetupRQThread(host);
    RQS.Pause = 0;
    EvTimerActive = true;
    UseEvTrigger = true;
    g_deadLampDrawn = 0;

    int lampSwitches = 0;
    for (int round = 0; round < 200; ++round) {
        auto* lampIn = new Lamp;
        auto* lampOut = new Lamp;
        RegisterCommLed(0, lampIn, SwitchLamp);
        RegisterCommLed(1, lampOut, SwitchLamp);
        {
            FakeDevice dev(1 + round % 4);
            if (round % 3 == 0) CalloutMessage(host, dev.acts[0], round);
            RQS.State = RQSendFirst;
            testsupport::PumpMessages(1);
            if (DRarray.size() > 1) {
                WIOMsg* r = DRarray[0];
                DRq.DeleteRequest(0);
                delete r;
            }
            if (round % 2) {
                DRQOnIOMessage(host, round % 4 == 1, 0, true);
                DRQTimeout(host, 0, false);
            }
        }   // the device goes with its actions, group and requests
        if (round % 5 == 0) ClearCommLeds();
        else {
            UnregisterCommLed(lampIn);
            UnregisterCommLed(lampOut);
        }
        lampIn->alive = 0;
        lampOut->alive = 0;
        lampSwitches += lampIn->switched + lampOut->switched;
        Sleep(1);
        delete lampIn;
        delete lampOut;
    }
    EXPECT_TRUE(StopRQThread());
    EXPECT_EQ(g_deadLampDrawn, 0);
    EXPECT_GT(lampSwitches, 0) << "the thread did switch the lamps";
    EXPECT_TRUE(DRarray.empty());
    DestroyWindow(host);
}

namespace {
HWND g_lampHost = nullptr;
HANDLE g_inLamp = nullptr;
std::atomic<int> g_lampMessages{0};
LRESULT CALLBACK LampHostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Counts the message ChattyLamp sends; the count only grows while this thread processes
    // messages.
    if (m == WM_USER + 100) {
        ++g_lampMessages;
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}
// A lamp whose drawing talks to the UI thread synchronously.
void ChattyLamp(void*, HWND, int)
{
    SetEvent(g_inLamp);
    // SendMessageA holds the drawing thread until the lamp host's thread handles the message.
    SendMessageA(g_lampHost, WM_USER + 100, 0, 0);
}
}  // namespace

// The request thread is stopped while blocked inside ChattyLamp. StopRQThread with a 20000 ms
// limit must still return true and leave RQThread null, and the message count shows the blocked
// message was handled. A second SetupRQThread then starts a new thread that reaches the lamp
// again.
TEST_F(RQThreadTest, StopFinishesAThreadThatWaitsOnTheStoppingThread)
{
    g_lampHost = testsupport::MakeTestWindow("lamp host");
    SetWindowLongPtrA(g_lampHost, GWLP_WNDPROC, LONG_PTR(LampHostProc));
    g_inLamp = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    int lamp = 0;
    RegisterCommLed(0, &lamp, ChattyLamp);
    EvTimerActive = true;
    SetupRQThread(g_lampHost);
    RQS.State = RQSendFirst;
    // The thread is now sending to this thread, which does not pump: a stop
    // that only waited would wait for a thread that waits for it.
    ASSERT_EQ(WaitForSingleObject(g_inLamp, 20000), WAIT_OBJECT_0);
    EXPECT_TRUE(StopRQThread(20000));
    EXPECT_GT(g_lampMessages.load(), 0);
    EXPECT_EQ(RQThread, nullptr);

    // Stopped, it starts again.
    g_lampMessages = 0;
    SetupRQThread(g_lampHost);
    ASSERT_NE(RQThread, nullptr);
    RQS.State = RQSendFirst;
    EXPECT_TRUE(PumpUntil([] { return g_lampMessages.load() > 0; }));
    EXPECT_TRUE(StopRQThread());
    ClearCommLeds();
    CloseHandle(g_inLamp);
    DestroyWindow(g_lampHost);
}
