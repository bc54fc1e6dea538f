// The whole road of a poll, end to end: Kavrun.exe opens a profile made with
// the profile tool (a Zenmar4 controller, an LED on its alarm 1, value
// displays on its PV and SV, three poll requests), opens COM11 by itself
// (AutoStart in the profile's port set-up) and polls the controller stand-in
// on the far end of the pty pair. The test changes the stand-in's registers
// through its control file and reads what the operator sees: the view's
// pixels (its LED and value displays and the device's own panel) and the
// status bar's counters. The same screen without AutoStart is opened by the
// operator's Setup Communications and Poll Start; and the profile tool's
// wiring commands are checked on their own.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "kavrun_process.h"
#include "peercontrol.h"
#include "testsupport.h"
#include "zenmar_panel.h"

namespace {

using peer::Command;
using peer::WaitFor;
using testsupport::StatusPaneText;

struct Counters {
    bool read = false;
    unsigned long polls = 0, replies = 0, timeouts = 0;
};

Counters ReadCounters(HWND statusBar)
{
    Counters c;
    std::string poll = StatusPaneText(statusBar, 2), connection = StatusPaneText(statusBar, 3);
    c.read = std::sscanf(poll.c_str(), "Poll:Active, P:%lu R:%lu", &c.polls, &c.replies) == 2 &&
             std::sscanf(connection.c_str(), "Connected, TO:%lu", &c.timeouts) == 1;
    return c;
}

// What the screen is made of (canvas coordinates; the view shows the canvas
// at its top-left corner).
const RECT AlarmLed = {240, 20, 280, 60};
const RECT PvBox = {240, 100, 340, 130};
const RECT SvBox = {240, 140, 340, 170};
const COLORREF LedOn = RGB(255, 0, 0), LedOff = RGB(0x40, 0x40, 0x40);
// The PV text on the device's own panel (red on black, ending at x 160).
const RECT PanelPv = {PvTextX - 100, PvTextY, PvTextX, PvTextY + 45};

// The screen, saved as NAME.prf, with its port set-up in Kavrun.ini.
std::string Script(const std::string& name, bool autoStart)
{
    std::string ini = "ini \"" + name + " PortSetup\" ";
    return "env 1\n"
           "driver 9 Zenmar4.dll 2 \"Fuji controller\"\n"
           "place 0x2000009 0 0\n"
           "place 0x2000032 240 20 40 40\n"
           "colors FF0000 404040\n"
           "bind \"Fuji1,7-8A\"\n"
           "place 0x2000003 240 100 100 30\n"
           "format 15 1\n"
           "bind \"Fuji3,7-8C\"\n"
           "place 0x2000003 240 140 100 30\n"
           "format 15 1\n"
           "bind \"Fuji3,7-8H\"\n"
           "request \"Poll Range\"\n"
           "request \"Poll PV/SV\"\n"
           "request \"Poll Alarms\"\n" +
           ini + "AutoStart " + (autoStart ? "1" : "0") + "\n" +
           ini + "CommPort " + (autoStart ? "COM11" : "Com11") + "\n" +
           ini + "Parity None\n" + ini + "Baud 9600\n" + ini + "PollTime 1000\n" + ini + "SleepTime 0\n" +
           "save " + name + ".prf\n";
}

// Makes NAME.prf in `dir` and starts Kavrun on it, past its splash.
void StartOn(KavrunProcess& kavrun, const testsupport::TempDir& dir, const std::string& name, bool autoStart)
{
    std::string output;
    ASSERT_EQ(RunProfileTool(dir.path(), "screen.txt", Script(name, autoStart), &output), 0) << output;
    kavrun.StartPastSplash("/prf:" + name, dir.path());
}

// The stand-in back to its first values.
void ControllerAtRest()
{
    for (const char* line : {"mode normal", "range 3 0 0 4000 1", "pv 25", "sv 100", "alarm1 0", "alarm2 0"})
        ASSERT_TRUE(Command(line)) << line;
}

class Snapshot {
public:
    explicit Snapshot(KavrunProcess& kavrun) : shot_(400, 240) { taken_ = kavrun.Capture(shot_); }
    bool taken() const { return taken_; }
    COLORREF At(int x, int y) const { return shot_.pixel(x, y); }
    COLORREF Centre(const RECT& r) const { return At((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // The pixels inside a box (its frame left out).
    std::string Region(const RECT& r) const
    {
        std::string pixels;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x) pixels += std::to_string(At(x, y)) + ",";
        return pixels;
    }
    int Count(COLORREF colour, const RECT& r) const { return shot_.extent(colour, r).count; }
    void Save(const std::string& path) const { shot_.savePpm(path); }

private:
    testsupport::Dib shot_;
    bool taken_ = false;
};

}  // namespace

TEST(ZenmarOnKavrun, PollsTheControllerAndTheScreenFollowsIt)
{
    ASSERT_TRUE(peer::Ready())
        << "the stand-in did not start (PTY_PEER)";
    ControllerAtRest();

    testsupport::TempDir dir;
    KavrunProcess kavrun;
    StartOn(kavrun, dir, "zenmarscreen", true);
    HWND frame = kavrun.frame();
    HWND statusBar = FindWindowExA(frame, nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(statusBar, nullptr);

    // Polling runs by itself: the counters advance, replies follow requests.
    Counters first;
    ASSERT_TRUE(WaitFor([&] { return (first = ReadCounters(statusBar)).read && first.replies >= 3; }))
        << StatusPaneText(statusBar, 2) << " | " << StatusPaneText(statusBar, 3);
    Counters later;
    ASSERT_TRUE(WaitFor([&] { return (later = ReadCounters(statusBar)).read && later.replies >= first.replies + 3; }))
        << StatusPaneText(statusBar, 2);
    EXPECT_GT(later.polls, first.polls);
    EXPECT_LE(later.replies, later.polls);
    EXPECT_GE(later.replies + later.timeouts + 1, later.polls) << "every request answered or timed out";

    // The panel's alarm 1 lamp, drawn by the device where the panel lies.
    LampRecord lamps[LampCount];
    LayoutLamps(lamps, PanelRect{0, 0, 200, 200, 0}, 0);
    const LampRecord& alarmLamp = lamps[LampAlarm1];
    const int lampX = alarmLamp.X + alarmLamp.Diameter / 2, lampY = alarmLamp.Y + alarmLamp.Diameter / 2;

    Snapshot before(kavrun);
    ASSERT_TRUE(before.taken());
    before.Save(dir.path() + "\\..\\zenmar-kavrun-before.ppm");
    EXPECT_EQ(before.Centre(AlarmLed), LedOff) << "alarm 1 is off";
    EXPECT_EQ(before.At(lampX, lampY), LampColour(alarmLamp.ColourKind, false));
    const std::string pvBefore = before.Region(PvBox), svBefore = before.Region(SvBox);
    const std::string panelPvBefore = before.Region(PanelPv);
    EXPECT_GT(before.Count(RGB(255, 0, 0), PanelPv), 20) << "the panel shows PV in red";
    EXPECT_GT(before.Count(RGB(0, 0, 0), PvBox), 10) << "the PV box shows a value";

    // The controller raises alarm 1 and its process value moves.
    ASSERT_TRUE(Command("alarm1 1"));
    ASSERT_TRUE(Command("pv 77.7"));
    std::unique_ptr<Snapshot> after;
    bool followed = WaitFor([&] {
        after.reset(new Snapshot(kavrun));
        return after->Centre(AlarmLed) == LedOn && after->Region(PvBox) != pvBefore &&
               after->At(lampX, lampY) == LampColour(alarmLamp.ColourKind, true) &&
               after->Region(PanelPv) != panelPvBefore;
    });
    after->Save(dir.path() + "\\..\\zenmar-kavrun-after.ppm");
    EXPECT_TRUE(followed);
    EXPECT_EQ(after->Centre(AlarmLed), LedOn);
    EXPECT_EQ(after->At(lampX, lampY), LampColour(alarmLamp.ColourKind, true));
    EXPECT_NE(after->Region(PvBox), pvBefore) << "PV changed on screen";
    EXPECT_NE(after->Region(PanelPv), panelPvBefore) << "PV changed on the panel";
    EXPECT_EQ(after->Region(SvBox), svBefore) << "SV did not change";

    // Back: the screen follows again (the PV box shows its first value).
    ASSERT_TRUE(Command("alarm1 0"));
    ASSERT_TRUE(Command("pv 25"));
    std::unique_ptr<Snapshot> back;
    EXPECT_TRUE(WaitFor([&] {
        back.reset(new Snapshot(kavrun));
        return back->Centre(AlarmLed) == LedOff && back->Region(PvBox) == pvBefore &&
               back->Region(PanelPv) == panelPvBefore;
    }));

    Counters last = ReadCounters(statusBar);
    EXPECT_TRUE(last.read);
    EXPECT_GT(last.replies, later.replies);
    EXPECT_EQ(kavrun.Close(), 0);
}

// The profile tool's wiring of a device: a wired profile keeps its requests
// and bindings through a save and a load; a name the device lacks, or an
// object of the wrong kind, is refused with a clear message.
TEST(ZenmarProfileTool, WiringSurvivesASaveAndBadNamesAreRefused)
{
    testsupport::TempDir dir;
    auto run = [&](const std::string& body, std::string& output) {
        int code = RunProfileTool(dir.path(), "wiring.txt", "env 1\ndriver 9 Zenmar4.dll 2\n" + body, &output);
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        return code;
    };
    const std::string device = "place 0x2000009 0 0\n";
    const std::string led = "place 0x2000046 240 20 40 40\n";
    const std::string display = "place 0x2000003 240 100 100 30\n";

    std::string output;
    ASSERT_EQ(run(device + led + "bind \"Fuji1,7-8F\"\n" + display + "format 15 1\nbind \"Fuji3,7-8H\"\n" +
                      "request \"Poll Alarms\"\nrequest \"Poll PV/SV\"\nsave wired.prf\nnew\nopen wired.prf\nlist\n",
                  output),
              0)
        << output;
    // Each action claims its requests back on loading, in the order of the
    // device's actions.
    EXPECT_NE(output.find("action \"Poll Alarms\" id 26 status 1 parm 2\n"), std::string::npos) << output;
    EXPECT_NE(output.find("action \"Poll PV/SV\" id 25 status 1 parm 2\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("request 2 "), std::string::npos) << output;
    EXPECT_NE(output.find("bound type 0x2000046 at 240,20 to \"Fuji1,7-8F\"\n"), std::string::npos) << output;
    EXPECT_NE(output.find("bound type 0x2000003 at 240,100 to \"Fuji3,7-8H\"\n"), std::string::npos) << output;

    struct Case {
        std::string body;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {device + led + "bind \"Fuji9\"\n", {"no term-act \"Fuji9\"", "\"Fuji3,7-8C\"", "\"Fuji1,7-8A\""}},
        {device + "request \"Poll Nothing\"\n", {"no action \"Poll Nothing\"", "\"Poll PV/SV\"", "\"Poll Range\""}},
        {led + "bind \"Fuji1,7-8A\"\n", {"no device placed yet"}},
        {device + "bind \"Fuji1,7-8A\"\n", {"is not an I/O object"}},
        {device + led + "bind \"Fuji1,7-8A\"\n" + led + "bind \"Fuji1,7-8A\"\n", {"is already bound"}},
        {display + "colors FF0000 000000\n", {"is not an LED"}},
        {led + "format 15 1\n", {"is not a value display"}},
        {led + "colors red 000000\n", {"RRGGBB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(run(c.body, output), 1) << output;
        for (const std::string& s : c.says) EXPECT_NE(output.find(s), std::string::npos) << output;
    }
}

// The profile tool's definedevice drives each model's definition dialog as an
// author does: the objects it places, the requests it queues and the station
// come back from the saved profile, requests in the order queued; a step the
// dialog cannot take stops the script with a clear message, never a hang.
TEST(ZenmarProfileTool, DefineDeviceWiresThroughTheDialogAndRefusesWhatItCannot)
{
    testsupport::TempDir dir;
    auto run = [&](const std::string& body, std::string& output) {
        int code = RunProfileTool(dir.path(), "define.txt",
                                  "env 1\ndriver 9 Zenmar4.dll 2\ndriver 11 Zenmar3.dll 2\n" + body, &output);
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        return code;
    };
    const std::string zenmar4 = "place 0x2000009 0 0\n";
    std::string output;
    ASSERT_EQ(run(zenmar4 +
                      "definedevice round:Fuji1,7-8A@240,20 value:Fuji3,7-8C \"request:Poll PV/SV\" "
                      "\"request:Poll Alarms\" \"request:Poll PV/SV\"\n"
                      "place 0x2000033 0 0\n"
                      "definedevice square:Fuji1,14-15F@300,20 \"request:Poll Alarms\" station:2\n"
                      "save defined.prf\nnew\nopen defined.prf\nlist\n",
                  output),
              0)
        << output;
    for (const char* line : {
             "bound type 0x2000046 at 240,20 to \"Fuji1,7-8A\"\n",
             "bound type 0x2000003 at 100,110 to \"Fuji3,7-8C\"\n",
             "bound type 0x2000032 at 300,20 to \"Fuji1,14-15F\"\n",
             "request 0 action \"Poll PV/SV\" id 25",
             "request 1 action \"Poll Alarms\" id 26",
             "request 2 action \"Poll PV/SV\" id 25",
             "request 3 action \"Poll Alarms\" id 26",
         })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_EQ(output.find("request 4 "), std::string::npos) << output;

    struct Case {
        std::string body;
        std::string says;
    };
    const Case cases[] = {
        {zenmar4 + "definedevice square:Fuji2,7-8B\n", "takes another kind of object"},
        {zenmar4 + "definedevice station:300\n", "Station Id must be a number from 1 to 247"},
        {zenmar4 + "definedevice station:300\n", "the definition dialog refused OK"},
        {zenmar4 + "definedevice \"request:Poll Nothing\"\n", "no action \"Poll Nothing\""},
        {zenmar4 + "definedevice value:Fuji3,7-8C@1\n", "place is @X,Y"},
        {zenmar4 + "definedevice lamp:Fuji3,7-8C\n", "unknown definedevice step"},
        {"definedevice station:2\n", "no device placed yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(run(c.body, output), 1) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

// Both models on one line, each wired through its own definition dialog and
// polling its own station: what one controller does shows on its own lamp
// and display only.
TEST(ZenmarOnKavrun, BothModelsWiredThroughTheirDialogsFollowTheirOwnStations)
{
    ASSERT_TRUE(peer::Ready());
    ControllerAtRest();
    for (const char* line : {"@2 range 3 0 0 4000 1", "@2 pv 25", "@2 sv 100", "@2 alarm1 0"})
        ASSERT_TRUE(Command(line)) << line;
    const RECT Alarm4 = AlarmLed, Alarm3 = {300, 20, 340, 60};
    const RECT Pv4 = PvBox, Pv3 = SvBox;
    const std::string ini = "ini \"both PortSetup\" ";
    const std::string script =
        "env 1\ndriver 9 Zenmar4.dll 2\ndriver 11 Zenmar3.dll 2\n"
        "place 0x2000009 0 0\n"
        "definedevice square:Fuji1,7-8A@240,20\nresizeto 280 60\ncolors FF0000 404040\n"
        "definedevice value:Fuji3,7-8C@240,100\nresizeto 340 130\nformat 15 1\n"
        "definedevice \"request:Poll Range\" \"request:Poll PV/SV\" \"request:Poll Alarms\"\n"
        "place 0x2000033 0 0\nmoveto 0 200\n"
        "definedevice square:Fuji1,14-15A@300,20\nresizeto 340 60\ncolors FF0000 404040\n"
        "definedevice value:Fuji3,14-15C@240,140\nresizeto 340 170\nformat 15 1\n"
        "definedevice \"request:Poll Range\" \"request:Poll PV/SV\" \"request:Poll Alarms\" station:2\n" +
        ini + "AutoStart 1\n" + ini + "CommPort COM11\n" + ini + "Parity None\n" + ini + "Baud 9600\n" + ini +
        "PollTime 1000\n" + ini + "SleepTime 0\nsave both.prf\n";
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(RunProfileTool(dir.path(), "both.txt", script, &output), 0) << output;
    KavrunProcess kavrun;
    kavrun.StartPastSplash("/prf:both", dir.path());
    HWND statusBar = FindWindowExA(kavrun.frame(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(statusBar, nullptr);
    Counters polled;
    ASSERT_TRUE(WaitFor([&] { return (polled = ReadCounters(statusBar)).read && polled.replies >= 7; }))
        << StatusPaneText(statusBar, 2) << " | " << StatusPaneText(statusBar, 3);

    Snapshot before(kavrun);
    ASSERT_TRUE(before.taken());
    EXPECT_EQ(before.Centre(Alarm4), LedOff);
    EXPECT_EQ(before.Centre(Alarm3), LedOff);
    EXPECT_GT(before.Count(RGB(0, 0, 0), Pv3), 10) << "the second controller's PV box shows a value";

    // The second controller moves: only its own lamp and display follow.
    ASSERT_TRUE(Command("@2 alarm1 1"));
    ASSERT_TRUE(Command("@2 pv 77.7"));
    std::unique_ptr<Snapshot> after;
    bool followed = WaitFor([&] {
        after.reset(new Snapshot(kavrun));
        return after->Centre(Alarm3) == LedOn && after->Region(Pv3) != before.Region(Pv3);
    });
    after->Save(dir.path() + "\\..\\zenmar-kavrun-both.ppm");
    EXPECT_TRUE(followed);
    EXPECT_EQ(after->Centre(Alarm4), LedOff);
    EXPECT_EQ(after->Region(Pv4), before.Region(Pv4));

    // And the first.
    ASSERT_TRUE(Command("alarm1 1"));
    EXPECT_TRUE(WaitFor([&] { return Snapshot(kavrun).Centre(Alarm4) == LedOn; }));

    for (const char* line : {"alarm1 0", "@2 alarm1 0", "@2 pv 25"}) ASSERT_TRUE(Command(line)) << line;
    EXPECT_EQ(kavrun.Close(), 0);
}

// Without AutoStart the operator opens the port: Setup Communications shows
// the serial port dialog (the port of the profile's set-up chosen), and Poll
// Start then polls.
TEST(ZenmarOnKavrun, SetupCommunicationsOpensThePortAndPollStartPolls)
{
    ASSERT_TRUE(peer::Ready());
    ControllerAtRest();
    testsupport::TempDir dir;
    KavrunProcess kavrun;
    StartOn(kavrun, dir, "zenmarsetup", false);
    HWND frame = kavrun.frame();
    HWND statusBar = FindWindowExA(frame, nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(statusBar, nullptr);

    const WPARAM SetupCommunications = 32772, PollStart = 32773;
    PostMessageA(frame, WM_COMMAND, SetupCommunications, 0);
    HWND dialog = kavrun.WaitWindow("#32770");
    ASSERT_NE(dialog, nullptr);
    // Read once the dialog has filled in.
    char text[64] = {};
    auto shown = [&](HWND window) {
        text[0] = '\0';
        if (window) SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, LPARAM(text), SMTO_ABORTIFHUNG, 5000, nullptr);
        return text[0] != '\0';
    };
    EXPECT_TRUE(WaitFor([&] { return shown(dialog); }));
    EXPECT_STREQ(text, "Serial Port Setup");
    EXPECT_TRUE(WaitFor([&] { return shown(GetDlgItem(dialog, 1000)); }));
    EXPECT_STREQ(text, "Com11") << "the port of the profile's set-up";
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(kavrun.WaitGone("#32770")) << "one dialog for the one controller";
    EXPECT_TRUE(WaitFor([&] { return StatusPaneText(statusBar, 3) == "Connected"; })) << StatusPaneText(statusBar, 3);

    PostMessageA(frame, WM_COMMAND, PollStart, 0);
    Counters polled;
    ASSERT_TRUE(WaitFor([&] { return (polled = ReadCounters(statusBar)).read && polled.replies >= 3; }))
        << StatusPaneText(statusBar, 2) << " | " << StatusPaneText(statusBar, 3);
    EXPECT_EQ(polled.timeouts, 0u);

    ASSERT_TRUE(Command("alarm1 1"));
    EXPECT_TRUE(WaitFor([&] { return Snapshot(kavrun).Centre(AlarmLed) == LedOn; }));
    ASSERT_TRUE(Command("alarm1 0"));
    EXPECT_EQ(kavrun.Close(), 0);
}
