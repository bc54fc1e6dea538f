// Two gateways on one screen, each against a stand-in of its own: one
// gateway's connect, reconnect, failed connect or deletion never touches the
// other's connection; and a screen that starts its gateways itself connects
// them after the load, reporting a failure once.
#include <winsock2.h>  // before windows.h
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cdvtact.h"
#include "gateway_link.h"
#include "gatewayfixture.h"
#include "globals.h"
#include "peercontrol.h"
#include "profile.h"
#include "rqthread.h"
#include "testsupport.h"
#include "wctcp000dv.h"
#include "wiomsg.h"

using namespace gwtest;

namespace {

int SecondPort()
{
    const char* port = std::getenv("GATEWAY_PORT2");
    return port ? std::atoi(port) : 0;
}

// The second stand-in's control file (the first is peer::Command's).
bool SecondCommand(const std::string& line)
{
    auto answers = [] {
        std::ifstream in("peer2.ctl.out", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    auto count = [&](const std::string& what) {
        std::string text = answers();
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    std::string ok = "ok " + line + "\n";
    int before = count(ok);
    {
        std::ofstream out("peer2.ctl", std::ios::app | std::ios::binary);
        out << line << "\n";
    }
    return peer::WaitFor([&] { return count(ok) > before; });
}

class GatewayPair : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(PeerPort(), 0) << "run through scripts/gateway-peer.sh --second";
        ASSERT_GT(SecondPort(), 0) << "run through scripts/gateway-peer.sh --second";
        ASSERT_TRUE(peer::Ready());
        ASSERT_TRUE(peer::Command("listen"));
        ASSERT_TRUE(SecondCommand("listen"));
        ASSERT_TRUE(peer::Command("gateway 0x0105"));
        ASSERT_TRUE(SecondCommand("gateway 0x0042"));
        FreshScreen(host.hwnd());
        first = PlaceGateway(host.hwnd());
        second = PlaceGateway(host.hwnd());
        ASSERT_TRUE(first && second);
        second->m_Port = uint16_t(SecondPort());
        testsupport::ClearBoxes();
    }
    void TearDown() override
    {
        ZNEnvironment = 0;
        FreshScreen(host.hwnd());
    }
    // The port-status request of a gateway in the request list.
    int RequestOf(WCTCP000Dv* gateway)
    {
        for (size_t i = 0; i < DRarray.size(); ++i)
            if (DRarray[i] && gateway->TAct[0] && DRarray[i]->CDvA == gateway->TAct[0]->CDvOwn) return int(i);
        return -1;
    }
    // A port-status poll of the gateway answered with its own stand-in's word.
    void ExpectPolls(WCTCP000Dv* gateway, uint32_t status, const char* when)
    {
        gateway->GatewayStatus = 0;
        int i = RequestOf(gateway);
        ASSERT_GE(i, 0) << when;
        EXPECT_TRUE(PollRequest(host.hwnd(), i)) << when;
        EXPECT_EQ(gateway->GatewayStatus, status) << when;
        EXPECT_TRUE(gateway->Link->Watching()) << when;
    }

    HostWindow host;
    WCTCP000Dv* first = nullptr;
    WCTCP000Dv* second = nullptr;
};

TEST_F(GatewayPair, OneGatewaysConnectionNeverCutsTheOthers)
{
    // The second was never connected: its deletion-free life so far and the
    // first's connect are independent.
    ASSERT_TRUE(first->Connect(host.hwnd()));
    ExpectPolls(first, 0x0105, "first alone");
    ASSERT_TRUE(second->Connect(host.hwnd()));
    ExpectPolls(first, 0x0105, "after the second connected");
    ExpectPolls(second, 0x0042, "the second");

    ASSERT_TRUE(second->Connect(host.hwnd()));   // reconnect
    ExpectPolls(first, 0x0105, "after the second reconnected");
    ExpectPolls(second, 0x0042, "the second, reconnected");

    second->Disconnect();
    ExpectPolls(first, 0x0105, "after the second disconnected");

    ASSERT_TRUE(SecondCommand("refuse"));
    EXPECT_FALSE(second->Connect(host.hwnd()));
    EXPECT_EQ(CountBoxes("ERROR: Connect unsuccessful"), 1);
    ExpectPolls(first, 0x0105, "after the second failed to connect");

    ASSERT_TRUE(SecondCommand("listen"));
    ASSERT_TRUE(second->Connect(host.hwnd()));
    {
        EngineGuard lock;
        ::array.erase(std::find(::array.begin(), ::array.end(), static_cast<APPOBJ*>(second)));
    }
    delete second;
    second = nullptr;
    ExpectPolls(first, 0x0105, "after the second was deleted");
    ExpectPolls(first, 0x0105, "and again");
    EXPECT_TRUE(testsupport::Boxes().size() == 1u);
}

// A screen whose port set-up says AutoStart: the load returns before any
// gateway has connected (no box during the load), the first gateway then
// connects and polls, and the second, refused, is reported once.
TEST_F(GatewayPair, StartedFromTheProfileAfterTheLoad)
{
    const char* const name = "gwpair";
    ASSERT_EQ(SaveProfile("gwpair.prf", host.hwnd()), 1);
    ZNEnvironment = 1;
    std::string section = std::string(name) + " PortSetup";
    ASSERT_TRUE(WritePrivateProfileStringA(section.c_str(), "AutoStart", "1", "Kavrun.ini"));
    ASSERT_TRUE(SecondCommand("refuse"));
    testsupport::ClearBoxes();
    CommConnected = false;

    ASSERT_EQ(LoadProfile("gwpair.prf", host.hwnd()), 1);
    EXPECT_TRUE(testsupport::Boxes().empty());   // nothing held the load up
    WCTCP000Dv* loaded[2] = {};
    int n = 0;
    for (APPOBJ* o : ::array)
        if (auto* g = dynamic_cast<WCTCP000Dv*>(o)) loaded[n++ % 2] = g;
    ASSERT_EQ(n, 2);
    first = loaded[0]->m_Port == PeerPort() ? loaded[0] : loaded[1];
    second = first == loaded[0] ? loaded[1] : loaded[0];

    EXPECT_TRUE(PumpUntil([&] { return first->Connected(); }));
    EXPECT_TRUE(PumpUntil([] { return CountBoxes("ERROR: Connect unsuccessful") > 0; }));
    testsupport::PumpMessages(500);
    EXPECT_EQ(CountBoxes("ERROR: Connect unsuccessful"), 1);
    EXPECT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_TRUE(CommConnected);
    EXPECT_FALSE(second->Connected());
    ExpectPolls(first, 0x0105, "started from the profile");

    WritePrivateProfileStringA(section.c_str(), "AutoStart", "0", "Kavrun.ini");
    ASSERT_TRUE(SecondCommand("listen"));
}

}  // namespace
