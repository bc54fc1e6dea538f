// The controllers' requests through the serial driver over a real COM port:
// COM7 is one end of a socat pty pair, the controller stand-in (a libmodbus
// server) answers on the other end as stations 1 and 200. The test changes
// the stand-in's registers and reply mode through its control file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commdev.h"
#include "globals.h"
#include "replywindow.h"
#include "peercontrol.h"
#include "testsupport.h"
#include "zenmar_comm.h"
#include "zenmar_group.h"
#include "zenmar_regs.h"
#include "zenmardv.h"
#include "cdvdmap.h"
#include "commp.h"
#include "registry.h"
#include "record.h"

using mordaxtest::ReplyWindow;
using testsupport::Boxes;
using testsupport::ClearBoxes;

#ifndef ZENMAR_PORT
#define ZENMAR_PORT "COM7"
#endif

namespace {

using peer::Command;

struct Poll {
    UINT message = 0;       // 1026 reply, 1028 timeout, 0 nothing
    PollOutcome outcome;
};

class ControllerLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearBoxes();
        ASSERT_TRUE(peer::Ready()) << "the stand-in did not start (PTY_PEER)";
        ASSERT_TRUE(Command("mode normal"));
        std::strcpy(channel.PortPath, ZENMAR_PORT);
        channel.StartThread = 1;
        channel.WatchMode = WatchOverlapped;
        channel.ByteSize = 8;
        channel.BaudCode = 0;    // 9600
        channel.ParityCode = 2;  // none
        channel.WriteTimeoutConst = 100;
        channel.WriteTimeoutMult = 100;
        channel.ReplyMessage = WM_COMM_REPLY;
        ASSERT_EQ(BuildCommString(0, window.hwnd(), &channel), 1);
        window.Watch(&channel);
    }
    void TearDown() override
    {
        CloseConnection(&channel);
        EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    }

    // Sends the request in `d` the way the poll cycle does and runs the reply
    // step on what comes back.
    Poll Exchange(uint8_t kind)
    {
        Poll p;
        d.PollKind = kind;
        size_t before = window.received.size();
        if (SendRequest(&d, &channel, window.hwnd()) != 1) return p;
        if (!window.PumpUntil([&] { return window.received.size() > before; }, 10000)) return p;
        p.message = window.received.back().message;
        window.WaitRQ();
        if (p.message == WM_COMM_REPLY) {
            EXPECT_EQ(PreDecodeReply(window.hwnd(), &d, &channel), d.Data + 2);
            p.outcome = HandlePollReply(live, d, PendingReply, ReceivedLength(&channel), tally);
        }
        return p;
    }
    Poll PollKind(uint8_t kind, uint8_t station = 1)
    {
        RegisterRequest r;
        EXPECT_TRUE(PollRequest(kind, r));
        PrepareRequest(d, r, station);
        return Exchange(kind);
    }

    // One exchange of a device's message group as the engine runs it.
    bool PollKindOf(CDvZenmarFwGrp* group, uint8_t kind)
    {
        size_t before = window.received.size();
        group->ProcMsg(window.hwnd(), kind, 0, 0, nullptr);
        if (!window.PumpUntil([&] { return window.received.size() > before; }, 10000)) return false;
        window.WaitRQ();
        if (window.received.back().message != unsigned(WM_COMM_REPLY)) return false;
        unsigned long decoded = group->Tally.Data;
        group->ChkMsg(window.hwnd(), kind, 0, 0, nullptr);
        return group->Tally.Data == decoded + 1;
    }

    ReplyWindow window;
    Commdev channel;
    DataStruct d = {};
    ZenmarLive live;
    ReplyTally tally;
};

}  // namespace

#ifndef ZENMAR_AUTOSTART_CASE

TEST_F(ControllerLine, PollsFollowTheControllerAsItChanges)
{
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("pv 25"));
    ASSERT_TRUE(Command("sv 100"));

    unsigned long polls = nPolls;
    live.CommFlag = 1;
    Poll p = PollKind(PollRange);
    ASSERT_EQ(p.message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(p.outcome.Result.Check, ReplyCheck::Data) << ReplyCheckName(p.outcome.Result.Check);
    EXPECT_TRUE(p.outcome.Decoded);
    EXPECT_FLOAT_EQ(live.Span, 400.0f);
    EXPECT_EQ(live.CommFlag, 0);

    p = PollKind(PollPvSv);
    ASSERT_EQ(p.message, unsigned(WM_COMM_REPLY));
    EXPECT_TRUE(p.outcome.Decoded);
    EXPECT_EQ(d.PollKind, 0);
    EXPECT_EQ(d.Status, DataStruct::StatusData);
    EXPECT_FLOAT_EQ(live.PV, 25.0f);
    EXPECT_FLOAT_EQ(live.SV, 100.0f);
    EXPECT_EQ(nPolls, polls + 2);
    EXPECT_EQ(channel.ExpectedLength, 15);
    EXPECT_EQ(channel.RxBufferSize, 64u);

    // The controller changes: the next poll shows it.
    ASSERT_TRUE(Command("pv 80.4"));
    ASSERT_TRUE(Command("sv 120"));
    ASSERT_TRUE(PollKind(PollPvSv).outcome.Decoded);
    EXPECT_FLOAT_EQ(live.PV, 80.4f);
    EXPECT_FLOAT_EQ(live.SV, 120.0f);

    // The second controller on the line answers as itself.
    ASSERT_TRUE(Command("@200 pv 300"));
    p = PollKind(PollPvSv, 200);
    ASSERT_TRUE(p.outcome.Decoded);
    EXPECT_EQ(d.Station, 200);
    EXPECT_FLOAT_EQ(live.PV, 300.0f);
    ASSERT_TRUE(Command("pv 25"));
    ASSERT_TRUE(Command("sv 100"));
}

// The alarm and the output points, each pair read by its own poll: both of a
// pair follow the controller, whichever of the two is on.
TEST_F(ControllerLine, AlarmAndOutputPolls)
{
    struct Case {
        uint8_t kind;
        const char* first;    // the stand-in's names of the pair
        const char* second;
        int32_t ZenmarLive::*firstField;
        int32_t ZenmarLive::*secondField;
        int steps[2][2];      // the pair's settings, poll by poll
        const char* after;    // what puts the controller back at rest, if any
    };
    const Case cases[] = {
        {PollAlarms, "alarm1", "alarm2", &ZenmarLive::Alarm1, &ZenmarLive::Alarm2, {{1, 0}, {0, 1}}, "alarm2 0"},
        {PollOutputs, "out1", "out2", &ZenmarLive::Output1, &ZenmarLive::Output2, {{0, 1}, {1, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        for (const auto& step : c.steps) {
            ASSERT_TRUE(Command(std::string(c.first) + " " + std::to_string(step[0])));
            ASSERT_TRUE(Command(std::string(c.second) + " " + std::to_string(step[1])));
            ASSERT_TRUE(PollKind(c.kind).outcome.Decoded);
            EXPECT_EQ(live.*c.firstField, step[0]);
            EXPECT_EQ(live.*c.secondField, step[1]);
        }
        if (c.after) {
            ASSERT_TRUE(Command(c.after));
        }
    }
}

TEST_F(ControllerLine, WritesAreAcknowledgedWithEightBytesAndStayAligned)
{
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    live.RangeLow = 0.0f;
    live.RangeHigh = 400.0f;
    live.Span = 400.0f;
    live.DecimalPlaces = 1;
    live.Divisor = 10;

    // Each acknowledgement is read whole, so the next one lines up.
    PrepareWriteSetpoint(d, 1, 150.0f, live);
    Poll w = Exchange(0);
    ASSERT_EQ(w.message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(ReceivedLength(&channel), 8);
    EXPECT_EQ(w.outcome.Result.Check, ReplyCheck::Acknowledged) << ReplyCheckName(w.outcome.Result.Check);
    EXPECT_EQ(d.Status, DataStruct::StatusAck);

    PidValues pid;
    pid.P = 3.0f; pid.I = 20.0f; pid.D = 5.0f; pid.Hys = 0.8f; pid.Cool = 4.0f; pid.DeadBand = 0.5f; pid.ArW = 100.0f;
    PrepareWritePid(d, 1, pid, live);
    w = Exchange(0);
    ASSERT_EQ(w.message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(w.outcome.Result.Check, ReplyCheck::Acknowledged) << ReplyCheckName(w.outcome.Result.Check);

    live.Range.InputTypeCode = 22;
    live.Range.UnitCode = 1;
    std::strcpy(live.Range.LowText, "-5.5");
    std::strcpy(live.Range.HighText, "100.5");
    std::strcpy(live.Range.DecimalText, "1");
    PrepareWriteRange(d, 1, live);
    w = Exchange(0);
    ASSERT_EQ(w.message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(w.outcome.Result.Check, ReplyCheck::Acknowledged) << ReplyCheckName(w.outcome.Result.Check);
    EXPECT_EQ(tally.Acknowledged, 3u);

    // The controller holds what was written.
    ASSERT_TRUE(Command("dump"));
    EXPECT_NE(peer::Answers().find("station 1 holding SP 3750 PID 30 200 50 20 40 50 2500 range 22 1 -55 1005 1"),
              std::string::npos)
        << peer::Answers();
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("sv 100"));
    ASSERT_TRUE(Command("reg holding 5 25"));
    ASSERT_TRUE(Command("reg holding 6 240"));
    ASSERT_TRUE(Command("reg holding 7 60"));
    ASSERT_TRUE(Command("reg holding 8 10"));
    ASSERT_TRUE(Command("reg holding 9 50"));
    ASSERT_TRUE(Command("reg holding 10 0"));
    ASSERT_TRUE(Command("reg holding 11 5000"));
}

// A whole poll cycle asks for replies of 15, 7, 9 and 15 bytes in turn, with
// a write's 8-byte acknowledgement between cycles.
TEST_F(ControllerLine, WholePollCycleOfMixedReplyLengths)
{
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("alarm2 1"));
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (uint8_t kind : {PollPvSv, PollAlarms, PollOutputs, PollRange}) {
            Poll p = PollKind(kind);
            ASSERT_EQ(p.message, unsigned(WM_COMM_REPLY)) << int(kind);
            EXPECT_TRUE(p.outcome.Decoded) << int(kind);
        }
        PrepareWriteSetpoint(d, 1, 100.0f, live);
        EXPECT_EQ(Exchange(0).outcome.Result.Check, ReplyCheck::Acknowledged);
    }
    EXPECT_EQ(live.Alarm2, 1);
    ASSERT_TRUE(Command("alarm2 0"));
}

TEST_F(ControllerLine, HostileRepliesAreNeverDecodedAndTheLineRecovers)
{
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("pv 25"));
    ASSERT_TRUE(PollKind(PollRange).outcome.Decoded);
    struct Case {
        const char* mode;
        UINT message;         // what the driver announces
        ReplyCheck check;     // the verdict on an announced reply
    };
    // The driver announces a reply once the expected 15 bytes are in; a
    // shorter answer (an exception, a short frame) or none ends as a timeout.
    const Case cases[] = {
        {"mode badcrc", WM_COMM_REPLY, ReplyCheck::BadCrc},
        {"mode wrongstation", WM_COMM_REPLY, ReplyCheck::WrongStation},
        {"mode long", WM_COMM_REPLY, ReplyCheck::BadCrc},
        {"mode long 64", WM_COMM_REPLY, ReplyCheck::BadCrc},
        {"mode exception", WM_COMM_TIMEOUT, ReplyCheck::Empty},
        {"mode short", WM_COMM_TIMEOUT, ReplyCheck::Empty},
        {"mode silence", WM_COMM_TIMEOUT, ReplyCheck::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(Command(c.mode));
        live.PV = 42.0f;
        live.CommFlag = 1;
        Poll p = PollKind(PollPvSv);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.outcome.Result.Check, c.check) << ReplyCheckName(p.outcome.Result.Check);
        EXPECT_FALSE(p.outcome.Decoded);
        EXPECT_FLOAT_EQ(live.PV, 42.0f);
        EXPECT_EQ(live.CommFlag, 1);
        EXPECT_EQ(d.PollKind, PollPvSv) << "the poll is still awaited";

        // Back to a sound controller: the next poll is decoded (a rest of a
        // hostile reply may spoil one more, never decode wrongly).
        ASSERT_TRUE(Command("mode normal"));
        bool decoded = false;
        for (int attempt = 0; attempt < 3 && !decoded; ++attempt) {
            live.PV = 42.0f;
            Poll q = PollKind(PollPvSv);
            decoded = q.outcome.Decoded;
            EXPECT_FLOAT_EQ(live.PV, decoded ? 25.0f : 42.0f);
        }
        EXPECT_TRUE(decoded);
    }
    EXPECT_EQ(tally.Exceptions, 0u);
}

TEST_F(ControllerLine, DebugLevelTwoShowsTheReceivedBytes)
{
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("alarm1 0"));
    ASSERT_TRUE(Command("alarm2 1"));
    channel.DebugLevel = 2;
    Poll p = PollKind(PollAlarms);
    channel.DebugLevel = 0;
    ASSERT_TRUE(p.outcome.Decoded);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().caption, "Message");
    EXPECT_EQ(Boxes().back().text, "Bytes Returned 7 0x1 0x4 0x2 00 0x20 0xb8 0xe8 ");
    EXPECT_EQ(channel.SentFlag, 0);
    ClearBoxes();
    ASSERT_TRUE(Command("alarm2 0"));
}

TEST_F(ControllerLine, SendStepOfThePollCycle)
{
    ASSERT_TRUE(Command("alarm1 1"));
    unsigned long polls = nPolls;
    live.CommFlag = 0;
    // Without a channel nothing goes out, but the communication lamp lights.
    EXPECT_FALSE(SendPoll(live, &d, nullptr, window.hwnd(), PollPvSv, 0));
    EXPECT_EQ(live.CommFlag, 1);
    // The command actions' kinds are never sent.
    for (uint8_t kind : {0, 6, 9, 24, 29}) EXPECT_FALSE(SendPoll(live, &d, &channel, window.hwnd(), kind, 0));
    EXPECT_EQ(nPolls, polls);

    auto reply = [&](UINT expected) {
        size_t before = window.received.size();
        EXPECT_TRUE(window.PumpUntil([&] { return window.received.size() > before; }, 10000));
        if (window.received.size() <= before) return false;
        EXPECT_EQ(window.received.back().message, expected);
        window.WaitRQ();
        if (!PreDecodeReply(window.hwnd(), &d, &channel)) return false;
        return HandlePollReply(live, d, PendingReply, ReceivedLength(&channel), tally).Decoded;
    };
    live.Station = 1;
    ASSERT_TRUE(SendPoll(live, &d, &channel, window.hwnd(), PollAlarms, 0));
    EXPECT_EQ(d.PollKind, PollAlarms);
    EXPECT_EQ(channel.ReplyMessage, unsigned(WM_COMM_REPLY));
    EXPECT_TRUE(reply(WM_COMM_REPLY));
    EXPECT_EQ(live.Alarm1, 1);
    EXPECT_EQ(live.CommFlag, 0);

    // A callout's reply comes as 1027.
    ASSERT_TRUE(SendPoll(live, &d, &channel, window.hwnd(), PollAlarms, 1));
    EXPECT_EQ(channel.ReplyMessage, unsigned(WM_COMM_CALLOUT));
    EXPECT_TRUE(reply(WM_COMM_CALLOUT));

    // The device's station goes into the frame.
    ASSERT_TRUE(Command("@200 pv 123.4"));
    live.Station = 200;
    live.RangeLow = 0.0f;  // the stand-in's range: 0.0 to 400.0
    live.Span = 400.0f;
    ASSERT_TRUE(SendPoll(live, &d, &channel, window.hwnd(), PollPvSv, 0));
    EXPECT_TRUE(reply(WM_COMM_REPLY));
    EXPECT_FLOAT_EQ(live.PV, 123.4f);
    EXPECT_EQ(nPolls, polls + 3);
    ASSERT_TRUE(Command("alarm1 0"));
}

namespace {

// The device side of the message group, recording what it is asked to do.
class FakeDevice : public ZenmarDeviceLink {
public:
    Commdev* channel = nullptr;
    int lampDraws = 0, valueDraws = 0;
    ZenmarLive lastLamps;
    uint8_t map[Zenmar4MapSize + 2];
    std::vector<int> redrawn;

    FakeDevice() { std::memset(map, 0xCC, sizeof map); }
    Commdev* Channel() override { return channel; }
    void DrawLamps(const ZenmarLive& v) override
    {
        ++lampDraws;
        lastLamps = v;
    }
    void DrawValues(const ZenmarLive&) override { ++valueDraws; }
    uint8_t* MapBuffer(size_t& size) override
    {
        size = Zenmar4MapSize;
        return map;
    }
    void MapItemWritten(int index) override { redrawn.push_back(index); }
};

float MapFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

}  // namespace

TEST_F(ControllerLine, MessageGroupPollsDecodesAndFillsTheDataMap)
{
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("pv 37.6"));
    ASSERT_TRUE(Command("sv 120"));
    ASSERT_TRUE(Command("alarm2 1"));
    ASSERT_TRUE(Command("out1 1"));
    ASSERT_TRUE(Command("out2 0"));
    FakeDevice device;
    device.channel = &channel;
    CDvZenmarFwGrp group;
    group.Device = &device;
    group.Request = &d;
    group.Live.Station = 1;

    // One exchange as the engine runs it: ProcMsg on the send step, ChkMsg
    // with the awaited action's id when the reply message has come.
    auto exchange = [&](uint8_t kind) {
        size_t before = window.received.size();
        int lamps = device.lampDraws;
        group.ProcMsg(window.hwnd(), kind, 0, 0, nullptr);
        EXPECT_EQ(device.lampDraws, lamps + 1) << "the communication lamp lights on sending";
        EXPECT_EQ(device.lastLamps.CommFlag, 1);
        if (!window.PumpUntil([&] { return window.received.size() > before; }, 10000)) return false;
        window.WaitRQ();
        group.ChkMsg(window.hwnd(), kind, 0, 0, nullptr);
        return window.received.back().message == unsigned(WM_COMM_REPLY);
    };
    ASSERT_TRUE(exchange(PollRange));
    EXPECT_FLOAT_EQ(group.Live.Span, 400.0f);
    EXPECT_TRUE(device.redrawn.empty());

    ASSERT_TRUE(exchange(PollPvSv));
    EXPECT_EQ(device.valueDraws, 1);
    EXPECT_EQ(device.redrawn, (std::vector<int>{2, 3}));
    EXPECT_FLOAT_EQ(MapFloat(device.map + 4), 37.6f);
    EXPECT_FLOAT_EQ(MapFloat(device.map + 8), 120.0f);

    ASSERT_TRUE(exchange(PollAlarms));
    ASSERT_TRUE(exchange(PollOutputs));
    EXPECT_EQ(device.redrawn, (std::vector<int>{2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(device.map[12], 0);
    EXPECT_EQ(device.map[13], 1);
    EXPECT_EQ(device.map[0], 0x27);  // output 1: 10000
    EXPECT_EQ(device.map[1], 0x10);
    EXPECT_EQ(device.map[2], 0);
    EXPECT_EQ(device.map[3], 0);
    EXPECT_EQ(device.lastLamps.CommFlag, 0);
    EXPECT_EQ(device.lastLamps.Output1, 1);
    EXPECT_EQ(device.map[Zenmar4MapSize], 0xCC);
    EXPECT_EQ(group.Tally.Data, 4u);

    // A spoilt reply changes nothing of the map and keeps the lamp lit.
    ASSERT_TRUE(Command("next badcrc"));
    ASSERT_TRUE(Command("pv 50"));
    ASSERT_TRUE(exchange(PollPvSv));
    EXPECT_FLOAT_EQ(MapFloat(device.map + 4), 37.6f);
    EXPECT_EQ(group.Live.CommFlag, 1);
    EXPECT_EQ(group.Tally.Dropped, 1u);

    // Without a channel nothing is sent; the lamp still shows the attempt.
    device.channel = nullptr;
    unsigned long polls = nPolls;
    group.ProcMsg(window.hwnd(), PollPvSv, 0, 0, nullptr);
    EXPECT_EQ(nPolls, polls);
    EXPECT_EQ(device.lastLamps.CommFlag, 1);
    ASSERT_TRUE(Command("alarm2 0"));
    ASSERT_TRUE(Command("pv 25"));
    ASSERT_TRUE(Command("sv 100"));
}


// Which exchanges redraw the front panel's lamps: the Zenmar4 lights its
// communication lamp on sending and redraws after alarms and outputs; the
// Zenmar3 redraws them after an alarms reply only, so new outputs show at
// its next drawing of the lamps.
TEST_F(ControllerLine, PanelLampsRedrawnByEachModel)
{
    ASSERT_TRUE(Command("out1 1"));
    struct Case {
        const ModelDesc* model;
        uint8_t kind;
        int lampDraws;
    };
    const Case cases[] = {
        {&Zenmar4Model, PollPvSv, 1},    {&Zenmar4Model, PollAlarms, 2}, {&Zenmar4Model, PollOutputs, 2},
        {&Zenmar3Model, PollPvSv, 0},    {&Zenmar3Model, PollAlarms, 1}, {&Zenmar3Model, PollOutputs, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model == &Zenmar4Model ? "Zenmar4" : "Zenmar3") + " kind " +
                     std::to_string(c.kind));
        FakeDevice device;
        device.channel = &channel;
        CDvZenmarFwGrp group;
        group.Device = &device;
        group.Request = &d;
        group.Model = c.model;
        group.Live.Station = 1;
        ASSERT_TRUE(PollKindOf(&group, c.kind));
        EXPECT_EQ(device.lampDraws, c.lampDraws);
        if (c.model != &Zenmar3Model || c.kind != PollOutputs) continue;
        // The output was decoded all the same: the next alarms reply shows it.
        EXPECT_EQ(group.Live.Output1, 1);
        ASSERT_TRUE(PollKindOf(&group, PollAlarms));
        EXPECT_EQ(device.lampDraws, 1);
        EXPECT_EQ(device.lastLamps.Output1, 1);
        EXPECT_EQ(device.lastLamps.CommFlag, 0);
    }
    ASSERT_TRUE(Command("out1 0"));
}

#endif  // ZENMAR_AUTOSTART_CASE

#ifdef ZENMAR_AUTOSTART_CASE
// Built as a program of its own: a loaded device opens the port itself.

TEST_F(ControllerLine, LoadedDeviceWithAutoStartOpensTheChannelAndPolls)
{
    CloseConnection(&channel);  // the device opens COM7 itself
    ASSERT_TRUE(Command("range 3 0 0 4000 1"));
    ASSERT_TRUE(Command("pv 55.2"));
    CopyText(AppName, "zenmarline");
    ZNEnvironment = 1;
    const char* section = "zenmarline PortSetup";
    WritePrivateProfileStringA(section, "AutoStart", "1", "Kavrun.ini");
    WritePrivateProfileStringA(section, "CommPort", ZENMAR_PORT, "Kavrun.ini");
    WritePrivateProfileStringA(section, "Parity", "None", "Kavrun.ini");
    WritePrivateProfileStringA(section, "Baud", "9600", "Kavrun.ini");
    WritePrivateProfileStringA(section, "SleepTime", "0", "Kavrun.ini");
    WritePrivateProfileStringA(section, "PollTime", "1000", "Kavrun.ini");

    int index = FindDriver("Zenmar4.dll");
    if (index < 0) index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
    ASSERT_TRUE(LoadDriverDll(index));
    // A device record as a profile holds it.
    size_t before = array.size();
    ChildCreateTable.back()(int(ZenmarDv::Type), POINT{0, 0});
    ASSERT_EQ(array.size(), before + 1);
    auto* made = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(array.back()));
    array.pop_back();
    testsupport::TempDir dir;
    std::string path = dir.file("device.rec");
    HANDLE out = testsupport::OpenWrite(path);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    made->NSaveToFile(out, 0);
    CloseHandle(out);
    delete made;
    std::vector<uint8_t> saved = testsupport::ReadFileBytes(path);
    ASSERT_GE(saved.size(), 408u);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(saved.end() - 408, saved.end())));

    auto load = [&]() -> ZenmarDv* {
        HANDLE in = testsupport::OpenRead(path);
        if (in == INVALID_HANDLE_VALUE) return nullptr;
        size_t count = array.size();
        ChildLoadTable.back()(int(ZenmarDv::Type), in);
        CloseHandle(in);
        if (array.size() != count + 1) return nullptr;
        auto* dv = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(array.back()));
        array.pop_back();
        return dv;
    };
    ZenmarDv* first = load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->Settings, nullptr) << (Boxes().empty() ? "" : Boxes()[0].text);
    EXPECT_TRUE(first->Settings->IsOpen());
    EXPECT_EQ(first->Settings, cd[0]->Channel);
    EXPECT_STREQ(first->Settings->PortPath, ZENMAR_PORT);
    EXPECT_EQ(EvTimer, 1000);
    EXPECT_EQ(first->Settings->RxBufferSize, 64u);

    // The loaded device polls through its message group.
    first->HWnd = window.hwnd();
    first->Settings->hOwner = window.hwnd();
    window.Watch(first->Settings);
    CDvZenmarFwGrp* group = first->Group;
    ASSERT_TRUE(PollKindOf(group, PollRange));
    ASSERT_TRUE(PollKindOf(group, PollPvSv));
    EXPECT_FLOAT_EQ(group->Live.PV, 55.2f);
    float mapped;
    std::memcpy(&mapped, first->DataMap->Buffer + 4, 4);
    EXPECT_FLOAT_EQ(mapped, 55.2f);

    // A second device of the profile shares the open channel.
    ZenmarDv* second = load();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Settings, first->Settings);
    EXPECT_TRUE(first->Settings->IsOpen());
    ASSERT_TRUE(PollKindOf(group, PollPvSv));

    CloseConnection(first->Settings);
    delete second;
    delete first;
    WritePrivateProfileStringA(section, "AutoStart", "0", "Kavrun.ini");
    ClearBoxes();
}

#endif  // ZENMAR_AUTOSTART_CASE
