// Remote units behind the gateway stand-in: the gateway's dialogs, "Adjust
// SV", the callout menu through the engine's mouse handling, and the
// faceplate's pixels.
#include <winsock2.h>  // before windows.h
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "callout.h"
#include "cdvbdata.h"
#include "cdvtact.h"
#include "profile.h"
#include "dialogdriver.h"
#include "fujipanel.h"
#include "gateway_dialogs.h"
#include "gateway_group.h"
#include "gateway_link.h"
#include "gatewayfixture.h"
#include "globals.h"
#include "halvik_plugin.h"
#include "mouse.h"
#include "peercontrol.h"
#include "pyx4.h"
#include "qvx2remdv.h"
#include "rqthread.h"
#include "testsupport.h"
#include "wbtntcp1.h"
#include "wctcp000dv.h"
#include "menuarray.h"
#include "appref.h"
#include <fstream>
#include <sstream>
#include "wiomsg.h"

using namespace gwtest;

namespace {

HINSTANCE Plugin() { return GetModuleHandleA("Halvik000.dll"); }

// The connect dialog's address and port fields: the stand-in's.
testsupport::DialogDriver::Script& EnterPeerAddress(testsupport::DialogDriver::Script& script)
{
    return script.SetText(1001, "127")
        .SetText(1002, "0")
        .SetText(1003, "0")
        .SetText(1004, "1")
        .SetText(1005, std::to_string(PeerPort()));
}

std::string Hex(long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lx", value);
    return text;
}

class GatewayUnits : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(PeerPort(), 0) << "run through scripts/gateway-peer.sh";
        ASSERT_TRUE(peer::Ready());
        peer::Command("mode normal");
        FreshScreen(host.hwnd());
        gateway = PlaceGateway(host.hwnd());
        ASSERT_NE(gateway, nullptr);
        testsupport::ClearBoxes();
    }
    void TearDown() override
    {
        if (gateway) gateway->Disconnect();
        FreshScreen(host.hwnd());
        AppState = 2;
    }
    bool PollAll()
    {
        for (size_t i = 0; i < DRarray.size(); ++i)
            if (!PollRequest(host.hwnd(), int(i))) return false;
        return true;
    }
    std::string PeerState(int station)
    {
        peer::Command("get " + std::to_string(station));
        std::string answers = peer::Answers();
        size_t at = answers.rfind("unit " + std::to_string(station) + " ");
        return at == std::string::npos ? "" : answers.substr(at, answers.find('\n', at) - at);
    }

    HostWindow host;
    WCTCP000Dv* gateway = nullptr;
};

// The gateway dialog adds units; its connect dialog opens the connection.
TEST_F(GatewayUnits, GatewayDialogAddsUnitsAndConnects)
{
    std::vector<std::string> actions;
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Ethernet Gateway Interface ")
        .Press(1000)
        .Press(1000)
        .Press(1003)
        .ReadList(1005, &actions)
        .Press(1011)
        .Press(IDOK);
    EnterPeerAddress(driver.ExpectCaption("Connect to TCP/IP"))
        .SetText(1008, "2")
        .SetText(1006, "3")
        .Press(IDOK);
    gateway->DefineIOMessage(nullptr, gateway, Plugin(), host.hwnd());
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_TRUE(gateway->Connected());
    EXPECT_EQ(EvTimer, 2000);
    EXPECT_EQ(gateway->Ev_Timer, 2000);

    std::vector<QVX2RemDv*> units;
    for (APPOBJ* o : ::array)
        if (auto* u = dynamic_cast<QVX2RemDv*>(o)) units.push_back(u);
    ASSERT_EQ(units.size(), 2u);
    for (QVX2RemDv* u : units) {
        EXPECT_STREQ(u->Label, "P1");
        EXPECT_STREQ(u->PortName, "P1");
        EXPECT_EQ(u->StationId, 1);
    }
    // The firmware's 2 actions and 9 per unit, newest first.
    ASSERT_EQ(actions.size(), 20u);
    EXPECT_EQ(actions.front(), "Adjust SV");
    EXPECT_EQ(actions.back(), "Poll Port Status");
    // Polls: port status, then kinds 9, 5, 4, 6, 7 per unit.
    ASSERT_EQ(DRarray.size(), 11u);
    const int kinds[] = {0, 9, 5, 4, 6, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(DRarray[size_t(i)]->CDvA->IBMsgId, kinds[i]) << i;
    EXPECT_EQ(DRarray[1]->Parm2, AsData(units[0]));
    EXPECT_TRUE(PollAll());
}

// The wizard of the gateway dialog, read back by pixels: which of its six
// screens (drawn at 206, 190 from the resource library) is on show, and
// whether a terminal tag picture stands at the top-left corner, where the
// gateway's terminals lie.
const char* const WizardScreens[] = {"IDB_SELPAL0", "IDB_SELPAL1", "IDB_SELPAL2", "IDB_SELPAL3", "IDB_SELPAL1B", "IDB_SELAD1"};
const RECT WizardArea = {206, 190, 206 + 253, 190 + 181};

void CopyBitmap(HBITMAP bitmap, testsupport::Dib& into)
{
    HDC memory = CreateCompatibleDC(into.dc());
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(into.dc(), 0, 0, into.width(), into.height(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    GdiFlush();
}

void CopyClient(HWND window, int left, int top, testsupport::Dib& into)
{
    HDC dc = GetDC(window);
    BitBlt(into.dc(), 0, 0, into.width(), into.height(), dc, left, top, SRCCOPY);
    ReleaseDC(window, dc);
    GdiFlush();
}

int Differing(const testsupport::Dib& a, const testsupport::Dib& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// The screen whose picture the wizard area shows exactly, or -1.
int ScreenOnShow(HWND dialog)
{
    const int w = WizardArea.right - WizardArea.left, h = WizardArea.bottom - WizardArea.top;
    testsupport::Dib shown(w, h);
    CopyClient(dialog, WizardArea.left, WizardArea.top, shown);
    for (int i = 0; i < 6; ++i) {
        testsupport::Dib picture(w, h);
        HBITMAP b = LoadBitmapA(hResLib, WizardScreens[i]);
        CopyBitmap(b, picture);
        DeleteObject(b);
        if (Differing(shown, picture) == 0) return i;
    }
    return -1;
}

// The gauge tag (terminals of I/O type 0) at the terminal's place, 0, 0; its
// top-left 8 x 8 pixels, clear of the dialog's buttons.
bool GaugeTagShown(HWND dialog)
{
    testsupport::Dib shown(8, 8), picture(8, 8);
    CopyClient(dialog, 0, 0, shown);
    HBITMAP b = LoadBitmapA(hResLib, "IDB_GAUGE1");
    CopyBitmap(b, picture);
    DeleteObject(b);
    return Differing(shown, picture) == 0;
}

struct WizardClick {
    POINT at;
    int screen;   // on show afterwards
    bool tag;     // the selected port's terminal tag drawn
    const char* what;
};

std::function<void(HWND)> ClickThrough(const std::vector<WizardClick>& clicks)
{
    return [clicks](HWND dialog) {
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_EQ(ScreenOnShow(dialog), 0) << "on opening";
        EXPECT_FALSE(GaugeTagShown(dialog)) << "on opening";
        for (const WizardClick& c : clicks) {
            SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
            EXPECT_EQ(ScreenOnShow(dialog), c.screen) << c.what;
            EXPECT_EQ(GaugeTagShown(dialog), c.tag) << c.what;
        }
    };
}

// Clicks through the gateway dialog's wizard: its hot spots lead from screen
// to screen, a click on a port's terminal block selects the port and draws
// its terminal, and a click on that terminal shows the screen of its kind of
// I/O; a click off any block selects nothing, so a terminal click then does
// nothing either.
TEST_F(GatewayUnits, GatewayDialogWizardFollowsClicks)
{
    // Client points: a screen's spot at (sx, sy) is at (206 + sx, 190 + sy).
    auto spot = [](int sx, int sy) { return POINT{206 + sx, 190 + sy}; };
    const POINT portP1 = {239, 136};      // the "P1" block (227, 133, 25 x 7)
    const POINT terminal = {10, 10};      // its terminal "0" (0, 0, 20 x 20)
    const POINT nowhere = {100, 330};     // no block, no terminal, no spot
    const std::vector<WizardClick> selecting = {
        {spot(139, 157), 1, false, "screen 0, its spot: screen 1"},
        {spot(59, 157), 0, false, "screen 1, back: screen 0"},
        {spot(139, 157), 1, false, "screen 0 again: screen 1"},
        {spot(30, 112), 1, false, "screen 1, the spot to screen 8, which does not exist"},
        {portP1, 2, true, "screen 1, on port P1: screen 2 and its terminal"},
        {nowhere, 2, true, "screen 2, beside every terminal: no change"},
        {terminal, 5, true, "screen 2, on the terminal of I/O type 0: screen 5"},
        {spot(40, 50), 5, true, "screen 5, its spot to screen 7, which does not exist"},
        {nowhere, 0, true, "screen 5 off its spot: its default, screen 0"},
    };
    const std::vector<WizardClick> missing = {
        {spot(139, 157), 1, false, "screen 0, its spot: screen 1"},
        {nowhere, 2, false, "screen 1 off every block: screen 2, no port selected"},
        {terminal, 2, false, "screen 2, on a terminal with no port selected: no change"},
    };
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Ethernet Gateway Interface ").Do(ClickThrough(selecting)).Press(IDOK);
    driver.ExpectCaption("Ethernet Gateway Interface ").Do(ClickThrough(missing)).Press(IDCANCEL);
    gateway->DefineIOMessage(nullptr, gateway, Plugin(), host.hwnd());
    gateway->DefineIOMessage(nullptr, gateway, Plugin(), host.hwnd());
    EXPECT_TRUE(driver.AllOpened());
    // The wizard places nothing and queues nothing.
    EXPECT_EQ(::array.size(), 1u);
    EXPECT_EQ(DRarray.size(), 1u);
}

int BoxesCaptioned(const std::string& caption)
{
    int n = 0;
    for (const auto& box : testsupport::Boxes())
        if (box.caption == caption) ++n;
    return n;
}

// "Adjust SV" goes out exactly as the operator typed it, or is refused with
// a message: before the unit's range was read, outside the range, finer
// than the unit shows its values, or not a number. Cancel sends nothing.
TEST_F(GatewayUnits, AdjustSetValueSendsWhatIsTypedOrRefuses)
{
    QVX2RemDv* unit = AddBridge(gateway, host.hwnd());
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    peer::Command("range 1 0x22 0x10");   // Type K 0-400 C, shown with one decimal
    peer::Command("sv 1 150");

    // The range not read yet: refused at once, no dialog, nothing sent.
    int sent = SentCount;
    testsupport::DialogDriver none;
    gateway->ExecuteCmd(host.hwnd(), gw::AdjustSV, 0, unit);
    EXPECT_EQ(SentCount, sent);
    EXPECT_EQ(BoxesCaptioned("Adjust SV"), 1);
    EXPECT_NE(PeerState(1).find("sv=150.0"), std::string::npos);

    ASSERT_TRUE(PollAll());
    sent = SentCount;
    std::string shown;
    testsupport::DialogDriver cancel;
    cancel.ExpectCaption("Adjust SV").ReadText(1007, &shown).Press(IDCANCEL);
    gateway->ExecuteCmd(host.hwnd(), gw::AdjustSV, 0, unit);
    EXPECT_EQ(shown, "150.0");
    EXPECT_EQ(SentCount, sent);

    struct Case {
        const char* range;
        std::vector<const char*> refused;
        const char* sent;
        const char* held;
    } cases[] = {
        {"range 1 0x22 0x10", {"abc", "1234.6", "400.1", "150.05", "12345678901"}, "123.4", "sv=123.4"},
        {"range 1 0x24 0x10", {"1234.6", "1000.5"}, "1000", "sv=1000.0"},
        {"range 1 0x05 0x11", {"-148.3", "-147.95"}, "-147.9", "sv=-147.9"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(peer::Command(c.range));
        ASSERT_TRUE(PollAll());
        testsupport::ClearBoxes();
        int callouts = host.callouts;
        sent = SentCount;
        testsupport::DialogDriver driver;
        auto& script = driver.ExpectCaption("Adjust SV");
        for (const char* text : c.refused) script.Type(1007, text).Press(IDOK).ExpectOpen();
        script.Type(1007, c.sent).Press(IDOK);
        gateway->ExecuteCmd(host.hwnd(), gw::AdjustSV, 0, unit);
        EXPECT_TRUE(driver.AllOpened());
        EXPECT_EQ(BoxesCaptioned("Adjust SV"), int(c.refused.size())) << c.range;
        EXPECT_EQ(SentCount, sent + 1) << c.range;
        EXPECT_TRUE(PumpUntil([&] { return host.callouts > callouts; }));
        EXPECT_NE(PeerState(1).find(c.held), std::string::npos) << PeerState(1);
        EXPECT_STREQ(unit->Model()->SetValueText, c.sent);
    }
}

// A Poll Interval that the poll timer cannot count is refused with a
// message; the largest that fits is taken.
TEST_F(GatewayUnits, PollIntervalBeyondTheTimerIsRefused)
{
    EvTimer = 5000;
    testsupport::DialogDriver driver;
    EnterPeerAddress(driver.ExpectCaption("Connect to TCP/IP"))
        .SetText(1008, "2147484")
        .Press(IDOK)
        .ExpectOpen()
        .SetText(1008, "9999999")
        .Press(IDOK)
        .ExpectOpen()
        .SetText(1008, "2147483")
        .Press(IDOK);
    gateway->DefineIOSetup(nullptr, gateway, Plugin(), host.hwnd());
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_EQ(BoxesCaptioned("Connect to TCP/IP"), 2);
    EXPECT_EQ(EvTimer, 2147483000);
    EXPECT_EQ(gateway->Ev_Timer, 2147483000);
    EXPECT_TRUE(gateway->Connected());
    EvTimer = 5000;
}

// A run-mode click on the selector opens the menu; the next click runs the
// item under it, or none, and the screen always takes clicks again.
TEST_F(GatewayUnits, CalloutMenuItemsSendTheirCommands)
{
    QVX2RemDv* unit = AddBridge(gateway, host.hwnd());
    unit->MoveToPos(nullptr, 302, 200, -1, -1, 0, 0);
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    APCalloutFrame* menu = unit->APC;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->X, 300);
    EXPECT_EQ(menu->FrameRect.bottom - menu->FrameRect.top, 3 * menu->ItemHeight + 10);
    int mode = 0;
    auto click = [&](int x, int y) {
        DoLButtonDown(host.hwnd(), 0, POINT{x, y}, &mode, 0, -1, -1, 0, 0);
        DoLButtonUp(host.hwnd(), 0, POINT{x, y}, &mode, 0, -1, -1, 0, 0);
    };
    auto itemCentre = [&](int index) {
        return POINT{menu->FrameRect.left + 20, menu->FrameRect.top + 5 + index * menu->ItemHeight + menu->ItemHeight / 2};
    };
    struct Case {
        int item;
        uint8_t command;
        const char* state;
    } cases[] = {{1, gw::PowerOff, "power=0"}, {0, gw::PowerOn, "power=1"}};
    for (const Case& c : cases) {
        AppState = 2;
        click(299, 199);   // the selector, above and left of the unit
        ASSERT_EQ(AppState, 3);
        POINT p = itemCentre(c.item);
        DoMouseMove(host.hwnd(), 0, p, &mode, 0, -1, -1, 0, 0);
        int callouts = host.callouts;
        click(p.x, p.y);
        EXPECT_EQ(AppState, 2);
        EXPECT_EQ(CalloutRequest.Command, c.command);
        ASSERT_TRUE(PumpUntil([&] { return host.callouts > callouts; }));
        EXPECT_NE(PeerState(1).find(c.state), std::string::npos) << PeerState(1);
    }
    // A click on the line between two items runs both of them.
    AppState = 2;
    click(299, 199);
    ASSERT_EQ(AppState, 3);
    int both = SentCount, callouts = host.callouts;
    click(menu->FrameRect.left + 20, menu->FrameRect.top + 5 + menu->ItemHeight);
    EXPECT_EQ(AppState, 2);
    EXPECT_EQ(SentCount, both + 2);
    PumpUntil([&] { return host.callouts >= callouts + 2; }, 2000);
    testsupport::PumpMessages(400);
    // Closed without a choice: nothing sent, clicks are taken again.
    int sent = SentCount;
    click(299, 199);
    ASSERT_EQ(AppState, 3);
    click(700, 500);
    EXPECT_EQ(AppState, 2);
    EXPECT_EQ(SentCount, sent);
    click(299, 199);
    EXPECT_EQ(AppState, 3);
    click(700, 500);
    // Outside the selector nothing opens.
    click(301, 200);
    EXPECT_EQ(AppState, 2);
}

// The faceplate shows the values and lamps the unit's polls decoded.
TEST_F(GatewayUnits, FaceplateShowsPolledValuesAndLamps)
{
    QVX2RemDv* unit1 = AddBridge(gateway, host.hwnd());
    QVX2RemDv* unit2 = AddBridge(gateway, host.hwnd());
    unit2->StationId = 2;
    unit1->MoveToPos(nullptr, 22, 20, -1, -1, 0, 0);
    unit2->MoveToPos(nullptr, 322, 20, -1, -1, 0, 0);
    for (const char* line : {"range 1 0x24 0x10", "pv 1 888", "sv 1 100", "alarms 1 0x01", "output 1 1",
                             "status 1 0x0080", "range 2 0x24 0x10", "pv 2 0", "sv 2 0", "alarms 2 0",
                             "output 2 0", "power 2 0", "status 2 0"})
        ASSERT_TRUE(peer::Command(line));
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    ASSERT_TRUE(PollAll());

    testsupport::TestScreen screen("faceplate", 640, 200);
    screen.Clear();
    unit1->Draw(screen.hwnd(), 0, 0, -1, -1);
    unit2->Draw(screen.hwnd(), 0, 0, -1, -1);
    const testsupport::Dib& dib = screen.Grab();
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), grey = RGB(128, 128, 128);
    // LED centres: alarm 1 at (64, 32) and output 1 at (64, 16) of each panel.
    auto led = [&](QVX2RemDv* u, int x, int y) {
        const RECT& p = u->Faceplate->Panel;
        return dib.pixel(p.left + x + 3, p.top + y + 3);
    };
    EXPECT_EQ(led(unit1, 64, 32), red);
    EXPECT_EQ(led(unit1, 64, 40), grey);
    EXPECT_EQ(led(unit1, 64, 16), green);
    EXPECT_EQ(led(unit2, 64, 32), grey);
    EXPECT_EQ(led(unit2, 64, 16), grey);
    // PV text in red in the display window of unit 1; unit 2 shows 0.
    auto count = [&](QVX2RemDv* u, int top, COLORREF colour) {
        const RECT& p = u->Faceplate->Panel;
        int n = 0;
        for (int y = p.top + top; y < p.top + top + 14; ++y)
            for (int x = p.left + 6; x < p.left + 60; ++x)
                if (dib.pixel(x, y) == colour) ++n;
        return n;
    };
    EXPECT_GT(count(unit1, 13, red), count(unit2, 13, red));
    EXPECT_GT(count(unit1, 30, green), 0);
    // Status lamps: bit 7 " Fault" on (top left), " Comp Pump Run " on for unit 1 only.
    EXPECT_EQ(dib.pixel(unit1->X + 100 + 70, unit1->Y + 10 + 8), RGB(255, 0, 0));
    EXPECT_EQ(dib.pixel(unit1->X + 180 + 97, unit1->Y + 58 + 13), RGB(0, 255, 255));
    EXPECT_EQ(dib.pixel(unit2->X + 180 + 97, unit2->Y + 58 + 13), RGB(0, 128, 128));
}

// The gateway button sends its command for a unit bound to the gateway's
// first binding, and for nothing else.
TEST_F(GatewayUnits, GatewayButtonSendsOnlyForAUnit)
{
    QVX2RemDv* unit = AddBridge(gateway, host.hwnd());
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    WBTNTCP1 button(host.hwnd(), 500, 300, 60, 30, "Status", gateway, gw::PollStatus, 0);
    int sent = SentCount;
    button.RunCmd(host.hwnd(), -1, -1, 0, 0, 513);   // nothing bound: nothing sent
    EXPECT_EQ(SentCount, sent);
    EXPECT_EQ(button.BtnState, 1);
    gateway->TAct[0]->CDvIOD = unit;
    for (int press = 0; press < 2; ++press) {
        int callouts = host.callouts;
        button.RunCmd(host.hwnd(), -1, -1, 0, 0, 513);
        EXPECT_EQ(CalloutRequest.Command, gw::PollStatus);
        EXPECT_TRUE(PumpUntil([&] { return host.callouts > callouts; }));
    }
    EXPECT_EQ(SentCount, sent + 2);
    gateway->TAct[0]->CDvIOD = nullptr;
}

// The plug-in's entry: one menu entry, creation of its own type only, and the
// gateway's export (hexadecimal where it says so, the stream left decimal).
TEST_F(GatewayUnits, EntryPointsMenuAndExport)
{
    int entries = 0;
    for (MenuClass* m : MenuArray)
        if (m && std::string(m->Caption) == std::string("Nordane Ethernet Gateway").substr(0, 19)) {
            ++entries;
            EXPECT_EQ(m->TypeId, WCTCP000Dv::Type);
        }
    EXPECT_EQ(entries, 1);
    size_t before = ::array.size();
    AppCommand = 5;
    APCreate(0x2000033, host.hwnd(), POINT{0, 0});
    EXPECT_EQ(::array.size(), before);
    APCreate(int(WCTCP000Dv::Type), host.hwnd(), POINT{0, 0});
    EXPECT_EQ(::array.size(), before + 1);
    EXPECT_EQ(AppCommand, 0);
    auto* placed = dynamic_cast<WCTCP000Dv*>(::array.back());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->LEDRect.right - placed->LEDRect.left, 420);

    const uint8_t address[4] = {192, 168, 1, 10};
    std::memcpy(gateway->m_IPAddress, address, 4);
    gateway->m_Port = 502;
    gateway->Ev_Timer = 15;
    std::ostringstream text;
    std::ostream& exported = ExpFile;
    std::streambuf* kept = exported.rdbuf(text.rdbuf());
    gateway->Export();
    exported << 255;
    exported.rdbuf(kept);
    std::string out = text.str();
    EXPECT_NE(out.find("m_IPAddress:c0.a8.1.a\n"), std::string::npos) << out;
    EXPECT_NE(out.find("m_Port:1f6\n"), std::string::npos);
    // From "OffColor:" on hexadecimal: the body rectangle and the interval too.
    EXPECT_NE(out.find("Ev_Timer:f\n"), std::string::npos) << out;
    EXPECT_NE(out.find("LEDRect.right:" + Hex(gateway->LEDRect.right) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("DRect.right:" + std::to_string(gateway->DRect.right) + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 3), "255");
}

// The gateway's nine lamps show the port-status bits of the last reply, by
// pixels: 0x0105 lights "R3 Level", "R3 Temp" and "R1 Temp" (0x0000FF) and
// leaves the other six dark (0x000080); the counters text stands on the
// body's left-bottom corner, inside the body.
TEST_F(GatewayUnits, GatewayLampsShowThePortStatus)
{
    gateway->MoveToPos(nullptr, 20, 30, -1, -1, 0, 0);
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    struct Case {
        const char* status;
        uint32_t bits;
    } cases[] = {{"gateway 0x0000", 0}, {"gateway 0x0105", 0x105}, {"gateway 0x0200", 0}};
    const POINT lamps[9] = {{300, 52}, {300, 36}, {300, 20}, {200, 52}, {200, 36}, {200, 20},
                            {100, 52}, {100, 36}, {100, 20}};
    testsupport::TestScreen screen("gateway lamps", 520, 200);
    for (const Case& c : cases) {
        ASSERT_TRUE(peer::Command(c.status));
        ASSERT_TRUE(PollRequest(host.hwnd(), 0));
        screen.Clear();
        gateway->Draw(screen.hwnd(), 0, 0, -1, -1);
        const testsupport::Dib& dib = screen.Grab();
        for (int i = 0; i < 9; ++i) {
            COLORREF want = (c.bits >> i) & 1 ? RGB(255, 0, 0) : RGB(128, 0, 0);
            EXPECT_EQ(dib.pixel(20 + lamps[i].x + 76, 30 + lamps[i].y + 12), want) << c.status << " lamp " << i;
        }
        // The counters: black text in the body's bottom rows, from its left
        // edge, inside its inner frame; nothing below the body.
        RECT inside = {24, 112, 220, 126};
        testsupport::Dib::Extent text = dib.extent(RGB(0, 0, 0), inside);
        EXPECT_GT(text.count, 0) << c.status;
        EXPECT_LT(text.left, 30) << c.status;
        RECT below = {20, 130, 220, 150};
        EXPECT_EQ(dib.extent(RGB(0, 0, 0), below).count, 0) << c.status;
    }
}

// What the other dialogs of the plug-in show: the gateway dialog's second OK
// and Cancel (3, 4) and its icon (105); a unit's properties on the resource
// library's "IDD_DPROP".
TEST_F(GatewayUnits, DialogControlsAndUnitProperties)
{
    QVX2RemDv* unit = AddBridge(gateway, host.hwnd());
    bool found[3] = {};
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Ethernet Gateway Interface ")
        .Do([&](HWND dialog) {
            found[0] = GetDlgItem(dialog, 3) != nullptr;
            found[1] = GetDlgItem(dialog, 4) != nullptr;
            found[2] = GetDlgItem(dialog, 105) != nullptr;
        })
        .Press(IDOK);
    std::vector<std::string> lines;
    driver.ExpectTemplate(hResLib, "IDD_DPROP").ReadList(1000, &lines).Press(IDOK);
    gateway->DefineIOMessage(nullptr, gateway, Plugin(), host.hwnd());
    unit->GetProperties(true, 0xFF, host.hwnd());
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_TRUE(found[0] && found[1] && found[2]);
    bool label = false;
    for (const std::string& line : lines) label = label || line.find("P1") != std::string::npos;
    EXPECT_TRUE(label);
}

// The gateway's command is its own, not the device hook: a plain button
// bound to a gateway reaches the hook and sends nothing, while the gateway
// button sends.
TEST_F(GatewayUnits, APlainButtonBoundToAGatewaySendsNothing)
{
    QVX2RemDv* unit = AddBridge(gateway, host.hwnd());
    ASSERT_TRUE(gateway->Connect(host.hwnd()));
    gateway->TAct[0]->CDvIOD = unit;
    WBTN0001 plain(host.hwnd(), 400, 300, 60, 30, "Plain", gateway, gw::PollStatus, 0);
    plain.CDvTOwner = gateway;
    int sent = SentCount;
    plain.RunCmd(host.hwnd(), -1, -1, 0, 0, 513);
    EXPECT_EQ(plain.BtnState, 1);
    EXPECT_EQ(SentCount, sent);
    WBTNTCP1 button(host.hwnd(), 500, 300, 60, 30, "Status", gateway, gw::PollStatus, 0);
    button.RunCmd(host.hwnd(), -1, -1, 0, 0, 513);
    EXPECT_EQ(SentCount, sent + 1);
    EXPECT_EQ(button.BitIO->State, 1u);
    gateway->TAct[0]->CDvIOD = nullptr;
    EXPECT_NE(GetProcAddress(Plugin(), "SocketWatchProc"), nullptr);
}

}  // namespace
