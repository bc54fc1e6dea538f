// The serial driver over real COM ports of the prefix: COM5 (and COM12) are
// one end of a socat pseudo-terminal pair, COM6 (and COM13) the other end,
// driven here through the serial API as the device's side of the line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include "commdev.h"
#include "globals.h"
#include "replywindow.h"
#include "testsupport.h"

using namespace mordaxtest;
using testsupport::Boxes;
using testsupport::ClearBoxes;

namespace {

// The device end of the line.
class Peer {
public:
    explicit Peer(const char* port)
    {
        std::string name = std::string("\\\\.\\") + port;
        h_ = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) return;
        DCB dcb = {};
        dcb.DCBlength = sizeof dcb;
        GetCommState(h_, &dcb);
        dcb.BaudRate = CBR_9600;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        SetCommState(h_, &dcb);
        Drain();   // also sets the time-outs
    }
    ~Peer()
    {
        if (ok()) CloseHandle(h_);
    }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

    bool Write(const std::vector<uint8_t>& bytes)
    {
        DWORD n = 0;
        return WriteFile(h_, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
    }
    // Reads until `count` bytes came or the line stayed quiet for `quietMs`.
    std::vector<uint8_t> Read(size_t count, DWORD quietMs = 1000)
    {
        COMMTIMEOUTS t = {};
        t.ReadIntervalTimeout = 50;
        t.ReadTotalTimeoutConstant = quietMs;
        t.WriteTotalTimeoutConstant = 200;   // a full line never blocks the peer for good
        SetCommTimeouts(h_, &t);
        std::vector<uint8_t> got;
        while (got.size() < count) {
            uint8_t buf[512];
            DWORD want = DWORD(std::min(count - got.size(), sizeof buf));
            DWORD n = 0;
            if (!ReadFile(h_, buf, want, &n, nullptr) || n == 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }
    void Drain()
    {
        PurgeComm(h_, PURGE_RXCLEAR | PURGE_TXCLEAR);
        Read(100000, 50);
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

struct PortChannel {
    Commdev channel;
    uint8_t buffer[16] = {};
    uint8_t guard[64];

    PortChannel(const char* port, HWND owner, int8_t mode = WatchOverlapped)
    {
        std::strcpy(channel.PortPath, port);
        channel.StartThread = 1;
        channel.SleepTime = 0;
        channel.WatchMode = mode;
        channel.ByteSize = 8;
        channel.BaudCode = 0;
        channel.ParityCode = 2;
        channel.WriteTimeoutConst = 100;
        channel.ReplyMessage = WM_COMM_REPLY;
        channel.SetReceiveBuffer(buffer, sizeof buffer);
        channel.hOwner = owner;
        std::memset(guard, 0x5A, sizeof guard);
    }
    ~PortChannel() { CloseConnection(&channel); }
    bool GuardIntact() const
    {
        for (uint8_t b : guard)
            if (b != 0x5A) return false;
        return true;
    }
};

class PortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearBoxes();
        ASSERT_TRUE(peer.ok()) << "COM6 is not linked: run through scripts/pty-port.sh";
    }
    void TearDown() override { EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text; }
    ReplyWindow window;
    Peer peer{"COM6"};
};

const std::vector<uint8_t> Request = {0x01, 0x03, 0x00, 0x10, 0x00, 0x02, 0xC5, 0xCE};
const std::vector<uint8_t> Answer = {0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD, 0x4C, 0x2B};

}  // namespace

TEST_F(PortTest, RequestOutAndReplyBackInOrder)
{
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    port.channel.BaudCode = 1;
    port.channel.ParityCode = 1;
    CommConnected = false;
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    EXPECT_TRUE(CommConnected);
    EXPECT_NE(port.channel.hThread, nullptr);
    EXPECT_EQ(port.channel.hOwner, window.hwnd());

    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port.channel.hPort, &dcb));
    // (A pseudo-terminal keeps no parity setting, so the parity cannot be
    // read back here.)
    EXPECT_EQ(dcb.BaudRate, DWORD(CBR_19200));
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);

    unsigned long polls = nPolls, replies = nReplies, timeouts = nTimeouts;
    port.channel.ExpectedLength = int(Answer.size());
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    EXPECT_EQ(nPolls, polls + 1);
    EXPECT_EQ(peer.Read(Request.size() + 1, 300), Request) << "byte for byte, nothing more";

    ASSERT_TRUE(peer.Write(Answer));
    ASSERT_TRUE(window.PumpUntil([&] { return window.received.size() == 1; }));
    const Received& r = window.received[0];
    EXPECT_EQ(r.message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(r.wParam, 2u);
    EXPECT_EQ(r.lParam, LPARAM(Answer.size()));
    EXPECT_EQ(r.bytes, Answer);
    EXPECT_FALSE(r.rqWaitAlreadySet) << "the window hears of the reply first";
    EXPECT_TRUE(window.WaitRQ());
    EXPECT_EQ(nReplies, replies + 1);
    EXPECT_EQ(nTimeouts, timeouts);
    EXPECT_EQ(port.channel.ReceivedLength, int(Answer.size()));
    EXPECT_EQ(port.channel.DataReady, 1);

    std::string trace = ReadText("Commdump.txt", true);
    EXPECT_NE(trace.find("Hi Res Timer Frequency Low"), std::string::npos);
    EXPECT_NE(trace.find("Read Message "), std::string::npos);
    EXPECT_NE(trace.find(" nLength:9\n"), std::string::npos);
    EXPECT_NE(trace.find("Bytes Returned 9 0x1 0x3 0x4 0x12 0x34 0xab 0xcd 0x4c 0x2b \n"), std::string::npos)
        << trace;

    // Closing ends the thread and leaves CommConnected as it was.
    EXPECT_EQ(CloseConnection(&port.channel), 1);
    EXPECT_FALSE(port.channel.IsOpen());
    EXPECT_EQ(port.channel.hThread, nullptr);
    EXPECT_EQ(port.channel.hPort, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CommConnected);
}

TEST_F(PortTest, SilentPeerTimesOut)
{
    PortChannel port("COM5", window.hwnd());
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    // Nothing outstanding: a quiet line counts nothing.
    window.PumpUntil([] { return false; }, 800);
    EXPECT_TRUE(window.received.empty());

    unsigned long replies = nReplies, timeouts = nTimeouts;
    port.channel.ExpectedLength = 9;
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
    EXPECT_EQ(window.received[0].message, unsigned(WM_COMM_TIMEOUT));
    EXPECT_EQ(window.received[0].wParam, 0u);
    EXPECT_EQ(window.received[0].lParam, 0);
    EXPECT_FALSE(window.received[0].rqWaitAlreadySet);
    EXPECT_TRUE(window.WaitRQ());
    EXPECT_EQ(nTimeouts, timeouts + 1);
    EXPECT_EQ(nReplies, replies);

    // A reply shorter than expected is no reply either.
    window.received.clear();
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    ASSERT_TRUE(peer.Write({1, 3, 4}));
    ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
    EXPECT_EQ(window.received[0].message, unsigned(WM_COMM_TIMEOUT));
    EXPECT_EQ(nTimeouts, timeouts + 2);
    window.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(window.received.size(), 1u) << "one time-out per request";
    std::string trace = ReadText("Commdump.txt", true);
    EXPECT_NE(trace.find("Timeout "), std::string::npos);
    EXPECT_NE(trace.find(" CbInQ:"), std::string::npos);
}

TEST_F(PortTest, ReplySplitAcrossReads)
{
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = int(Answer.size());
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    peer.Write(std::vector<uint8_t>(Answer.begin(), Answer.begin() + 4));
    Sleep(120);
    peer.Write(std::vector<uint8_t>(Answer.begin() + 4, Answer.end()));
    ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
    EXPECT_EQ(window.received[0].message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(window.received[0].bytes, Answer);
}

TEST_F(PortTest, OverlongGarbageStaysInItsBuffer)
{
    // The device plug-in's buffer holds 16 bytes; the peer floods the line
    // and the request asks for more than the buffer can take.
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = 100;
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    ASSERT_TRUE(peer.Write(std::vector<uint8_t>(3000, 0xEE)));
    ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
    EXPECT_EQ(window.received[0].message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(window.received[0].lParam, 16);
    EXPECT_EQ(port.channel.ReceivedLength, 16);
    EXPECT_TRUE(port.GuardIntact());
    // The rest of the flood is dropped, not taken as the next reply.
    window.PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(port.GuardIntact());
}

TEST_F(PortTest, CloseWhileThePeerIsStillWriting)
{
    // The peer keeps answering while the window's thread (slow to handle each
    // reply) closes the channel: no deadlock against the thread's
    // SendMessage, and the thread has ended before the port is closed.
    PortChannel port("COM5", window.hwnd());
    window.SetHandlerDelay(20);
    port.channel.ExpectedLength = 8;
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::vector<uint8_t> chunk(64, 0x11);
        while (!stop) {
            WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel);
            peer.Write(chunk);
            Sleep(2);
        }
    });
    window.PumpUntil([&] { return window.Count(WM_COMM_REPLY) >= 3; }, 3000);
    EXPECT_GE(window.Count(WM_COMM_REPLY), 3);
    // The last answers may still be on their way to the window.
    stop = true;
    writer.join();
    EXPECT_EQ(CloseConnection(&port.channel), 1);
    EXPECT_EQ(port.channel.hThread, nullptr);
    EXPECT_FALSE(port.channel.IsOpen());
    size_t seen = window.received.size();
    window.PumpUntil([] { return false; }, 200);
    EXPECT_EQ(window.received.size(), seen) << "nothing arrives after the close";
    EXPECT_TRUE(port.GuardIntact());

    // The port can be opened again at once.
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    EXPECT_EQ(CloseConnection(&port.channel), 1);
}

TEST_F(PortTest, ReopeningAnOpenChannelKeepsOneThread)
{
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = int(Answer.size());
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    ASSERT_TRUE(peer.Write(Answer));
    window.PumpUntil([&] { return !window.received.empty(); });
    window.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(window.Count(WM_COMM_REPLY), 1);
}

TEST_F(PortTest, LineMode)
{
    PortChannel port("COM5", window.hwnd(), WatchLines);
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    EXPECT_EQ(peer.Read(Request.size(), 1000), Request);

    ASSERT_TRUE(peer.Write({'a', 'b', 'c', 13}));
    ASSERT_TRUE(window.PumpUntil([&] { return window.received.size() == 1; }));
    EXPECT_EQ(window.received[0].lParam, 4) << "carriage return included";
    EXPECT_EQ(window.received[0].bytes, Frame({'a', 'b', 'c', 13}));
    EXPECT_TRUE(window.WaitRQ());

    // A line longer than the line buffer is dropped whole; so is one longer
    // than the channel's buffer. The next line comes through.
    std::vector<uint8_t> longLine(150, 'x');
    longLine.push_back(13);
    ASSERT_TRUE(peer.Write(longLine));
    Sleep(100);
    std::vector<uint8_t> wide(20, 'y');
    wide.push_back(13);
    ASSERT_TRUE(peer.Write(wide));
    Sleep(100);
    ASSERT_TRUE(peer.Write({'o', 'k', 13}));
    ASSERT_TRUE(window.PumpUntil([&] { return window.received.size() == 2; }));
    EXPECT_EQ(window.received[1].bytes, Frame({'o', 'k', 13}));
    EXPECT_TRUE(port.GuardIntact());
}

TEST_F(PortTest, SynchronousMode)
{
    PortChannel port("COM5", window.hwnd(), WatchSynchronous);
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    EXPECT_EQ(peer.Read(Request.size(), 1000), Request);
    ASSERT_TRUE(peer.Write(Answer));
    ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }, 8000));
    EXPECT_EQ(window.received[0].message, unsigned(WM_COMM_REPLY));
    EXPECT_EQ(window.received[0].bytes, Answer);
    EXPECT_TRUE(window.WaitRQ());
}

TEST_F(PortTest, BaudCodes)
{
    struct Case { uint8_t code; DWORD baud; };
    const Case cases[] = {{0, 9600}, {2, 38400}, {3, 57600}, {4, 2400}, {9, 2400}};
    for (const Case& c : cases) {
        PortChannel port("COM5", window.hwnd());
        port.channel.StartThread = 0;
        port.channel.BaudCode = c.code;
        ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
        EXPECT_EQ(port.channel.hThread, nullptr) << "start-thread flag 0";
        DCB dcb = {};
        dcb.DCBlength = sizeof dcb;
        ASSERT_TRUE(GetCommState(port.channel.hPort, &dcb));
        EXPECT_EQ(dcb.BaudRate, c.baud) << "code " << int(c.code) << " (unknown codes keep the speed)";
    }
}

TEST_F(PortTest, PortsAboveCom9)
{
    Peer distant("COM13");
    ASSERT_TRUE(distant.ok());
    for (const char* path : {"COM12", "com12", "\\\\.\\COM12"}) {
        PortChannel port(path, window.hwnd());
        ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1) << path;
        EXPECT_STREQ(port.channel.PortPath, path) << "the path stays as written";
        ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
        EXPECT_EQ(distant.Read(Request.size(), 1000), Request) << path;
    }
}

TEST_F(PortTest, BackToBackRequestsEachGetTheirFullWait)
{
    // The second request goes out right after the first reply, while the
    // thread may still be in the pass the end of the first send started; its
    // answer, a little late, must still count as a reply.
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    port.channel.ExpectedLength = int(Answer.size());
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    for (int round = 0; round < 3; ++round) {
        window.received.clear();
        ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
        EXPECT_EQ(peer.Read(Request.size(), 1000), Request);
        window.PumpUntil([] { return false; }, 300);
        ASSERT_TRUE(peer.Write(Answer));
        ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
        EXPECT_EQ(window.received[0].message, unsigned(WM_COMM_REPLY)) << "round " << round;
        EXPECT_TRUE(window.WaitRQ());
    }
}

TEST_F(PortTest, CallersWithoutAReceiveThread)
{
    PortChannel port("COM5", window.hwnd());
    port.channel.StartThread = 0;
    port.channel.ExpectedLength = 5;
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    EXPECT_EQ(port.channel.hThread, nullptr);

    // Nothing there yet: the one-shot read fails.
    EXPECT_EQ(VBGetComm(0, &port.channel), 0);
    EXPECT_EQ(port.channel.ErrorFlag, 1);

    ASSERT_TRUE(peer.Write({1, 2, 3, 4, 5, 6, 7}));
    window.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(VBGetComm(0, &port.channel), 1);
    EXPECT_EQ(port.channel.ErrorFlag, 0);
    EXPECT_EQ(port.channel.ReceivedLength, 5);
    EXPECT_EQ(port.channel.DataReady, 1);
    EXPECT_EQ(std::vector<uint8_t>(port.buffer, port.buffer + 5), Frame({1, 2, 3, 4, 5}));

    // A synchronous read takes at most what is queued.
    uint8_t rest[8] = {};
    EXPECT_EQ(ReadCommBlock2(rest, sizeof rest, &port.channel), 2);
    EXPECT_EQ(rest[0], 6);
    EXPECT_EQ(rest[1], 7);
    EXPECT_EQ(ReadCommBlock2(rest, sizeof rest, &port.channel), 0);

    // An overlapped read of a count.
    ASSERT_TRUE(peer.Write({9, 8, 7}));
    window.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(ReadCommBlock(rest, 3, &port.channel), 3);
    EXPECT_EQ(rest[0], 9);
    EXPECT_EQ(ReadCommBlock1(rest, 0, &port.channel), 0);

    // Closing at debug level 2 says so.
    port.channel.DebugLevel = 2;
    EXPECT_EQ(CloseConnection(&port.channel), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Connection is closed");
    port.channel.DebugLevel = 0;
    testsupport::ClearBoxes();
}

TEST_F(PortTest, EveryUnansweredRequestCountsOneTimeOut)
{
    // A silent peer; requests go out closer together than the reply wait and
    // farther apart. A pseudo-terminal reports no port events, so the wait
    // for the answer is a read in the kernel.
    PortChannel port("COM5", window.hwnd());
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = 9;
    unsigned long polls = nPolls, replies = nReplies, timeouts = nTimeouts;
    const DWORD gaps[] = {250, 100, 700, 300, 600};
    for (DWORD gap : gaps) {
        ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
        window.PumpUntil([] { return false; }, gap);
    }
    window.PumpUntil([&] { return nTimeouts >= timeouts + 5; }, 3000);
    window.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(nTimeouts, timeouts + 5) << "one for each request, none twice";
    EXPECT_EQ(nPolls, polls + 5);
    EXPECT_EQ(nReplies, replies);
}

TEST_F(PortTest, LateOrShortRepliesAreNeverTheNextAnswer)
{
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = int(Answer.size());
    unsigned long replies = nReplies, timeouts = nTimeouts;
    auto send = [&] {
        ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
        EXPECT_EQ(peer.Read(Request.size(), 1000), Request);
    };

    // An exception reply, shorter than expected, then the next request while
    // the first still waits: the next answer comes through alone.
    send();
    ASSERT_TRUE(peer.Write({0x01, 0x83, 0x02, 0xC0, 0xF1}));
    window.PumpUntil([] { return false; }, 150);
    send();
    ASSERT_TRUE(peer.Write(Answer));
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(WM_COMM_REPLY) == 1; }));
    EXPECT_EQ(window.received.back().bytes, Answer);
    EXPECT_EQ(nReplies, replies + 1);
    EXPECT_EQ(nTimeouts, timeouts + 1);

    // An answer that comes after its request timed out is not taken for the
    // answer to the request after it.
    window.received.clear();
    send();
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(WM_COMM_TIMEOUT) == 1; }));
    ASSERT_TRUE(peer.Write(Answer));
    window.PumpUntil([] { return false; }, 100);
    send();
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(WM_COMM_TIMEOUT) == 2; }));
    EXPECT_EQ(window.Count(WM_COMM_REPLY), 0);
    EXPECT_EQ(nReplies, replies + 1);
    EXPECT_EQ(nTimeouts, timeouts + 3);
}

namespace {
// Kernel handles of this process, each asked for its flags (the count call
// is not implemented everywhere).
int HandleCount()
{
    int count = 0, misses = 0;
    for (ULONG_PTR h = 4; misses < 2048 && h < 0x100000; h += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) {
            ++count;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return count;
}
}  // namespace

TEST_F(PortTest, PollCyclesLeaveTheHandleCountAsItWas)
{
    size_t traced = ReadText("Commdump.txt", true).size();
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = int(Answer.size());
    auto cycle = [&](bool answer) {
        window.received.clear();
        ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
        EXPECT_EQ(peer.Read(Request.size(), 1000), Request);
        if (answer) {
            ASSERT_TRUE(peer.Write(Answer));
        }
        ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
        EXPECT_TRUE(window.WaitRQ());
    };
    cycle(true);
    cycle(false);
    int before = HandleCount();
    for (int i = 0; i < 4; ++i) cycle(i % 2 == 0);
    EXPECT_EQ(HandleCount(), before);

    // A pseudo-terminal gives port events only now and then: once an event
    // wait has ended empty, the thread waits on reads and never asks again
    // (each event wait there costs memory for good).
    window.PumpUntil([] { return false; }, 500);
    std::string trace = ReadText("Commdump.txt", true).substr(traced);
    size_t since = trace.find("No port events: replies are awaited by reads");
    ASSERT_NE(since, std::string::npos) << trace;
    EXPECT_EQ(trace.find("Wait for TXEMPTY", since), std::string::npos) << trace;
}

TEST_F(PortTest, TraceOfAPassKeepsItsOrderAndItsMoments)
{
    // A pass writes its lines once the reply is handed over, in the order of
    // what happened and with the counters as they stood at each moment.
    size_t traced = ReadText("Commdump.txt", true).size();
    PortChannel port("COM5", window.hwnd());
    window.Watch(&port.channel);
    ASSERT_EQ(BuildCommString(0, window.hwnd(), &port.channel), 1);
    port.channel.ExpectedLength = int(Answer.size());
    ASSERT_EQ(WriteToPort(Request.data(), int(Request.size()), 0, window.hwnd(), &port.channel), 1);
    EXPECT_EQ(peer.Read(Request.size(), 1000), Request);
    ASSERT_TRUE(peer.Write(Answer));
    ASSERT_TRUE(window.PumpUntil([&] { return !window.received.empty(); }));
    ASSERT_TRUE(window.WaitRQ());

    std::string trace = ReadText("Commdump.txt", true).substr(traced);
    std::smatch m;
    std::regex pass(
        "Sending 8\n(?:.*\n)*?"
        "Event Complete \\d+ Evt:\\d+\nTO (\\d+)P:(\\d+)R:(\\d+)\n"
        "Read Message \\d+ nLength:9\nTO (\\d+)P:(\\d+)R:(\\d+)\n"
        "Bytes Returned 9 0x1 0x3 0x4 0x12 0x34 0xab 0xcd 0x4c 0x2b \n");
    ASSERT_TRUE(std::regex_search(trace, m, pass)) << trace;
    EXPECT_EQ(m[1], m[4]) << "no time-out between";
    EXPECT_EQ(m[2], m[5]) << "the request was counted when sent";
    EXPECT_EQ(std::stoul(m[6]), std::stoul(m[3]) + 1) << "the reply counted when read";
}
