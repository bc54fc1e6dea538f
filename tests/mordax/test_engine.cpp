// The serial driver without a port: the simulator exchange with the SerialSim
// stand-in, the send path's boxes, trace and debug log, and channel copies.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "commdev.h"
#include "globals.h"
#include "replywindow.h"
#include "serialsim.h"
#include "testsupport.h"

using namespace mordaxtest;
using testsupport::Boxes;
using testsupport::ClearBoxes;

namespace {

// A channel on the port "Sim" as a controller plug-in sets it up.
struct SimChannel {
    Commdev channel;
    // The channel is told this array holds 64 bytes unless a test narrows it; `guard` follows it
    // directly in the struct, so an overrun lands there and GuardIntact sees it.
    uint8_t buffer[64] = {};
    uint8_t guard[16];

    // Sets the channel up so that BuildCommString opens the simulator and starts a receive thread,
    // which sends ReplyMessage to `owner`; the guard is filled last so any later change to it can
    // only come from a write past `buffer`.
    explicit SimChannel(HWND owner)
    {
        std::strcpy(channel.PortPath, "Sim");
        channel.StartThread = 1;
        channel.SleepTime = 0;
        channel.ReplyMessage = WM_COMM_REPLY;
        channel.hOwner = owner;
        channel.SetReceiveBuffer(buffer, sizeof buffer);
        std::memset(guard, 0xA5, sizeof guard);
    }
    // Closing here stops the channel's thread before the next SimChannel in a loop opens the
    // simulator again.
    ~SimChannel() { CloseConnection(&channel); }
    bool GuardIntact() const
    {
        for (uint8_t b : guard)
            if (b != 0xA5) return false;
        return true;
    }
};

std::vector<uint8_t> ModbusRead(uint8_t station, uint16_t reg, uint16_t count)
{
    std::vector<uint8_t> f = {station, 3, uint8_t(reg >> 8), uint8_t(reg), uint8_t(count >> 8), uint8_t(count)};
    uint16_t crc = SimStandinCrc16(f.data(), int(f.size()));
    f.push_back(uint8_t(crc & 0xFF));
    f.push_back(uint8_t(crc >> 8));
    return f;
}

// Brings the simulator exchange back to idle after a test played the
// simulator by hand: the reply is completed and a simulator thread takes it.
void DrainSimState()
{
    if (CheckSimState() == 0) return;   // 1 becomes 2 here
    // SimulatorReply returns the state it found, so from 2 this completes the reply with length 0.
    SimulatorReply(0);                  // 2 becomes 3
    // A throwaway channel opened with StartThread supplies a simulator thread to take the
    // completed reply; the loop gives it up to 5000 ms to bring the state to 0.
    Commdev channel;
    std::strcpy(channel.PortPath, "Sim");
    channel.StartThread = 1;
    // ASSERT in a void function returns early, so a failed open leaves the state as it was and the
    // final check is skipped.
    ASSERT_EQ(OpenConnection(&channel, 0), 1);
    DWORD start = GetTickCount();
    while (CheckSimState() != 0 && GetTickCount() - start < 5000) Sleep(10);
    CloseConnection(&channel);
    ASSERT_EQ(CheckSimState(), 0);
}

class SimExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearBoxes();
        SimStandinSetResponder(nullptr, nullptr);
        ASSERT_TRUE(SimStandinStart());
    }
    void TearDown() override
    {
        SimStandinStop();
        SimStandinSetResponder(nullptr, nullptr);
    }
    ReplyWindow window;
};

}  // namespace

TEST_F(SimExchange, RequestIsAnsweredThroughTheWindowBeforeRQWait)
{
    SimChannel sim(window.hwnd());
    window.Watch(&sim.channel);
    // Cleared first so the check after the open shows the simulator leaves it false.
    CommConnected = false;
    unsigned long polls = nPolls;

    ASSERT_EQ(BuildCommString(0, window.hwnd(), &sim.channel), 1);
    EXPECT_FALSE(CommConnected) << "the simulator is no port";
    EXPECT_TRUE(sim.channel.IsOpen());
    EXPECT_NE(sim.channel.hThread, nullptr);

    SimStandinSetRegister(0x10, 0x1234);
    SimStandinSetRegister(0x11, 0xABCD);
    std::vector<uint8_t> request = ModbusRead(1, 0x10, 2);
    EXPECT_EQ(WriteToPort(request.data(), int(request.size()), 0, window.hwnd(), &sim.channel), 1);

    ASSERT_TRUE(window.PumpUntil([&] { return window.received.size() == 1; }));
    const Received& r = window.received[0];
    EXPECT_EQ(r.message, unsigned(WM_COMM_REPLY));
    // lParam is the reply length: station, function, byte count 4, four register bytes and two CRC
    // bytes make 9.
    EXPECT_EQ(r.wParam, 2u);
    EXPECT_EQ(r.lParam, 9);
    // False means the window's handler ran before the thread set RQWait.
    EXPECT_FALSE(r.rqWaitAlreadySet);
    // The expected reply carries both registers big-endian after the byte count, then a CRC over
    // these 7 bytes.
    std::vector<uint8_t> expected = {1, 3, 4, 0x12, 0x34, 0xAB, 0xCD};
    uint16_t crc = SimStandinCrc16(expected.data(), 7);
    expected.push_back(uint8_t(crc & 0xFF));
    expected.push_back(uint8_t(crc >> 8));
    EXPECT_EQ(r.bytes, expected);
    EXPECT_TRUE(window.WaitRQ()) << "RQWait follows the reply message";
    EXPECT_EQ(sim.channel.ReceivedLength, 9);
    EXPECT_EQ(sim.channel.DataReady, 1);
    EXPECT_EQ(sim.channel.SentLength, 8);
    EXPECT_EQ(nPolls, polls) << "sends to the simulator are not polls";

    // The exchange went back to idle: nothing waits for the simulator.
    EXPECT_EQ(CheckSimState(), 0);
    // Asked twice because reading state 1 moves it to 2; an idle 0 stays 0.
    EXPECT_EQ(CheckSimState(), 0);

    EXPECT_EQ(CloseConnection(&sim.channel), 1);
    EXPECT_FALSE(sim.channel.IsOpen());
    EXPECT_EQ(sim.channel.hThread, nullptr);
    EXPECT_TRUE(Boxes().empty());
}

namespace {
// Returns the context's int as the reply length unchanged, even when negative or above
// SimBufferSize, while writing at most SimBufferSize bytes of 0, 1, 2 and so on.
int Reply(const unsigned char*, int, unsigned char* reply, int, void* context)
{
    int n = *static_cast<int*>(context);
    for (int i = 0; i < n && i < SimBufferSize; ++i) reply[i] = uint8_t(i);
    return n;
}
}  // namespace

TEST_F(SimExchange, BadReplyLengthsAnnounceNothing)
{
    // A reply of length 0 is taken but not announced; one longer than the
    // exchange buffer or than the channel's buffer is refused.
    struct Case { int length; uint32_t bufferSize; };
    // Lengths 0, 250 and -3 go to a 64-byte buffer; 12 goes to a buffer narrowed to 8, so only the
    // channel's own limit refuses it.
    const Case cases[] = {{0, 64}, {250, 64}, {-3, 64}, {12, 8}};
    for (const Case& c : cases) {
        SimChannel sim(window.hwnd());
        sim.channel.SetReceiveBuffer(sim.buffer, c.bufferSize);
        int length = c.length;
        // The responder keeps a pointer to this loop-local `length`; it is only used while this
        // iteration's channel is open.
        SimStandinSetResponder(Reply, &length);
        ASSERT_EQ(BuildCommString(0, window.hwnd(), &sim.channel), 1);
        long before = SimStandinRequests();
        window.received.clear();
        uint8_t request[] = {1, 2, 3};
        ASSERT_EQ(WriteToPort(request, 3, 0, window.hwnd(), &sim.channel), 1);
        ASSERT_TRUE(window.PumpUntil([&] { return SimStandinRequests() > before; }));
        // The library's thread takes the reply within its 1000 ms wait.
        window.PumpUntil([&] { return CheckSimState() == 0; }, 3000);
        EXPECT_EQ(CheckSimState(), 0) << "length " << c.length;
        // A short pump lets a late message arrive before the window is checked for being empty.
        window.PumpUntil([] { return false; }, 100);
        EXPECT_TRUE(window.received.empty()) << "length " << c.length;
        EXPECT_EQ(WaitForSingleObject(window.rqWait(), 0), WAIT_TIMEOUT) << "length " << c.length;
        EXPECT_TRUE(sim.GuardIntact());
        // Bytes past a narrowed size must stay 0: for the case {12, 8}, buffer[8] to buffer[63]
        // are checked.
        if (c.bufferSize < sizeof sim.buffer) {
            for (size_t i = c.bufferSize; i < sizeof sim.buffer; ++i) EXPECT_EQ(sim.buffer[i], 0) << i;
        }
    }
}

TEST(SimState, CycleAsTheSimulatorSeesIt)
{
    // No simulator thread here: the test plays the simulator by hand.
    HANDLE simEvent = CreateEventA(nullptr, FALSE, FALSE, "SimEvent");
    // Both named events are auto-reset and start unsignalled; WriteToPort on "Sim" needs them, and
    // each zero-time wait below also resets the one it finds set.
    HANDLE trigger = CreateEventA(nullptr, FALSE, FALSE, "SimTrigger");
    Commdev channel;
    std::strcpy(channel.PortPath, "Sim");
    uint8_t request[] = {7, 8, 9};

    ASSERT_EQ(WriteToPort(request, 3, 0, nullptr, &channel), 1);
    EXPECT_EQ(SimDL, 3);
    EXPECT_EQ(std::memcmp(SimRDBuff, request, 3), 0);
    EXPECT_EQ(WaitForSingleObject(trigger, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(simEvent, 0), WAIT_OBJECT_0);
    // The first read of state 1 returns 1 and moves it to 2, which the next call returns.
    EXPECT_EQ(CheckSimState(), 1);
    EXPECT_EQ(CheckSimState(), 2);
    // SimulatorReply returns the state before the call and stores the length in SimDL only when it
    // finds 2; afterwards the state is 3.
    EXPECT_EQ(SimulatorReply(5), 2);
    EXPECT_EQ(SimDL, 5);
    EXPECT_EQ(SimulatorReply(6), 3) << "a second reply changes nothing";
    EXPECT_EQ(SimDL, 5);
    EXPECT_EQ(CheckSimState(), 3);

    // A new request sets 1 whatever the state; a reply before the request
    // was taken is refused.
    ASSERT_EQ(WriteToPort(request, 3, 0, nullptr, &channel), 1);
    EXPECT_EQ(SimulatorReply(4), 1);
    EXPECT_EQ(CheckSimState(), 1);
    EXPECT_EQ(WaitForSingleObject(trigger, 0), WAIT_OBJECT_0);

    // A request of 200 bytes or more: waiting, but nothing copied or signalled.
    std::vector<uint8_t> big(200, 0x77);
    // At 200 bytes the state still becomes 1, but SimDL and SimRDBuff keep the previous 3-byte
    // request and the trigger stays unsignalled.
    ASSERT_EQ(WriteToPort(big.data(), int(big.size()), 0, nullptr, &channel), 1);
    EXPECT_EQ(WaitForSingleObject(trigger, 0), WAIT_TIMEOUT);
    EXPECT_EQ(SimDL, 3);
    EXPECT_NE(SimRDBuff[0], 0x77);
    EXPECT_EQ(CheckSimState(), 1);

    // Without "SimTrigger" no request is handed over.
    CloseHandle(trigger);
    EXPECT_EQ(WriteToPort(request, 3, 0, nullptr, &channel), 0);
    // The 2 here is left from the read of state 1 just above.
    EXPECT_EQ(CheckSimState(), 2) << "state untouched by the refused send";
    CloseHandle(simEvent);
    // Brings the state from 2 through 3 back to 0, so later tests start from an idle exchange.
    DrainSimState();
}

TEST(SendPath, DebugLevelsAndTrace)
{
    HANDLE simEvent = CreateEventA(nullptr, FALSE, FALSE, "SimEvent");
    HANDLE trigger = CreateEventA(nullptr, FALSE, FALSE, "SimTrigger");
    Commdev channel;
    std::strcpy(channel.PortPath, "Sim");
    uint8_t request[] = {1, 0x2F, 0, 0xFF};

    ClearBoxes();
    channel.DebugLevel = 0;
    WriteToPort(request, 4, 0, nullptr, &channel);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(channel.SentFlag, 1);
    EXPECT_EQ(channel.SendMark, 1);
    EXPECT_EQ(channel.SentLength, 4);

    // Level 2 shows one box listing the bytes in lowercase hex; zero appears as a plain 0 without
    // the 0x prefix.
    channel.DebugLevel = 2;
    WriteToPort(request, 4, 0, nullptr, &channel);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Message");
    EXPECT_EQ(Boxes()[0].text, "Bytes Sent 4 0x1 0x2f 0 0xff ");

    // Level 3 goes to the debug log.
    ClearBoxes();
    ASSERT_NE(SetupDebug(&channel), nullptr);
    channel.DebugLevel = 3;
    WriteToPort(request, 4, 0, nullptr, &channel);
    PrintDebugLine(0, &channel);
    EXPECT_TRUE(Boxes().empty());
    std::string log = ReadText("wdebug.txt", true);
    // Month, day and four-digit year, the time and the TO, P and R counters, then the message, a
    // line holding one space and 50 dashes from PrintDebugLine.
    std::regex line(R"(^(\d\d)-(\d\d)-(\d{4}),\d\d:\d\d:\d\d TO:\d+  P:\d+ R:\d+  Bytes Sent 4 0x1 0x2f 0 0xff )"
                    "\n \n-{50}\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(log, m, line)) << log;
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(std::stoi(m[1]), now.wMonth) << "month first";
    EXPECT_EQ(std::stoi(m[3]), now.wYear);

    // Every send is traced.
    std::string trace = ReadText("Commdump.txt", true);
    EXPECT_NE(trace.find("Sending 4\n"), std::string::npos) << trace;

    // The log is closed by hand and its pointer cleared, so the channel no longer refers to the
    // closed file.
    fclose(channel.DebugLog);
    channel.DebugLog = nullptr;
    CloseHandle(trigger);
    CloseHandle(simEvent);
    DrainSimState();
}

TEST(SendPath, BadArgumentsAreRefused)
{
    Commdev channel;
    std::strcpy(channel.PortPath, "COM1");
    uint8_t request[] = {1};
    EXPECT_EQ(WriteToPort(nullptr, 1, 0, nullptr, &channel), 0);
    EXPECT_EQ(WriteToPort(request, -1, 0, nullptr, &channel), 0);
    EXPECT_EQ(WriteToPort(request, 1, 0, nullptr, nullptr), 0);
    // A COM path that was never opened is refused like the bad arguments; the block read and write
    // calls also return 0 on it.
    EXPECT_EQ(WriteToPort(request, 1, 0, nullptr, &channel), 0) << "channel not open";
    EXPECT_EQ(WriteCommBlock(0, request, 1, &channel), 0);
    uint8_t buffer[4];
    EXPECT_EQ(ReadCommBlock(buffer, 4, &channel), 0);
    EXPECT_EQ(ReadCommBlock2(buffer, 4, &channel), 0);
}

TEST(Open, MissingPortSaysSo)
{
    ClearBoxes();
    Commdev channel;
    std::strcpy(channel.PortPath, "COM77");
    channel.StartThread = 1;
    // A port that does not exist fails the open with one error box and leaves no thread.
    EXPECT_EQ(BuildCommString(0, nullptr, &channel), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Error in opening Port");
    EXPECT_EQ(Boxes()[0].caption, "Error");
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(channel.hThread, nullptr);

    ClearBoxes();
    channel.WatchMode = 5;
    EXPECT_EQ(OpenConnection(&channel, 0), 0);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST(Debug, ChannelWithoutLogDropsLines)
{
    ClearBoxes();
    Commdev channel;
    channel.DebugLevel = 3;
    // Level 3 with no log set up drops the text without a box, and a null channel is accepted the
    // same way.
    PrintDebug(0, "dropped", &channel);
    PrintDebugLine(0, &channel);
    PrintDebug(0, "dropped", nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST(Channel, CopyNeverTakesTheSourcesPort)
{
    ReplyWindow window;
    ASSERT_TRUE(SimStandinStart());
    SimChannel sim(window.hwnd());
    sim.channel.BaudCode = 3;
    sim.channel.DebugLevel = 4;
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &sim.channel), 1);

    {
        // A copy keeps settings such as BaudCode, DebugLevel and PortPath but starts with no port,
        // thread, thread id or log, so closing it leaves the source running.
        Commdev copy(sim.channel);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(copy.hThread, nullptr);
        EXPECT_EQ(copy.ThreadId, 0u);
        EXPECT_EQ(copy.hPort, INVALID_HANDLE_VALUE);
        EXPECT_EQ(copy.DebugLog, nullptr);
        EXPECT_EQ(copy.BaudCode, 3);
        EXPECT_EQ(copy.DebugLevel, 4);
        EXPECT_STREQ(copy.PortPath, "Sim");
        EXPECT_EQ(CloseConnection(&copy), 1);
    }
    Commdev assigned;
    assigned = sim.channel;
    EXPECT_FALSE(assigned.IsOpen());
    EXPECT_EQ(assigned.hThread, nullptr);

    // The source still runs and answers.
    EXPECT_TRUE(sim.channel.IsOpen());
    EXPECT_NE(sim.channel.hThread, nullptr);
    window.Watch(&sim.channel);
    std::vector<uint8_t> request = ModbusRead(1, 0, 1);
    // Set back to level 0 so the send raises no box.
    sim.channel.DebugLevel = 0;
    ASSERT_EQ(WriteToPort(request.data(), int(request.size()), 0, window.hwnd(), &sim.channel), 1);
    // One reply shows the source's thread still answers after the copy was closed and the
    // assignment made.
    EXPECT_TRUE(window.PumpUntil([&] { return window.Count(WM_COMM_REPLY) == 1; }));
    CloseConnection(&sim.channel);
    SimStandinStop();
}

TEST(Errors, ErrorHandlerBox)
{
    ClearBoxes();
    ErrorHandler("SetCommMask ", 87);
    ASSERT_EQ(Boxes().size(), 1u);
    // The prefix and the number are joined as given, and the box has an empty caption.
    EXPECT_EQ(Boxes()[0].text, "SetCommMask 87");
    EXPECT_EQ(Boxes()[0].caption, "");
}
