// Kavrun.exe as the operator starts it: on a profile made by the profile
// tool, checked by the pixels of its view; and with "/prf:" names that fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "kavrun_process.h"
#include "testsupport.h"

namespace {

const COLORREF White = RGB(255, 255, 255), Black = RGB(0, 0, 0);

// Makes `name`.prf in `dir` from a profile-tool script.
void MakeProfile(const testsupport::TempDir& dir, const std::string& name, const std::string& body)
{
    std::string output;
    // The script loads the lamp driver first and saves last, with the body's lines in between; a
    // nonzero exit fails the test and prints what the tool wrote.
    ASSERT_EQ(RunProfileTool(dir.path(), "script.txt",
                             "driver 1 KavrunLamps.dll 2 lamps\n" + body + "save " + name + ".prf\n", &output),
              0)
        << output;
}

}  // namespace

TEST(KavrunRun, ShowsTheProfileByLayer)
{
    testsupport::TempDir dir;
    // The spots bear out the numbers as x, y, width and height: red spans x 40–120, y 40–100 and
    // green spans x 100–160, y 70–130, so they overlap in x 100–120, y 70–100, where (110, 80)
    // must be green.
    MakeProfile(dir, "screen",
                "place 0x20000E0 40 40 80 60\nlabel FF0000\ntext \"Pump 1\"\n"
                "place 0x20000E0 200 40 80 60\nlabel 0000FF\nlayer 1\n"
                "place 0x20000E0 100 70 60 60\nlabel 00C000\n");   // covers part of the red lamp
    KavrunProcess kavrun;
    kavrun.StartPastSplash("/prf:screen", dir.path());
    EXPECT_EQ(kavrun.Caption(), "screen.prf");
    EXPECT_TRUE(IsZoomed(kavrun.frame())) << "the frame starts maximised";

    HWND view = kavrun.view();
    ASSERT_NE(view, nullptr);
    // The view is repainted in full and messages are pumped before the capture, so the shot holds
    // the finished drawing.
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    testsupport::PumpMessages(500);
    testsupport::Dib shot(400, 200);
    ASSERT_TRUE(kavrun.Capture(shot));
    // The picture is written beside the temporary directory, not inside it.
    shot.savePpm(dir.path() + "\\..\\kavrun-screen.ppm");

    struct Spot { int x, y; COLORREF color; const char* what; };
    const Spot spots[] = {
        {80, 85, RGB(255, 0, 0), "red lamp (its text lies at its top left)"},
        {40, 90, Black, "red lamp's frame"},
        {240, 70, RGB(0, 0, 255), "blue lamp on layer 1 (every layer shown)"},
        {130, 100, RGB(0, 192, 0), "green lamp, drawn later, covers the red one"},
        {110, 80, RGB(0, 192, 0), "green over red"},
        {170, 150, White, "background"},
        {350, 50, White, "background"},
    };
    for (const Spot& s : spots) EXPECT_EQ(shot.pixel(s.x, s.y), s.color) << s.what;
    EXPECT_EQ(kavrun.Close(), 0);
}

TEST(KavrunRun, ProfileNamesThatFail)
{
    testsupport::TempDir dir;
    struct Case {
        std::string args;
        const char* text;      // start of the box text
        const char* caption;   // frame caption afterwards
    };
    // Even a missing profile gives its name to the caption, while a 60-character name is refused
    // and the caption stays "Kavrun".
    const Case cases[] = {
        {"/prf:nothere", "Cannot find profile", "nothere.prf"},
        {"/prf:" + std::string(60, 'n'), "The profile name after /prf: is too long", "Kavrun"},
    };
    for (const Case& c : cases) {
        KavrunProcess kavrun;
        // Start, not StartPastSplash, since a message box comes first and must be answered.
        ASSERT_TRUE(kavrun.Start(c.args, dir.path()));
        std::string caption, text;
        ASSERT_TRUE(kavrun.AnswerBox(caption, text)) << c.args;
        // A find result of 0 means the box text begins with the expected words.
        EXPECT_EQ(text.find(c.text), 0u) << "box [" << caption << "] " << text;
        ASSERT_NE(kavrun.WaitWindow("Kavrun.Frame"), nullptr) << "start-up goes on";
        EXPECT_EQ(kavrun.Caption(), c.caption);
        EXPECT_EQ(kavrun.Close(), 0);
    }
}

TEST(KavrunRun, SplashEndsByItself)
{
    testsupport::TempDir dir;
    KavrunProcess kavrun;
    ASSERT_TRUE(kavrun.Start("", dir.path()));
    ASSERT_NE(kavrun.WaitWindow("Kavrun.Frame"), nullptr);
    HWND splash = kavrun.WaitWindow("app.Splash", 3000);
    ASSERT_NE(splash, nullptr);
    // Up to 60 rounds of 50 ms, about 3 s, while the splash exists but is still hidden.
    for (int i = 0; i < 60 && IsWindow(splash) && !IsWindowVisible(splash); ++i) testsupport::PumpMessages(50);
    EXPECT_TRUE(IsWindowVisible(splash)) << "shown once made";
    // The splash has to close within 20 s with no input, and the frame must outlive it.
    EXPECT_TRUE(kavrun.WaitGone("app.Splash", 20000));
    EXPECT_TRUE(IsWindow(kavrun.frame()));
    EXPECT_EQ(kavrun.Close(), 0);
}
