// The system objects at work: run-mode presses of the buttons reaching a
// host window, the help program behind its seam, drawing checked by pixels,
// and the communication lamps switched by the request thread while the UI
// thread deletes and reloads them.
#include "sysfixture.h"

#include <atomic>
#include <string>
#include <vector>

#include "../requests/fakes.h"
#include "mouse.h"
#include "profile.h"
#include "record.h"
#include "render.h"
#include "rqthread.h"
#include "sysbindisp.h"
#include "sysgraphic.h"
#include "sysled.h"

using namespace systest;

namespace {

// Exercises the system objects directly in the test process: buttons pressed in run mode through
// the mouse handlers, a Set Layer button changing the shown layer, drawing of the lamp, rectangle,
// line and value box checked by pixel colour and extent, and comm lamps switched by the request
// thread. Each test builds on the SystemTest fixture and shares its globals, chiefly the object
// array, AppState, ZNEnvironment, CurrentLayer and SysPaint, which tests set before drawing. The
// host window procedure and the process starter are swapped for recorders, so presses can be
// compared with expected WM_COMMAND ids and help launches.
class SystemObjects : public SystemTest {};

// A host window that notes the commands it is sent.
std::vector<WPARAM> g_commands;
// Records each WM_COMMAND wParam in g_commands and swallows the message. Every other message gets
// default handling.
LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COMMAND) {
        g_commands.push_back(wp);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Subclasses a plain test window with HostProc and empties the record, so the caller starts with
// no commands noted.
HWND MakeHost()
{
    HWND host = testsupport::MakeTestWindow("host");
    SetWindowLongPtrA(host, GWLP_WNDPROC, LONG_PTR(HostProc));
    g_commands.clear();
    return host;
}

std::vector<std::string> g_started;
// Replaces the real process starter. It notes the application and the command line joined by a
// bar, and reports success without starting anything.
bool NoteStart(const char* application, const char* commandLine)
{
    g_started.push_back(std::string(application) + "|" + commandLine);
    return true;
}

const COLORREF White = RGB(255, 255, 255), Black = RGB(0, 0, 0), Silver = RGB(0xC0, 0xC0, 0xC0);

}  // namespace

TEST_F(SystemObjects, RunModePressesReachTheHostWithItsIds)
{
    HWND host = MakeHost();
    // The previous starter is kept and put back at the end, so later tests launch through it
    // again.
    ProcessStarter old = SetProcessStarter(NoteStart);
    g_started.clear();
    struct Case {
        uint16_t host;
        int kind;
        std::vector<WPARAM> sent;
    };
    // Host 1 and host 0 map the same three kinds to different ids. Set Layer, Help and the unknown
    // kind 9 send no command.
    const Case cases[] = {
        {1, WSYSBTN1::SetComm, {32772}},  {1, WSYSBTN1::StartPoll, {32773}}, {1, WSYSBTN1::StopPoll, {32774}},
        {0, WSYSBTN1::SetComm, {32788}},  {0, WSYSBTN1::StartPoll, {32795}}, {0, WSYSBTN1::StopPoll, {32796}},
        {1, WSYSBTN1::SetLayer, {}},      {1, WSYSBTN1::Help, {}},            {1, 9, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty array, so the press can only hit the one new button
        // spanning 20,20 to 80,50.
        ClearAll();
        ZNEnvironment = c.host;
        // AppState 2 is the run-mode state these presses are made in.
        AppState = 2;
        ::array.push_back(new WSYSBTN1(host, 20, 20, 60, 30, "b", c.kind));
        g_commands.clear();
        int mode = 0;
        POINT at = {40, 30};
        // Point 40,30 lies inside the button. The down and up pair must together yield exactly the
        // expected list, so a kind never sends more than one command per click.
        DoLButtonDown(host, MK_LBUTTON, at, &mode, 0, -1, -1, 0, 0);
        DoLButtonUp(host, 0, at, &mode, 0, -1, -1, 0, 0);
        EXPECT_EQ(g_commands, c.sent) << "kind " << c.kind << " under host " << c.host;
        auto* b = static_cast<WSYSBTN1*>(::array[0]);
        // Pressed and LedState are both 1 after the release for every kind, so the button stays
        // lit rather than springing back.
        EXPECT_EQ(b->Pressed, 1);
        EXPECT_EQ(b->LedState, 1);
    }
    ASSERT_EQ(g_started.size(), 1u) << "the Help press, once: the release does nothing";
    // The command line repeats the reader path in quotes before the document, so the expected note
    // is the reader, a bar, the quoted reader, a space and the document.
    EXPECT_EQ(g_started[0], SYS_HELP_READER "|\"" SYS_HELP_READER "\" " SYS_HELP_DOCUMENT);
    SetProcessStarter(old);
    DestroyWindow(host);
}

TEST_F(SystemObjects, SetLayerButtonShowsItsLayerAndLightsWithIt)
{
    testsupport::TestScreen screen("set layer", 200, 100);
    HWND host = screen.hwnd();
    screen.Settle();
    auto* b = new WSYSBTN1(host, 20, 20, 60, 30, "Set Layer", WSYSBTN1::SetLayer);
    // ButtonTarget is the layer this button brings up.
    b->ButtonTarget = 3;
    ::array.push_back(b);
    AppState = 2;
    // CurrentLayer still holds the fixture's -1 here, which shows every layer.
    b->Draw(host, 0, 0, -1, -1);
    EXPECT_EQ(b->LedState, 0) << "dark while every layer is shown";
    // The window is validated first, so GetUpdateRect below can only see an invalidation made by
    // the press.
    ValidateRect(host, nullptr);
    b->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONUP);
    EXPECT_EQ(CurrentLayer, -1) << "the release does nothing";
    b->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(CurrentLayer, 3);
    RECT pending = {};
    EXPECT_TRUE(GetUpdateRect(host, &pending, FALSE)) << "the whole window is repainted";
    // The button lights only when CurrentLayer equals ButtonTarget: 2 against 3 draws dark, 3
    // against 3 draws lit.
    CurrentLayer = 2;
    b->Draw(host, 0, 0, -1, -1);
    EXPECT_EQ(b->LedState, 0);
    CurrentLayer = 3;
    b->Draw(host, 0, 0, -1, -1);
    EXPECT_EQ(b->LedState, 1);
}

TEST_F(SystemObjects, LampDrawsItsStateWithABevel)
{
    testsupport::TestScreen screen("lamp", 200, 100);
    screen.Clear();
    // Index -1 is the value a plain lamp carries, as opposed to a comm lamp.
    WSYSLED1 lamp(screen.hwnd(), 20, 20, 60, 30, "Lamp", -1);
    lamp.OnColor = RGB(0, 255, 0);
    lamp.OffColor = RGB(255, 0, 0);
    lamp.Draw(screen.hwnd(), 0, 0, -1, -1);
    const testsupport::Dib& off = screen.Grab();
    // The 60 by 30 lamp at 20,20 covers columns 20 to 79 and rows 20 to 49. The bevel overwrites
    // the left frame column but sits one row inside the top frame, and the bottom and right keep
    // plain black. The state colour fills the rest, reaching 78,48.
    EXPECT_EQ(off.pixel(50, 35), RGB(255, 0, 0));
    EXPECT_EQ(off.pixel(20, 35), White) << "bevel over the left edge";
    EXPECT_EQ(off.pixel(50, 21), White) << "bevel along the top, inside the frame";
    EXPECT_EQ(off.pixel(50, 20), Black) << "frame at the top";
    EXPECT_EQ(off.pixel(50, 49), Black) << "frame at the bottom, no bevel";
    EXPECT_EQ(off.pixel(79, 35), Black) << "frame at the right, no bevel";
    EXPECT_EQ(off.pixel(78, 48), RGB(255, 0, 0));

    // Toggle redraws at once, since no Draw call comes between it and the grab.
    lamp.Toggle(screen.hwnd(), -1, -1);
    EXPECT_EQ(screen.Grab().pixel(50, 35), RGB(0, 255, 0));
    lamp.SetColor(screen.hwnd(), RGB(0, 0, 255), -1, -1);
    EXPECT_EQ(lamp.OnColor, RGB(0, 0, 255)) << "Color changes the lit colour of a lit lamp";
    EXPECT_EQ(lamp.OffColor, RGB(255, 0, 0));

    // Layer 2 against CurrentLayer 1 hides the lamp. Counting white over all 200 by 100 pixels
    // proves nothing was drawn.
    lamp.Layer = 2;
    CurrentLayer = 1;
    screen.Clear();
    lamp.Draw(screen.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen.Grab().count(White), 200 * 100) << "another layer: nothing drawn";
}

TEST_F(SystemObjects, RectangleFillsOnlyTheRepaintedArea)
{
    testsupport::TestScreen screen("rect", 200, 120);
    const COLORREF fill = RGB(0, 0, 200);
    // The rectangle spans 20,20 to 120,80, and SysPaint alone decides what part of it is painted.
    WSYSBKRect rect(screen.hwnd(), 20, 20, 100, 60, "BackGround");
    rect.RectColor = fill;
    struct Case {
        RECT paint;
        int filled;        // pixels of the fill colour
        bool border;       // the black border drawn
        const char* what;
    };
    // Whole area: the fill covers 101 by 61 pixels from 19,19, which is 6161, and the border's top
    // and left lines take 100 and 60 pixels sharing a corner, leaving 6002. Left half: columns 19
    // to 69 give 51 by 61 with no border. The third area starts at 150, right of column 119, so
    // nothing is drawn.
    const Case cases[] = {
        // The fill spans one pixel more up and left; the border covers its top and left lines.
        {{0, 0, 200, 120}, 101 * 61 - 100 - 60 + 1, true, "whole rectangle: filled inside a black border"},
        {{0, 0, 70, 120}, 51 * 61, false, "left half only: no border"},
        {{150, 0, 200, 120}, 0, false, "missed: nothing at all"},
    };
    for (const Case& c : cases) {
        screen.Clear();
        // SysPaint is cleared after the loop so later tests see an empty repaint area.
        SysPaint = c.paint;
        rect.Draw(screen.hwnd(), 0, 0, -1, -1);
        const testsupport::Dib& shot = screen.Grab();
        testsupport::Dib::Extent e = shot.extent(fill);
        EXPECT_EQ(e.count, c.filled) << c.what;
        EXPECT_EQ(shot.count(Black) > 0, c.border) << c.what;
        if (c.filled) {
            EXPECT_GE(e.left, 19) << c.what;
            // The fill never passes the rectangle's column 119 nor the last painted column, which
            // is paint.right minus one.
            EXPECT_LE(e.right, std::min(119, int(c.paint.right) - 1)) << c.what;
        }
    }
    SysPaint = RECT{};
}

TEST_F(SystemObjects, LineDrawsBetweenItsEndsAtItsWidth)
{
    testsupport::TestScreen screen("line", 200, 120);
    screen.Clear();
    WSYSLine line(screen.hwnd(), 100, 20, 0, 60, "Line");   // vertical, 100,20 to 100,80
    EXPECT_EQ(line.LineColor, Black) << "a new line is black";
    line.LineColor = RGB(255, 0, 0);
    // Width 5 must show as exactly five red columns. The bottom may fall anywhere from 79 to 83,
    // so the wide pen may overrun the end slightly.
    line.SetLineWidth(5);
    line.Draw(screen.hwnd(), 0, 0, -1, -1);
    testsupport::Dib::Extent e = screen.Grab().extent(RGB(255, 0, 0));
    EXPECT_EQ(e.right - e.left + 1, 5) << "five pixels wide";
    EXPECT_LE(e.top, 20);
    EXPECT_GE(e.bottom, 79);
    EXPECT_LE(e.bottom, 83);

    // Moving keeps its run; resizing drags its second end.
    line.MoveToPos(screen.hwnd(), 40, 30, -1, -1, 0, 0);
    // Moving to 40,30 keeps the 0,60 run, so both ends have x 40 and the second end sits at 30
    // plus 60, which is 90.
    EXPECT_EQ(line.LineStart.x, 40);
    EXPECT_EQ(line.LineEnd.x, 40);
    EXPECT_EQ(line.LineEnd.y, 90);
    // Only the second end moves, to 140,50, so Width becomes 140 minus 40, which is 100.
    line.ResizeTo(screen.hwnd(), 140, 50, -1, -1);
    EXPECT_EQ(line.LineStart.x, 40);
    EXPECT_EQ(line.LineEnd.x, 140);
    EXPECT_EQ(line.Width, 100);

    // SetAPClass sets LineLayer, the layer the line draws on, and leaves the canvas Layer at -1.
    // With CurrentLayer 3, a line on layer 4 draws nothing even though Layer is -1.
    line.SetAPClass(4);
    EXPECT_EQ(line.LineLayer, 4);
    EXPECT_EQ(line.Layer, -1);
    CurrentLayer = 3;
    screen.Clear();
    line.Draw(screen.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen.Grab().count(RGB(255, 0, 0)), 0) << "its own layer decides";
}

TEST_F(SystemObjects, ValueBoxDrawsItsFrameAndResizes)
{
    testsupport::TestScreen screen("box", 200, 120);
    screen.Clear();
    // A new box lies on layer 0.
    WSysBinDisp box(screen.hwnd(), 20, 20, 80, 40, "Box", 0);
    box.BoxColor = RGB(255, 255, 0);
    EXPECT_STREQ(box.BoxFontFace, AppLogFont.lfFaceName) << "the box's font starts as the application font";
    CurrentLayer = 2;
    box.Draw(screen.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen.Grab().count(RGB(255, 255, 0)), 0) << "layer 0 is not shown on layer 2";
    CurrentLayer = -1;
    box.Draw(screen.hwnd(), 0, 0, -1, -1);
    const testsupport::Dib& shot = screen.Grab();
    EXPECT_EQ(shot.pixel(50, 40), RGB(255, 255, 0));
    // The frame is grey on the left edge, while column 98 shows a silver bevel inside the right
    // edge.
    EXPECT_EQ(shot.pixel(20, 40), RGB(0x80, 0x80, 0x80)) << "grey frame";
    EXPECT_EQ(shot.pixel(98, 40), Silver) << "silver bevel on the right";

    // Resizing to 60,50 from the corner 20,20 gives 40 by 30. The old 80-wide area is erased and
    // only the new one refilled, so column 90 shows the window colour.
    box.ResizeTo(screen.hwnd(), 60, 50, -1, -1);
    EXPECT_EQ(box.Width, 40);
    EXPECT_EQ(box.Height, 30);
    const testsupport::Dib& after = screen.Grab();
    EXPECT_EQ(after.pixel(90, 40), GetSysColor(COLOR_WINDOW)) << "old box erased in the window colour";
    EXPECT_EQ(after.pixel(40, 40), RGB(255, 255, 0)) << "new box filled";

    // DeleteReference clears CaptureTool when it points at the deleted object. The cast only gives
    // it a matching address.
    APPOBJ other;
    box.CaptureTool = reinterpret_cast<APPTool*>(&other);
    box.DeleteReference(&other);
    EXPECT_EQ(box.CaptureTool, nullptr);
}

namespace {

// Drawn after the value box in the same paint pass, it notes the font and
// background mode the painter's DC holds: what the box's formatter drew with.
class DcProbe : public APPOBJ {
public:
    DcProbe(HWND window, HDC dc) : APPOBJ(window, 20, 20, 10, 10, "probe"), dc_(dc) {}
    // Reads the font selected in the shared DC and its background mode at the moment the painter
    // reaches the probe.
    void ReDraw(HWND, int, int, int, int, bool) override
    {
        GetObjectA(GetCurrentObject(dc_, OBJ_FONT), sizeof font, &font);
        mode = GetBkMode(dc_);
    }
    LOGFONTA font = {};
    int mode = 0;

private:
    // The same DC the test passes to PaintCanvas, so the probe sees what the box left selected.
    HDC dc_;
};

}  // namespace

TEST_F(SystemObjects, ValueBoxGivesItsFormatterItsOwnFont)
{
    testsupport::TestScreen screen("box", 200, 120);
    auto* box = new WSysBinDisp(screen.hwnd(), 20, 20, 80, 40, "Box", 0);
    // The font is set to values unlike the DC's default, and the assert below checks the default
    // height differs, so the probe can only read -27 if the box selected its own font.
    box->BoxFontHeight = -27;
    box->BoxFontWeight = FW_BOLD;
    box->BoxFontItalic = 1;
    CopyText(box->BoxFontFace, "Courier New");
    HDC dc = GetDC(screen.hwnd());
    auto* probe = new DcProbe(screen.hwnd(), dc);
    ::array.push_back(box);
    ::array.push_back(probe);
    LOGFONTA before = {};
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof before, &before);
    ASSERT_NE(before.lfHeight, -27);
    // Paints the whole 200 by 120 area into dc. The probe follows the box in the array, so it runs
    // after the box's text.
    PaintCanvas(screen.hwnd(), dc, 0, 0, RECT{0, 0, 200, 120});
    ReleaseDC(screen.hwnd(), dc);
    // The font stays selected in the painter's DC for the next text.
    EXPECT_EQ(probe->font.lfHeight, -27);
    EXPECT_EQ(probe->font.lfWeight, FW_BOLD);
    EXPECT_EQ(probe->font.lfItalic, 1);
    EXPECT_STREQ(probe->font.lfFaceName, "Courier New");
    EXPECT_EQ(probe->mode, OPAQUE) << "the background mode is put back";
}

TEST_F(SystemObjects, CommLampsFollowTheRequestThreadWhileReloaded)
{
    testsupport::TestScreen screen("comm lamps", 200, 100);
    screen.Clear();
    HWND w = screen.hwnd();
    // A screen with both communication lamps, saved once and reloaded below.
    auto* in = new WSYSLED1(w, 10, 10, 60, 30, "Comm In", WSYSLED1::CommInIndex);
    // The two index constants tie each lamp to one communication signal, and RegisterCommLamp
    // makes it the lamp that CommInLedSet or CommOutLedSet switches.
    auto* out = new WSYSLED1(w, 100, 10, 60, 30, "Comm Out", WSYSLED1::CommOutIndex);
    in->OnColor = out->OnColor = RGB(0, 255, 0);
    in->OffColor = out->OffColor = RGB(255, 0, 0);
    ::array.push_back(in);
    ::array.push_back(out);
    in->RegisterCommLamp();
    out->RegisterCommLamp();
    Save();

    // Switched by hand first: the registered lamp draws at once.
    CommInLedSet(w, 1);
    // Pixel 40,25 lies inside the Comm In lamp at 10,10 to 70,40.
    EXPECT_EQ(screen.Grab().pixel(40, 25), RGB(0, 255, 0));
    CommInLedSet(w, 0);
    EXPECT_EQ(screen.Grab().pixel(40, 25), RGB(255, 0, 0));

    // The timeout and sleep are made small so requests go out within the few milliseconds pumped
    // each round.
    RQTimeOutVal = 2;
    IProcSleepTime = 1;
    SetupRQThread(w);
    RQS.Pause = 0;
    EvTimerActive = true;
    UseEvTrigger = true;
    // While a request goes out, the "Comm In" lamp shows lit.
    std::atomic<int> sends{0}, litSeen{0};
    for (int round = 0; round < 60; ++round) {
        FakeDevice dev(2);
        // Runs while a request is being sent. It reads the screen pixel then, so litSeen counts
        // sends during which Comm In showed lit.
        dev.group->onProc = [&](const GroupCall&) {
            HDC dc = GetDC(w);
            if (GetPixel(dc, 40, 25) == RGB(0, 255, 0)) ++litSeen;
            ReleaseDC(w, dc);
            ++sends;
        };
        // Setting State to RQSendFirst each round starts a new send.
        RQS.State = RQSendFirst;
        testsupport::PumpMessages(3);
        // Meanwhile the UI thread deletes the lamps or reloads the screen.
        if (round % 2) ClearAll();
        LoadProfile(dir.file("screen.prf").c_str(), w);
        testsupport::PumpMessages(2);
    }
    EXPECT_TRUE(StopRQThread());
    EXPECT_GT(sends.load(), 0);
    EXPECT_GT(litSeen.load(), 0) << "lit while sending";
    // The lamps of the last reload are the registered ones.
    auto lamps = All<WSYSLED1>();
    ASSERT_GE(lamps.size(), 2u);
    CommInLedSet(w, 1);
    EXPECT_EQ(lamps[lamps.size() - 2]->LedState, 1);
    ResetEngine();
}
