// The TCP channels over real loopback sockets: the client and server dialogs
// with their texts, blocks handed to the owner window before "RQWait" is
// set, resets, disconnects, stopping and replacing a channel, and a channel
// opened, fed and closed through the profile tool.
#include <gtest/gtest.h>

#include <thread>

#include "client.h"
#include "dialogdriver.h"
#include "globals.h"
#include "kavrun_process.h"
#include "loopbackpeer.h"
#include "server.h"
#include "sockets.h"
#include "testsupport.h"
#include "win/wait.h"

using namespace tiskortest;
using testsupport::DialogDriver;

namespace {

constexpr UINT PollReply = WM_USER + 2;

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

// Fills the address and port fields of either dialog.
DialogDriver::Script& Address(DialogDriver::Script& s, const char* a, const char* b, const char* c, const char* d,
                              uint16_t port)
{
    return s.SetText(1001, a).SetText(1002, b).SetText(1003, c).SetText(1004, d).SetText(1005, std::to_string(port));
}

bool ThreadEnded(ExSocketThreadMgmt& record, DWORD boundMs = 5000)
{
    return !record.Thread || win::WaitHandlingSentMessages(record.Thread, boundMs);
}

bool BoxShown(const std::string& text)
{
    for (const auto& box : testsupport::Boxes())
        if (box.text == text && box.caption == "Message") return true;
    return false;
}

class Channels : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ClearBoxes();
        KeepServerListening = false;
        CommConnected = false;
        record = {};
        record.DataSocket = INVALID_SOCKET;
        record.ListenSocket = INVALID_SOCKET;
        record.MessageId = PollReply;
        owner = std::make_unique<OwnerWindow>(PollReply, ClientBuffer);
    }
    void TearDown() override
    {
        StopSocketThread(&record);
        StopSocketThread(&SCDev);
        if (SCParm.ClientSocket != INVALID_SOCKET) closesocket(SCParm.ClientSocket);
        SCParm.ClientSocket = INVALID_SOCKET;
    }

    // Connects through the client dialog; the sleep time lets a whole block
    // arrive before each read.
    int Connect(uint16_t port, const char* sleepMs = "50")
    {
        DialogDriver driver;
        Address(driver.ExpectCaption("Connect To TCP/IP"), "127", "0", "0", "1", port)
            .SetText(1000, sleepMs)
            .Press(IDOK);
        return CTCPClientShell(nullptr, owner->hwnd(), &record).SetupClient();
    }

    int Listen(uint16_t port)
    {
        SCDev.MessageId = PollReply;
        DialogDriver driver;
        Address(driver.ExpectCaption("Server IP Address"), "127", "0", "0", "1", port).Press(IDOK);
        return CPXServerShell(nullptr, owner->hwnd()).SetupServer();
    }

    ExSocketThreadMgmt record;
    std::unique_ptr<OwnerWindow> owner;
};

TEST_F(Channels, ClientDialogShowsTheRecordAndReadsItsFields)
{
    SCParm.Address[0] = 10, SCParm.Address[1] = 1, SCParm.Address[2] = 2, SCParm.Address[3] = 3;
    SCParm.Port = 502;
    SCParm.PollInterval = 1500;
    record.SleepTime = 25;
    std::string shown[6];
    DialogDriver driver;
    driver.ExpectCaption("Connect To TCP/IP")
        .ReadText(1001, &shown[0]).ReadText(1004, &shown[1]).ReadText(1005, &shown[2])
        .ReadText(1008, &shown[3]).ReadText(1000, &shown[4]).ReadText(1006, &shown[5])
        .Press(IDCANCEL);
    EXPECT_EQ(CTCPClientShell(nullptr, owner->hwnd(), &record).SetupClient(), 0);
    EXPECT_EQ(shown[0], "10");
    EXPECT_EQ(shown[1], "3");
    EXPECT_EQ(shown[2], "502");
    EXPECT_EQ(shown[3], "1500");
    EXPECT_EQ(shown[4], "25");
    EXPECT_EQ(shown[5], "0");

    // 127.0.0.300 is 127.0.0.44 (each number is kept as a byte): still on
    // loopback, where nothing listens, so the connection is refused.
    uint16_t port = FreePort();
    DialogDriver second;
    Address(second.ExpectCaption("Connect To TCP/IP"), "127", "0", "0", "300", port)
        .SetText(1008, "2500.7").SetText(1006, "7").Press(IDOK);
    EXPECT_EQ(CTCPClientShell(nullptr, owner->hwnd(), &record).SetupClient(), 0);
    EXPECT_EQ(SCParm.Address[3], 44);
    EXPECT_EQ(SCParm.Port, port);
    EXPECT_EQ(EvTimer, 2500);
    EXPECT_EQ(SCParm.PollInterval, 2500);
    EXPECT_EQ(record.DebugLevel, 7);
    EXPECT_TRUE(GlobalUseCommDrv);
    EXPECT_FALSE(CommConnected);
    EXPECT_TRUE(BoxShown("ERROR: Connect unsuccessful"));
    EXPECT_EQ(SCParm.ClientSocket, INVALID_SOCKET);
    EXPECT_EQ(record.Running, 0);
}

TEST_F(Channels, ABlockLongerThanTheBufferArrivesInPiecesEachFollowedByRQWait)
{
    Listener peer;
    ASSERT_EQ(Connect(peer.port()), 1);
    EXPECT_TRUE(CommConnected);
    EXPECT_EQ(record.Running, 1);
    EXPECT_EQ(record.Owner, owner->hwnd());
    EXPECT_EQ(record.ReceiveBuffer, ClientBuffer);
    SOCKET remote = peer.Accept();
    std::vector<uint8_t> sent = Pattern(700);
    ASSERT_TRUE(SendAll(remote, sent));

    ASSERT_TRUE(owner->PumpUntil([&] { return owner->blocks.size() >= 2; }));
    ASSERT_EQ(owner->blocks.size(), 2u);
    EXPECT_EQ(owner->blocks[0].wParam, 2u);
    EXPECT_EQ(owner->blocks[0].lParam, 512);
    EXPECT_EQ(owner->blocks[1].lParam, 188);
    EXPECT_EQ(owner->blocks[0].bytes, std::vector<uint8_t>(sent.begin(), sent.begin() + 512));
    EXPECT_EQ(owner->blocks[1].bytes, std::vector<uint8_t>(sent.begin() + 512, sent.end()));
    // "RQWait" is set only after each block was handled: not before the
    // first, once between the two, once after the second.
    EXPECT_FALSE(owner->blocks[0].rqWaitAlreadySet);
    EXPECT_TRUE(owner->blocks[1].rqWaitAlreadySet);
    EXPECT_TRUE(owner->WaitRQ());
    EXPECT_EQ(record.ReceivedCount, 188);
    closesocket(remote);
}

TEST_F(Channels, AResetEndsTheClientThreadWithItsMessage)
{
    testsupport::TempDir dir;
    uint16_t port = FreePort();
    ASSERT_TRUE(StartResetPeer("listen " + std::to_string(port), dir.file("ready")));
    ASSERT_EQ(Connect(port, "0"), 1);
    ASSERT_TRUE(ThreadEnded(record, 10000));
    EXPECT_TRUE(BoxShown("Remote Connection Reset"));
    EXPECT_EQ(record.Running, 0);
}

TEST_F(Channels, DisconnectEndsTheThreadAndLeavesTheSocketOpen)
{
    Listener peer;
    ASSERT_EQ(Connect(peer.port(), "0"), 1);
    SOCKET remote = peer.Accept();
    DialogDriver driver;
    driver.ExpectCaption("Connect To TCP/IP").Press(1007);
    EXPECT_EQ(CTCPClientShell(nullptr, owner->hwnd(), &record).SetupClient(), 0);
    EXPECT_FALSE(CommConnected);
    char byte;
    EXPECT_EQ(recv(remote, &byte, 1, 0), 0);   // the peer sees the end of the stream
    closesocket(remote);                       // and closes in turn
    ASSERT_TRUE(ThreadEnded(record));
    EXPECT_EQ(record.Running, 0);
    EXPECT_TRUE(testsupport::Boxes().empty());
    int type = 0, length = sizeof type;
    EXPECT_EQ(getsockopt(SCParm.ClientSocket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length), 0);
}

TEST_F(Channels, ANewConnectionClosesThePreviousOneAndEndsItsThread)
{
    Listener first, second;
    ASSERT_EQ(Connect(first.port(), "0"), 1);
    SOCKET firstRemote = first.Accept();
    HANDLE firstThread = nullptr;
    DuplicateHandle(GetCurrentProcess(), record.Thread, GetCurrentProcess(), &firstThread, SYNCHRONIZE, FALSE, 0);

    ASSERT_EQ(Connect(second.port(), "0"), 1);
    EXPECT_EQ(WaitForSingleObject(firstThread, 0), WAIT_OBJECT_0);
    CloseHandle(firstThread);
    char byte;
    EXPECT_EQ(recv(firstRemote, &byte, 1, 0), 0);
    closesocket(firstRemote);

    SOCKET secondRemote = second.Accept();
    ASSERT_TRUE(SendAll(secondRemote, {1, 2, 3}));
    ASSERT_TRUE(owner->PumpUntil([&] { return !owner->blocks.empty(); }));
    EXPECT_EQ(owner->blocks[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
    closesocket(secondRemote);
}

// A thread that sleeps longer than a stop waits is woken by the stop: a new
// connection replaces its channel at once, the old thread has ended before
// the new one starts, and the new one keeps its running state; stopping the
// new one, asleep as well, is as prompt.
TEST_F(Channels, ReplacingAChannelWhoseThreadSleepsLongerThanTheStopBound)
{
    Listener first, second;
    ASSERT_EQ(Connect(first.port(), "9999"), 1);
    SOCKET firstRemote = first.Accept();
    HANDLE firstThread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), record.Thread, GetCurrentProcess(), &firstThread, SYNCHRONIZE,
                                FALSE, 0));
    EXPECT_EQ(WaitForSingleObject(firstThread, 0), WAIT_TIMEOUT);   // asleep before its first read

    ASSERT_EQ(Connect(second.port(), "9999"), 1);
    EXPECT_EQ(WaitForSingleObject(firstThread, 0), WAIT_OBJECT_0);
    CloseHandle(firstThread);
    EXPECT_TRUE(testsupport::Boxes().empty());
    EXPECT_EQ(record.Running, 1);
    ASSERT_NE(record.Thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(record.Thread, 0), WAIT_TIMEOUT);
    char byte;
    EXPECT_EQ(recv(firstRemote, &byte, 1, 0), 0);   // the old socket was closed
    closesocket(firstRemote);

    SOCKET secondRemote = second.Accept();
    EXPECT_TRUE(StopSocketThread(&record));
    EXPECT_EQ(record.Thread, nullptr);
    EXPECT_EQ(record.Running, 0);
    EXPECT_EQ(recv(secondRemote, &byte, 1, 0), 0);
    closesocket(secondRemote);
}

// An owner window on a thread of its own that takes no message until it is
// released: a receive thread handing it a block waits inside SendMessage.
class BlockedOwner {
public:
    BlockedOwner()
    {
        thread_ = std::thread([this] {
            HWND w = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            window_ = w;
            SetEvent(created_);
            WaitForSingleObject(release_, INFINITE);
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
            DestroyWindow(w);
        });
        WaitForSingleObject(created_, INFINITE);
    }
    ~BlockedOwner()
    {
        Release();
        PostMessageA(window_, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(created_);
        CloseHandle(release_);
    }
    HWND hwnd() const { return window_; }
    void Release() { SetEvent(release_); }

private:
    HANDLE created_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window_ = nullptr;
    std::thread thread_;
};

// A thread that cannot be stopped (it waits on its owner) keeps a new one
// from starting on its record; once it has ended, the record takes a new
// thread, whose state the old one never touched.
TEST_F(Channels, NoNewThreadStartsWhileAnOldOneRuns)
{
    BlockedOwner blocked;
    Listener first, second;
    DialogDriver connect;
    Address(connect.ExpectCaption("Connect To TCP/IP"), "127", "0", "0", "1", first.port()).SetText(1000, "0").Press(IDOK);
    ASSERT_EQ(CTCPClientShell(nullptr, blocked.hwnd(), &record).SetupClient(), 1);
    HANDLE oldThread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), record.Thread, GetCurrentProcess(), &oldThread, SYNCHRONIZE,
                                FALSE, 0));
    SOCKET firstRemote = first.Accept();
    ASSERT_TRUE(SendAll(firstRemote, {7, 7, 7}));
    // The block is stored before it is handed over: the thread now waits on
    // the blocked owner.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return record.ReceivedCount == 3; }));
    EXPECT_FALSE(StopSocketThread(&record, 200));

    DialogDriver refused;
    Address(refused.ExpectCaption("Connect To TCP/IP"), "127", "0", "0", "1", second.port()).Press(IDOK);
    EXPECT_EQ(CTCPClientShell(nullptr, owner->hwnd(), &record).SetupClient(), 0);
    EXPECT_TRUE(BoxShown("ERROR: the previous connection has not closed"));
    EXPECT_FALSE(CommConnected);
    EXPECT_EQ(record.Running, 0);
    EXPECT_EQ(WaitForSingleObject(oldThread, 0), WAIT_TIMEOUT);

    blocked.Release();
    ASSERT_TRUE(win::WaitHandlingSentMessages(oldThread, 10000));
    CloseHandle(oldThread);
    closesocket(firstRemote);
    ASSERT_EQ(Connect(second.port(), "0"), 1);
    EXPECT_EQ(record.Running, 1);
    SOCKET secondRemote = second.Accept();
    ASSERT_TRUE(SendAll(secondRemote, {1, 2}));
    ASSERT_TRUE(owner->PumpUntil([&] { return !owner->blocks.empty(); }));
    EXPECT_EQ(owner->blocks[0].bytes, (std::vector<uint8_t>{1, 2}));
    closesocket(secondRemote);
}

// A Poll Interval that is not a number of milliseconds in range is refused
// with a message: the dialog stays open and nothing changes.
TEST_F(Channels, APollIntervalThatIsNotANumberInRangeIsRefused)
{
    Listener peer;
    for (const char* text : {"1e999", "-5", "abc", "12x", ""}) {
        SCOPED_TRACE(text);
        testsupport::ClearBoxes();
        EvTimer = 1234;
        SCParm.PollInterval = 1234;
        GlobalUseCommDrv = false;
        DialogDriver driver;
        Address(driver.ExpectCaption("Connect To TCP/IP"), "127", "0", "0", "1", peer.port())
            .SetText(1008, text)
            .Press(IDOK)
            .ExpectOpen()
            .Press(IDCANCEL);
        EXPECT_EQ(CTCPClientShell(nullptr, owner->hwnd(), &record).SetupClient(), 0);
        EXPECT_TRUE(BoxShown("Poll Interval must be a number of milliseconds from 0 to 9999999"));
        EXPECT_EQ(EvTimer, 1234);
        EXPECT_EQ(SCParm.PollInterval, 1234);
        EXPECT_FALSE(GlobalUseCommDrv);
        EXPECT_FALSE(CommConnected);
        EXPECT_EQ(record.Thread, nullptr);
    }
}

TEST_F(Channels, ServerDialogReportsAPortInUseAndReturnsOneWhateverItsOutcome)
{
    Listener taken;
    EXPECT_EQ(Listen(taken.port()), 1);
    EXPECT_TRUE(BoxShown("ERROR: Bind unsuccessful"));
    EXPECT_EQ(SCParm.ServerSocket, INVALID_SOCKET);
    EXPECT_EQ(SCDev.Running, 0);

    DialogDriver driver;
    driver.ExpectCaption("Server IP Address").Press(IDCANCEL);
    EXPECT_EQ(CPXServerShell(nullptr, owner->hwnd()).SetupServer(), 1);
}

TEST_F(Channels, AServerKeptListeningAcceptsAgainAfterAResetAndADisconnect)
{
    owner = std::make_unique<OwnerWindow>(PollReply, ServerBuffer);
    KeepServerListening = true;
    uint16_t port = FreePort();
    ASSERT_EQ(Listen(port), 1);
    ASSERT_EQ(SCDev.Running, 1);
    EXPECT_EQ(SCDev.ReceiveBuffer, ServerBuffer);

    auto exchange = [&](uint8_t tag) {
        SOCKET peer = ConnectTo(port);
        EXPECT_NE(peer, INVALID_SOCKET);
        size_t before = owner->blocks.size();
        EXPECT_TRUE(SendAll(peer, {tag, tag}));
        EXPECT_TRUE(owner->PumpUntil([&] { return owner->blocks.size() > before; }));
        if (owner->blocks.size() > before) {
            EXPECT_EQ(owner->blocks.back().bytes, (std::vector<uint8_t>{tag, tag}));
        }
        return peer;
    };
    ASSERT_TRUE(StartResetPeer("connect " + std::to_string(port)));
    ASSERT_TRUE(owner->PumpUntil([] { return BoxShown("Remote Connection Reset"); }));
    EXPECT_EQ(owner->blocks.at(0).bytes, (std::vector<uint8_t>{'r', 'r'}));
    closesocket(exchange(2));   // a plain disconnect
    SOCKET third = exchange(3);

    // Told to stop, the server stops: its thread ends, the accepted socket
    // and the listening socket are closed.
    ASSERT_TRUE(StopSocketThread(&SCDev));
    EXPECT_EQ(SCDev.Running, 0);
    EXPECT_EQ(SCDev.Thread, nullptr);
    char byte;
    EXPECT_EQ(recv(third, &byte, 1, 0), 0);
    closesocket(third);
    EXPECT_EQ(ConnectTo(port), INVALID_SOCKET);
}

TEST_F(Channels, AServerNotKeptListeningEndsWhenItsPeerLeaves)
{
    owner = std::make_unique<OwnerWindow>(PollReply, ServerBuffer);
    uint16_t port = FreePort();
    ASSERT_EQ(Listen(port), 1);
    SOCKET peer = ConnectTo(port);
    ASSERT_NE(peer, INVALID_SOCKET);
    closesocket(peer);
    ASSERT_TRUE(ThreadEnded(SCDev));
    EXPECT_EQ(SCDev.Running, 0);
}

// The profile tool opens a server channel, takes a block, answers it and
// closes the channel, as a user would from a script.
TEST(ProfileTool, OpensFeedsAndClosesAChannel)
{
    testsupport::TempDir dir;
    uint16_t port = FreePort();
    std::string output;
    int exitCode = -1;
    std::thread tool([&] {
        exitCode = RunProfileTool(dir.path(), "tcp.txt",
                                  "tcp server 127.0.0.1 " + std::to_string(port) +
                                      "\ntcp receive 1\ntcp send pong\ntcp close\n",
                                  &output);
    });
    SOCKET peer = INVALID_SOCKET;
    for (int i = 0; i < 200 && peer == INVALID_SOCKET; ++i) {
        peer = ConnectTo(port);
        if (peer == INVALID_SOCKET) Sleep(50);
    }
    ASSERT_NE(peer, INVALID_SOCKET);
    ASSERT_TRUE(SendAll(peer, {'p', 'i', 'n', 'g'}));
    char answer[8] = {};
    int n = recv(peer, answer, sizeof answer, 0);
    closesocket(peer);
    tool.join();
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(std::string(answer, n > 0 ? size_t(n) : 0), "pong");
    EXPECT_NE(output.find("received 4 bytes \"ping\""), std::string::npos) << output;
}

}  // namespace
