// The gateway against our stand-in on loopback, through the real socket and
// watch thread and the engine's reply handling.
#include <winsock2.h>  // before windows.h
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "callout.h"
#include "cdvbdata.h"
#include "wbtntcp1.h"
#include "errors.h"
#include "fujipanel.h"
#include "gateway_dialogs.h"
#include "gateway_group.h"
#include "gateway_link.h"
#include "gatewayfixture.h"
#include "globals.h"
#include "peercontrol.h"
#include "profile.h"
#include "pyx4.h"
#include "qvx2remdv.h"
#include "rqthread.h"
#include "testsupport.h"
#include "wctcp000dv.h"
#include "wiomsg.h"

using namespace gwtest;

namespace {

// Empties the trace the plug-in holds open for appending.
bool EmptyTrace()
{
    HANDLE f = CreateFileA("wdebug.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           TRUNCATE_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    CloseHandle(f);
    return testsupport::ReadFileText("wdebug.txt").empty();
}

class GatewayPeer : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(PeerPort(), 0) << "run through scripts/gateway-peer.sh";
        ASSERT_TRUE(peer::Ready());
        peer::Command("mode normal");
        peer::Command("listen");
        FreshScreen(host.hwnd());
        GatewayDebugLevel = 3;
        gateway = PlaceGateway(host.hwnd());
        ASSERT_NE(gateway, nullptr);
        unit1 = AddBridge(gateway, host.hwnd());
        unit2 = AddBridge(gateway, host.hwnd());
        ASSERT_NE(unit2, nullptr);
        unit2->StationId = 2;
        testsupport::ClearBoxes();
        ASSERT_TRUE(gateway->Connect(host.hwnd()));
    }
    void TearDown() override
    {
        if (gateway) gateway->Disconnect();
        FreshScreen(host.hwnd());
    }
    // Index in the request list of the request of `kind` for `unit` (null: the gateway's).
    int RequestOf(uint8_t kind, QVX2RemDv* unit)
    {
        for (size_t i = 0; i < DRarray.size(); ++i) {
            WIOMsg* r = DRarray[i];
            if (r->CDvA && (r->CDvA->IBMsgId & 0xFF) == kind && r->Parm2 == AsData(unit)) return int(i);
        }
        return -1;
    }
    bool Poll(uint8_t kind, QVX2RemDv* unit)
    {
        int i = RequestOf(kind, unit);
        return i >= 0 && PollRequest(host.hwnd(), i);
    }

    HostWindow host;
    WCTCP000Dv* gateway = nullptr;
    QVX2RemDv* unit1 = nullptr;
    QVX2RemDv* unit2 = nullptr;
};

TEST_F(GatewayPeer, EveryPollKindIsDecodedIntoTheGatewayAndItsUnits)
{
    ASSERT_EQ(DRarray.size(), 11u);   // port status, then five polls per unit
    EXPECT_EQ(RequestOf(gw::PollStatus, unit1), 1);
    for (const char* line : {"gateway 0x0105", "range 1 0x22 0x10", "pv 1 123.4", "sv 1 150", "alarms 1 0x11",
                             "output 1 1", "status 1 0x0081", "range 2 0x24 0x10", "pv 2 50", "sv 2 60"})
        ASSERT_TRUE(peer::Command(line));
    int sent = SentCount;
    for (size_t i = 0; i < DRarray.size(); ++i) ASSERT_TRUE(PollRequest(host.hwnd(), int(i))) << i;
    EXPECT_EQ(SentCount - sent, 11);
    EXPECT_EQ(host.polls, 11);

    EXPECT_EQ(gateway->GatewayStatus, 0x0105u);
    gw::PYX4* m1 = unit1->Model();
    EXPECT_STREQ(m1->Range.name, "Type K TC 0-400C, 32-752F");
    EXPECT_EQ(m1->Scale, 10.0f);
    EXPECT_NEAR(m1->PV, 123.4, 0.05);
    EXPECT_NEAR(m1->SV, 150.0, 0.05);
    EXPECT_EQ(m1->Alarm1, 1);
    EXPECT_EQ(m1->Alarm2, 1);
    EXPECT_EQ(m1->Output, 1);
    EXPECT_EQ(unit1->UnitStatus, 0x1081u);   // power on lights "Comp Pump Run"
    gw::PYX4* m2 = unit2->Model();
    EXPECT_EQ(m2->Scale, 1.0f);
    EXPECT_EQ(m2->PVScaled, 50);
    EXPECT_EQ(m2->Output, 0);
    EXPECT_EQ(peer::CountAnswers("bad"), 0);
    EXPECT_TRUE(testsupport::Boxes().empty());
}

TEST_F(GatewayPeer, CommandsChangeTheUnitAndReplyAsCallouts)
{
    ASSERT_TRUE(Poll(gw::PollRangeType, unit1));
    ASSERT_TRUE(Poll(gw::PollDisplay, unit1));
    struct Case {
        uint8_t kind;
        const char* state;
    } cases[] = {{gw::PowerOff, "power=0"}, {gw::PowerOn, "power=1"}};
    for (const Case& c : cases) {
        int callouts = host.callouts;
        gateway->ExecuteCmd(host.hwnd(), c.kind, 0, unit1);
        EXPECT_EQ(CalloutRequest.Command, c.kind);
        EXPECT_EQ(CalloutRequest.Parm2, AsData(unit1));
        EXPECT_EQ(gateway->Link->ReplyMessage(), UINT(GatewayCalloutReply));
        ASSERT_TRUE(PumpUntil([&] { return host.callouts > callouts; }));
        peer::Command("get 1");
        EXPECT_NE(peer::Answers().rfind(c.state), std::string::npos) << c.state;
    }
    // A command for what is no unit sends nothing and records nothing.
    int sent = SentCount;
    CalloutRequest.Command = 77;
    gateway->ExecuteCmd(host.hwnd(), gw::PowerOff, 0, gateway);
    gateway->ExecuteCmd(host.hwnd(), 12, 0, unit1);
    EXPECT_EQ(SentCount, sent);
    EXPECT_EQ(CalloutRequest.Command, 77);
}

TEST_F(GatewayPeer, RemoteTimeoutAndWrongStationChangeNothing)
{
    ASSERT_TRUE(Poll(gw::PollRangeType, unit1));
    ASSERT_TRUE(Poll(gw::PollDisplay, unit1));
    ASSERT_TRUE(Poll(gw::PollStatus, unit1));
    float pv = unit1->Model()->PV;
    uint32_t status = unit1->UnitStatus;
    peer::Command("pv 1 300");
    peer::Command("status 1 0x00FF");

    int rto = RtoCount, replies = ReplyCount;
    peer::Command("mode rto");
    ASSERT_TRUE(Poll(gw::PollDisplay, unit1));
    EXPECT_EQ(RtoCount, rto + 1);
    EXPECT_EQ(ReplyCount, replies + 1);
    EXPECT_EQ(unit1->Model()->PV, pv);

    peer::Command("mode wrongstation");
    ASSERT_TRUE(Poll(gw::PollDisplay, unit1));
    ASSERT_TRUE(Poll(gw::PollStatus, unit1));
    EXPECT_EQ(unit1->Model()->PV, pv);
    EXPECT_EQ(unit1->UnitStatus, status);

    // The same remote time-out to a port-status poll reads as status 0.
    peer::Command("mode rto");
    ASSERT_TRUE(Poll(gw::PollPortStatus, nullptr));
    EXPECT_EQ(gateway->GatewayStatus, 0u);
    peer::Command("mode normal");
    ASSERT_TRUE(Poll(gw::PollDisplay, unit1));
    EXPECT_NEAR(unit1->Model()->PV, 300, 0.05);
}

TEST_F(GatewayPeer, SilentLateAndOverlongRepliesNeitherHangNorCrash)
{
    // No reply: the frame is counted, nothing is read, the screen goes on.
    peer::Command("mode silent");
    int sent = SentCount, replies = ReplyCount;
    EXPECT_FALSE(PollRequest(host.hwnd(), 0, 1500));
    EXPECT_EQ(SentCount, sent + 1);
    EXPECT_EQ(ReplyCount, replies);
    // A reply that is not there is never waited for.
    gateway->Group->ChkMsg(host.hwnd(), gw::PollPortStatus, 0, 0, nullptr);
    EXPECT_EQ(ReplyCount, replies);
    EXPECT_TRUE(gateway->Connected());

    peer::Command("mode late 800");
    EXPECT_TRUE(PollRequest(host.hwnd(), 0));

    peer::Command("mode overlong");
    replies = ReplyCount;
    EXPECT_TRUE(PollRequest(host.hwnd(), 0));
    // The rest of the over-long reply is announced again and read as well.
    EXPECT_TRUE(PumpUntil([&] { return ReplyCount >= replies + 2; }));

    peer::Command("mode normal");
    peer::Command("gateway 0x0042");
    ASSERT_TRUE(PollRequest(host.hwnd(), 0));
    EXPECT_EQ(gateway->GatewayStatus, 0x0042u);
    EXPECT_TRUE(testsupport::Boxes().empty());
}

TEST_F(GatewayPeer, ClosedAndRefusedConnections)
{
    // Closed by the gateway: the watch thread ends without a word.
    peer::Command("mode close");
    PollRequest(host.hwnd(), 0, 1500);
    EXPECT_TRUE(PumpUntil([&] { return !gateway->Link->Watching(); }));
    testsupport::PumpMessages(100);
    EXPECT_EQ(CountBoxes("!!ERROR: Gateway Timed Out!!"), 0);

    // Refused: the box of the connect dialog, no thread.
    gateway->Disconnect();
    EXPECT_FALSE(gateway->Connected());
    int sent = SentCount;
    PollRequest(host.hwnd(), 0, 300);
    EXPECT_EQ(SentCount, sent);   // nothing goes out on a closed socket
    peer::Command("refuse");
    EXPECT_FALSE(gateway->Connect(host.hwnd()));
    EXPECT_EQ(CountBoxes("ERROR: Connect unsuccessful"), 1);
    EXPECT_FALSE(gateway->Link->Watching());
    EXPECT_FALSE(gateway->Connected());

    peer::Command("listen");
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    EXPECT_TRUE(PollRequest(host.hwnd(), 0));
}

// Reset by the gateway: the error is reported once, from the UI thread; the
// operator reconnects while that box is up (it does not wait for the old
// thread), and once the box is closed the new connection's replies flow.
WCTCP000Dv* g_reconnecting = nullptr;
HWND g_reconnectTarget = nullptr;
MessageBoxAnswerer g_answerer = nullptr;
int ReconnectWhileBoxIsUp(HWND owner, const char* text, const char* caption, UINT style)
{
    int answer = g_answerer(owner, text, caption, style);
    if (g_reconnecting && std::string(text) == "!!ERROR: Gateway Timed Out!!") {
        EXPECT_TRUE(g_reconnecting->Connect(g_reconnectTarget));
    }
    return answer;
}

TEST_F(GatewayPeer, ResetIsReportedOnceAndAReconnectKeepsItsReplies)
{
    ASSERT_TRUE(PollRequest(host.hwnd(), 0));
    g_reconnecting = gateway;
    g_reconnectTarget = host.hwnd();
    g_answerer = SetMessageBoxAnswerer(ReconnectWhileBoxIsUp);
    peer::Command("mode reset");
    PollRequest(host.hwnd(), 0, 1500);
    EXPECT_TRUE(PumpUntil([] { return CountBoxes("!!ERROR: Gateway Timed Out!!") > 0; }));
    SetMessageBoxAnswerer(g_answerer);
    g_reconnecting = nullptr;
    EXPECT_EQ(CountBoxes("!!ERROR: Gateway Timed Out!!"), 1);
    // The new connection, made inside the box, still watches and answers.
    EXPECT_TRUE(gateway->Link->Watching());
    int polls = host.polls;
    peer::Command("gateway 0x0042");
    ASSERT_TRUE(PollRequest(host.hwnd(), 0));
    EXPECT_EQ(gateway->GatewayStatus, 0x0042u);
    ASSERT_TRUE(PollRequest(host.hwnd(), 0));
    EXPECT_EQ(host.polls, polls + 2);
    EXPECT_TRUE(gateway->Link->Watching());
    EXPECT_EQ(CountBoxes("!!ERROR: Gateway Timed Out!!"), 1);
}

// The trace, from an empty file: every frame sent and every reply read at
// level 3; a frame box from the UI thread and no trace at level 2; nothing
// at level 0; and nothing at all for a frame that was not sent.
TEST_F(GatewayPeer, FramesAreTracedOrShownByTheDebugLevel)
{
    const std::string poll = "Bytes 4 0xa0 0 0 0 ";
    const std::string reply = "Bytes 6 0xa0 0 0 0 0x5 0x1 ";
    struct Case {
        uint8_t level;
        bool traced;
        int boxes;
    } cases[] = {{3, true, 0}, {2, false, 1}, {0, false, 0}};
    peer::Command("gateway 0x0105");
    for (const Case& c : cases) {
        ASSERT_TRUE(EmptyTrace());
        testsupport::ClearBoxes();
        GatewayDebugLevel = c.level;
        ASSERT_TRUE(PollRequest(host.hwnd(), 0)) << int(c.level);
        testsupport::PumpMessages(100);
        std::string trace = testsupport::ReadFileText("wdebug.txt");
        EXPECT_EQ(trace.find(poll) != std::string::npos, c.traced) << int(c.level);
        EXPECT_EQ(trace.find(reply) != std::string::npos, c.traced) << int(c.level);
        if (!c.traced) {
            EXPECT_EQ(trace, "");
        }
        EXPECT_EQ(CountBoxes(poll), c.boxes) << int(c.level);
        EXPECT_EQ(int(testsupport::Boxes().size()), c.boxes) << int(c.level);
    }
    // Not connected: nothing is sent, so nothing is traced or shown.
    gateway->Disconnect();
    for (uint8_t level : {3, 2}) {
        ASSERT_TRUE(EmptyTrace());
        testsupport::ClearBoxes();
        GatewayDebugLevel = level;
        int sent = SentCount;
        PollRequest(host.hwnd(), 0, 300);
        testsupport::PumpMessages(100);
        EXPECT_EQ(SentCount, sent);
        EXPECT_EQ(testsupport::ReadFileText("wdebug.txt"), "") << int(level);
        EXPECT_TRUE(testsupport::Boxes().empty()) << int(level);
    }
    GatewayDebugLevel = 3;
}

}  // namespace

namespace {

int CountRequests(uint8_t kind)
{
    int n = 0;
    for (WIOMsg* r : DRarray)
        if (r->CDvA && (r->CDvA->IBMsgId & 0xFF) == kind && r->Status == 1) ++n;
    return n;
}

// A saved gateway screen: its records at their stored sizes, and after a
// reload one port-status poll, five polls per unit, the units' actions and
// menus rebuilt, and polling works again.
TEST_F(GatewayPeer, SavedScreenReloadsAndPolls)
{
    gateway->Disconnect();
    unit1->MoveToPos(nullptr, 300, 300, -1, -1, 0, 0);
    auto* button = new WBTNTCP1(host.hwnd(), 500, 400, 60, 30, "Status", gateway, gw::PollStatus, 0);
    button->BitIO->SetMessageId(9);
    AddToarray(button);
    {
        // The units stand before their gateway in the file.
        EngineGuard lock;
        ::array.erase(std::find(::array.begin(), ::array.end(), static_cast<APPOBJ*>(gateway)));
        ::array.push_back(gateway);
    }
    ASSERT_EQ(SaveProfile("gateway.prf", host.hwnd()), 1);
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes("gateway.prf");
    int gateways = 0, units = 0;
    for (const auto& r : testsupport::ProfileRecords(bytes)) {
        if (r.type == int32_t(WCTCP000Dv::Type)) {
            ++gateways;
            EXPECT_EQ(r.size, 344);
        }
        if (r.type == int32_t(QVX2RemDv::Type)) {
            ++units;
            EXPECT_EQ(r.size, 456);
        }
    }
    EXPECT_EQ(gateways, 1);
    EXPECT_EQ(units, 2);
    std::vector<int32_t> types = testsupport::RecordTypes(testsupport::ProfileRecords(bytes));
    auto at = std::find(types.begin(), types.end(), int32_t(WBTNTCP1::Type));
    ASSERT_TRUE(at != types.end() && at + 1 != types.end());
    EXPECT_EQ(at[1], int32_t(WIOBitDevice::Type));   // the button's bit point right after it

    // Units before their gateway in the canvas list claim all the same.
    ASSERT_EQ(LoadProfile("gateway.prf", host.hwnd()), 1);
    gateway = nullptr;
    std::vector<QVX2RemDv*> loaded;
    for (APPOBJ* o : ::array) {
        if (auto* g = dynamic_cast<WCTCP000Dv*>(o)) gateway = g;
        if (auto* u = dynamic_cast<QVX2RemDv*>(o)) loaded.push_back(u);
    }
    ASSERT_NE(gateway, nullptr);
    ASSERT_EQ(loaded.size(), 2u);
    // Every record was claimed: the button took its bit point back.
    for (Persist* p : PersArray) EXPECT_EQ(p, nullptr);
    WBTNTCP1* reloadedButton = nullptr;
    for (APPOBJ* o : ::array)
        if (auto* b = dynamic_cast<WBTNTCP1*>(o)) reloadedButton = b;
    ASSERT_NE(reloadedButton, nullptr);
    ASSERT_NE(reloadedButton->BitIO, nullptr);
    EXPECT_EQ(reloadedButton->BitIO->MID(), 9);
    EXPECT_EQ(reloadedButton->CmdKind, gw::PollStatus);
    unit1 = loaded[0]->StationId == 1 ? loaded[0] : loaded[1];
    unit2 = loaded[0]->StationId == 1 ? loaded[1] : loaded[0];
    EXPECT_EQ(unit2->StationId, 2);
    EXPECT_EQ(unit1->X, 298);
    // The faceplates stand where they stood when the screen was saved.
    EXPECT_EQ(unit1->Faceplate->Panel.left, 310);
    EXPECT_EQ(unit1->Faceplate->Panel.top, 310);
    EXPECT_EQ(unit2->Faceplate->Panel.left, 110);
    EXPECT_EQ(unit2->Faceplate->Panel.top, 110);
    EXPECT_EQ(gateway->m_Port, PeerPort());
    EXPECT_EQ(CountRequests(gw::PollPortStatus), 1);
    for (uint8_t kind : {gw::PollStatus, gw::PollRangeType, gw::PollDisplay, gw::PollAlarms, gw::PollOutputs})
        EXPECT_EQ(CountRequests(kind), 2) << int(kind);
    EXPECT_EQ(DRarray.size(), 11u);
    for (QVX2RemDv* u : {unit1, unit2}) {
        EXPECT_EQ(u->Gateway(), gateway);
        for (int slot = 0; slot < QVX2RemDv::ActionSlots; ++slot) ASSERT_NE(u->CDVa[slot], nullptr) << slot;
        EXPECT_STREQ(u->CDVa[7]->ActName, "Adjust SV");
        ASSERT_NE(u->APC, nullptr);
        APCMenu* items[3] = {};
        ASSERT_EQ(u->APC->Items(items, 3), 3);
        EXPECT_STREQ(items[0]->Text, "Start Unit");
        EXPECT_STREQ(items[1]->Text, "Stop Unit");
        EXPECT_STREQ(items[2]->Text, "Adjust SV");
    }

    peer::Command("gateway 0x0105");
    peer::Command("pv 2 42");
    peer::Command("range 2 0x24 0x10");
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    for (size_t i = 0; i < DRarray.size(); ++i) ASSERT_TRUE(PollRequest(host.hwnd(), int(i))) << i;
    EXPECT_EQ(unit2->Model()->PVScaled, 42);
    EXPECT_EQ(gateway->GatewayStatus & 0xFFFF, 0x0105u);
}

}  // namespace
