// Kavrun.exe on a screen of system objects placed through the palettes of the
// profile tool: every object shows in place, and a Set Layer press switches
// the layer the screen shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "kavrun_process.h"
#include "testsupport.h"

namespace {

// Drives the profile tool with a script that builds a screen of system objects, saves it, reopens
// it and lists it, then checks the listing for object types and positions. It then starts Kavrun
// on that profile, forces a repaint and captures the view into a bitmap. Colours at fixed points
// are checked before and after a posted click on the Set Layer button. The capture is also written
// as a PPM beside the temporary directory.
const COLORREF Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255), White = RGB(255, 255, 255);

// Colours are RRGGBB hex, so setcolor 0000C0 gives the RGB(0, 0, 0xC0) the rectangle is checked
// for. The colors command takes the lit colour then the dark one, which matches the green and red
// the lamp and button checks expect. define 2 gives the Set Layer button layer 2, the layer the
// click brings up.
const char* const Screen =
    "driver 1 KavrunLamps.dll 2 lamps\n"
    "sysbgo Rectangle\n"
    "moveto 20 20\nresizeto 300 180\nsetcolor 0000C0\n"
    "systools \"Layer Selection\"\n"
    "moveto 40 40\ndefine 2\ncolors 00FF00 FF0000\n"
    "systools \"Comm In Status\"\n"
    "moveto 140 40\ncolors 00FF00 FF0000\n"
    "systools \"Start Polling\" \"Password Protected Layer\"\n"
    "moveto 40 100\n"
    "sysbgo Line\n"
    "moveto 20 220\nresizeto 300 220\ndefine 3\nsetcolor FF00FF\nlayer 3\n"
    "place 0x20000E0 220 100 40 40\nlabel 0000FF\nlayer 2\n"
    "save screen.prf\n"
    "new\nopen screen.prf\nlist\n";

}  // namespace

TEST(SystemKavrun, ShowsSystemObjectsAndSwitchesLayers)
{
    testsupport::TempDir dir;
    std::string output;
    // A nonzero exit stops the test here with the tool's output, because every later step needs
    // screen.prf.
    ASSERT_EQ(RunProfileTool(dir.path(), "script.txt", Screen, &output), 0) << output;
    // Carriage returns are stripped so the finds below match whether the tool writes CRLF or LF.
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    EXPECT_NE(output.find("Add System Tools: 2 object(s) added"), std::string::npos) << output;
    // The listing comes from the reopened file, so these lines prove the Comm In lamp and the line
    // survived the save at their placed positions.
    EXPECT_NE(output.find("type 0x2000044 at 140,40"), std::string::npos) << output;
    EXPECT_NE(output.find("type 0x2000066 at 20,220"), std::string::npos) << output;

    KavrunProcess kavrun;
    kavrun.StartPastSplash("/prf:screen", dir.path());
    HWND view = kavrun.view();
    ASSERT_NE(view, nullptr);
    // The view is repainted synchronously and messages are pumped before capture, so the bitmap
    // holds a finished screen.
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    testsupport::PumpMessages(500);
    // 400 by 260 covers the rectangle out to 300,180 and the line at y 220.
    testsupport::Dib shot(400, 260);
    ASSERT_TRUE(kavrun.Capture(shot));
    shot.savePpm(dir.path() + "\\..\\system-screen.ppm");

    struct Spot {
        int x, y;
        COLORREF color;
        const char* what;
    };
    const Spot before[] = {
        {250, 150, RGB(0, 0, 0xC0), "background rectangle"},
        {96, 66, Red, "Set Layer button, dark while every layer is shown"},
        {195, 65, Red, "Comm In lamp, dark"},
        {240, 120, Blue, "lamp on layer 2 (every layer shown)"},
        {160, 220, RGB(255, 0, 255), "line"},
        {160, 226, White, "below the line"},
    };
    for (const Spot& s : before) EXPECT_EQ(shot.pixel(s.x, s.y), s.color) << s.what;

    // The operator presses Set Layer: the screen shows layer 2 and the button lights.
    PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 50));
    // The press at 60,50 falls inside the button placed at 40,40, and the wait gives Kavrun time
    // to handle both messages before the forced repaint.
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
    testsupport::PumpMessages(1000);
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    testsupport::PumpMessages(500);
    ASSERT_TRUE(kavrun.Capture(shot));
    EXPECT_EQ(shot.pixel(96, 66), Green) << "Set Layer lit on its layer";
    EXPECT_EQ(shot.pixel(240, 120), Blue) << "layer 2 shown";
    EXPECT_EQ(shot.pixel(160, 220), White) << "the line lies on layer 3";
    EXPECT_EQ(shot.pixel(250, 150), RGB(0, 0, 0xC0)) << "the rectangle is on every layer";
    EXPECT_EQ(kavrun.Close(), 0);
}
