// The controller's front panel: lamp places, lamp colours and the value
// texts, checked by pixels on a DIB section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport.h"
#include "zenmar_panel.h"

using testsupport::Dib;

namespace {

// A 200 by 200 panel whose top-left corner is at left, top.
PanelRect Panel(int left, int top) { return PanelRect{left, top, left + 200, top + 200, 0}; }

std::string Text(float value, int places, float low = -58.0f, float high = 212.0f)
{
    // A failed call returns "(none)", so a missing text is told apart from any text PanelValueText
    // writes.
    char text[16] = "unset";
    if (!PanelValueText(value, places, low, high, text, sizeof text)) return "(none)";
    return text;
}

using Extent = Dib::Extent;

}  // namespace

TEST(Panel, LampsFollowThePanel)
{
    LampRecord lamps[LampCount];
    LayoutLamps(lamps, Panel(300, 200), 0);
    const struct {
        int kind, x, y, d;
    } expected[LampCount] = {{0, 402, 223, 10}, {0, 429, 223, 10}, {1, 345, 223, 10}, {1, 374, 223, 10}, {2, 338, 327, 15}};
    for (int i = 0; i < LampCount; ++i) {
        EXPECT_EQ(lamps[i].ColourKind, expected[i].kind) << i;
        EXPECT_EQ(lamps[i].X, expected[i].x) << i;
        EXPECT_EQ(lamps[i].Y, expected[i].y) << i;
        EXPECT_EQ(lamps[i].Diameter, expected[i].d) << i;
        EXPECT_EQ(lamps[i].HitFlag, 0) << i;
    }
}

TEST(Panel, LampsLightInTheirColoursAndGreyWhenOff)
{
    Dib dib(220, 220);
    LampRecord lamps[LampCount];
    // A panel at 10,10 puts the comm lamp at 48,137.
    LayoutLamps(lamps, Panel(10, 10), 0);
    ZenmarLive live;
    live.Alarm1 = 1;
    live.Output2 = 1;
    live.CommFlag = 1;
    DrawLamps(dib.dc(), lamps, live, 0);
    // Samples X + Diameter/2: for the comm lamp, 48 + 7 = 55 and 137 + 7 = 144.
    auto centre = [&](int i) { return dib.pixel(lamps[i].X + lamps[i].Diameter / 2, lamps[i].Y + lamps[i].Diameter / 2); };
    EXPECT_EQ(centre(LampAlarm1), RGB(255, 0, 0));
    EXPECT_EQ(centre(LampAlarm2), RGB(128, 128, 128));
    EXPECT_EQ(centre(LampOutput1), RGB(128, 128, 128));
    EXPECT_EQ(centre(LampOutput2), RGB(0, 255, 0));
    EXPECT_EQ(centre(LampComm), RGB(0, 0, 255));
    Extent blue = dib.extent(RGB(0, 0, 255));
    EXPECT_GE(blue.left, 48);    // inside the 15-pixel circle at 48,137
    EXPECT_LE(blue.right, 62);
    EXPECT_GE(blue.top, 137);
    EXPECT_LE(blue.bottom, 151);

    // The communication flag drops: the lamp turns grey.
    live.CommFlag = 0;
    // Redrawn without clearing, the grey lamp has to cover every blue pixel of the lit one.
    DrawLamps(dib.dc(), lamps, live, 0);
    EXPECT_EQ(centre(LampComm), RGB(128, 128, 128));
    EXPECT_EQ(dib.extent(RGB(0, 0, 255)).count, 0);
}

TEST(Panel, ValueTextByPlacesAndOutOfRangeMarks)
{
    // 12.5 shows as 12 and 12.6 as 13, so a half does not round up; each text starts with a space.
    EXPECT_EQ(Text(12.5f, 0), " 12");
    EXPECT_EQ(Text(12.6f, 0), " 13");
    EXPECT_EQ(Text(25.0f, 1), " 25.0");
    EXPECT_EQ(Text(-5.0f, 2), " -5.00");
    EXPECT_EQ(Text(250.0f, 1), "UUUU");   // above 220.48
    EXPECT_EQ(Text(220.0f, 1), " 220.0");
    EXPECT_EQ(Text(-57.0f, 1), "LLLL");   // below -55.68
    EXPECT_EQ(Text(-55.0f, 1), " -55.0");
    // With low 100 above high 0, 50 is both above the high and below the low.
    EXPECT_EQ(Text(50.0f, 1, 100.0f, 0.0f), "LLLL");  // both hold: the second wins
    EXPECT_EQ(Text(1.0f, 3), "(none)");   // no text for more than 2 places...
    EXPECT_EQ(Text(250.0f, 3), "UUUU");   // ...but the range marks still show
    EXPECT_EQ(Text(-57.0f, 4), "LLLL");
    char small[4];
    // 12345.0 with one place does not fit 4 bytes, yet the call still reports success and writes 3
    // characters plus the terminator.
    EXPECT_TRUE(PanelValueText(12345.0f, 1, 0.0f, 20000.0f, small, sizeof small));
    EXPECT_EQ(std::strlen(small), 3u);
}

TEST(Panel, ValueTextEndsAtItsPlaceInItsColour)
{
    Dib dib(520, 240);
    HFONT font = CreateValueFont();
    ASSERT_NE(font, nullptr);
    PanelRect panel = Panel(300, 20);
    // With black set, the PV comes out red and the SV green; the blue set further down is kept
    // instead.
    SetTextColor(dib.dc(), RGB(0, 0, 0));
    DrawValue(dib.dc(), font, panel, 25.0f, 1, PvTextX, PvTextY, 1, 0.0f, 400.0f);
    DrawValue(dib.dc(), font, panel, 100.0f, 2, SvTextX, SvTextY, 1, 0.0f, 400.0f);
    Extent red = dib.extent(RGB(255, 0, 0));
    Extent green = dib.extent(RGB(0, 255, 0));
    ASSERT_GT(red.count, 20);
    ASSERT_GT(green.count, 20);
    // On the panel at 300,20 the PV text ends between x 440 and 460 and starts no higher than 60,
    // and the SV text lies below it from 110.
    EXPECT_LT(red.right, 460);
    EXPECT_GT(red.right, 440);
    EXPECT_GE(red.top, 60);
    EXPECT_LT(red.bottom, 110);
    EXPECT_LT(green.right, 460);
    EXPECT_GE(green.top, 110);
    EXPECT_GT(dib.extent(RGB(0, 0, 0)).count, 100) << "on a black background";
    // DrawValue leaves the DC's text and background colours as they were before the call.
    EXPECT_EQ(GetTextColor(dib.dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dib.dc()), RGB(255, 255, 255));

    // A text colour already set is kept for that text.
    dib.fill(RGB(255, 255, 255));
    SetTextColor(dib.dc(), RGB(0, 0, 255));
    DrawValue(dib.dc(), font, panel, 25.0f, 1, PvTextX, PvTextY, 1, 0.0f, 400.0f);
    EXPECT_GT(dib.extent(RGB(0, 0, 255)).count, 20);
    EXPECT_EQ(dib.extent(RGB(255, 0, 0)).count, 0);
    DeleteObject(font);
}

// A new value drawn over the last one on a live panel: with the panel bitmap
// behind it, a shorter text (99.6 after 100.0) leaves no digit of the longer
// one; the result equals the short text drawn on a fresh panel.
TEST(Panel, AShorterValueLeavesNothingOfTheLongerOne)
{
    const PanelRect panel = Panel(0, 0);
    // A 32-bit bitmap filled grey 60 stands as the panel image drawn behind the value.
    HBITMAP bitmap = CreateBitmap(200, 200, 1, 32, nullptr);
    ASSERT_NE(bitmap, nullptr);
    {
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap);
        RECT all = {0, 0, 200, 200};
        HBRUSH grey = CreateSolidBrush(RGB(60, 60, 60));
        FillRect(mem, &all, grey);
        DeleteObject(grey);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    HFONT font = CreateValueFont();
    ASSERT_NE(font, nullptr);
    auto drawPanel = [&](Dib& dib) {
        HDC mem = CreateCompatibleDC(dib.dc());
        HGDIOBJ old = SelectObject(mem, bitmap);
        BitBlt(dib.dc(), 0, 0, 200, 200, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    };
    auto drawPv = [&](Dib& dib, float value, HBITMAP background) {
        SetTextColor(dib.dc(), RGB(0, 0, 0));
        DrawValue(dib.dc(), font, panel, value, 1, PvTextX, PvTextY, 1, 0.0f, 400.0f, background);
    };

    // fresh gets only 99.6; live gets 100.0 then 99.6 with the bitmap as background; unrestored
    // gets the same two values with no background.
    Dib fresh(200, 200), live(200, 200), unrestored(200, 200);
    drawPanel(fresh);
    drawPv(fresh, 99.6f, bitmap);
    drawPanel(live);
    drawPv(live, 100.0f, bitmap);
    drawPv(live, 99.6f, bitmap);
    drawPanel(unrestored);
    drawPv(unrestored, 100.0f, nullptr);
    drawPv(unrestored, 99.6f, nullptr);

    int differing = 0, stale = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            differing += live.pixel(x, y) != fresh.pixel(x, y);
            stale += unrestored.pixel(x, y) != fresh.pixel(x, y);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(stale, 0) << "drawn without the bitmap, the longer text shows through";
    DeleteObject(font);
    DeleteObject(bitmap);
}
