// The small lamps, checked by pixels.
#include <gtest/gtest.h>

#include "minibrite.h"
#include "testsupport.h"
#include "win/scoped.h"

using testsupport::Dib;

namespace {

// Both colours are light, so dark caption pixels can be told from the fill. Off sums to
// 128+255+128 = 511, far above the dark limit.
const COLORREF Off = RGB(128, 255, 128), On = RGB(255, 128, 128);   // light: text shows dark on both

// Rows [first, last] that hold a pixel darker than mid-grey inside the box.
std::pair<int, int> DarkRows(const Dib& dib, RECT box)
{
    // Both stay -1 when no row holds a dark pixel.
    int first = -1, last = -1;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            COLORREF c = dib.pixel(x, y);
            // A pixel counts as dark when its channels sum to less than 192. Black (0, 0, 0)
            // passes, and every light colour used here fails.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 64) {
                if (first < 0) first = y;
                last = y;
                // A row needs only one dark pixel, so the rest of the row is skipped.
                break;
            }
        }
    return {first, last};
}

struct StateCase {
    short state;
    COLORREF fill;
};

class LampState : public testing::TestWithParam<StateCase> {};

TEST_P(LampState, FillsWithTheColourOfTheState)
{
    // The circle's box is (10, 10) with size 40, so its centre is (30, 30) before the draw offset.
    // The rectangle spans x 60 to 100 and y 10 to 40.
    MiniBrite round(10, 10, 40, Off, On, "");
    MiniBriteR square(60, 10, 40, 30, Off, On, "");
    Dib dib(120, 60);
    // The same offset of (5, 5) is passed to both draws, and every pixel checked below includes
    // it.
    round.Draw(dib.dc(), 5, 5, GetParam().state);
    square.Draw(dib.dc(), 5, 5, GetParam().state);
    EXPECT_EQ(GetParam().fill, dib.pixel(35, 35));   // centre of the circle moved by (5, 5)
    EXPECT_EQ(GetParam().fill, dib.pixel(85, 30));   // inside the rectangle
    EXPECT_EQ(RGB(255, 255, 255), dib.pixel(16, 16)) << "the circle's corner stays clear";
    EXPECT_EQ(RGB(0, 0, 0), dib.pixel(65, 15)) << "the rectangle is outlined with the context's pen";
}

// Only 0 gives the off colour: 1, 7 and -1 all give the on colour.
INSTANTIATE_TEST_SUITE_P(States, LampState,
                         testing::Values(StateCase{0, Off}, StateCase{1, On}, StateCase{7, On}, StateCase{-1, On}));

TEST(MiniBrite, CaptionIsCutToItsFieldAndWrittenAtTheTopLeftCorner)
{
    MiniBrite round(0, 0, 10, Off, On, "ABCDEFGHIJKLMNOP");
    // The round lamp keeps 9 characters of its caption and the rectangle 19. A null caption
    // becomes empty.
    EXPECT_STREQ("ABCDEFGHI", round.Caption);
    MiniBriteR square(0, 0, 10, 10, Off, On, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRS", square.Caption);
    MiniBriteR none(0, 0, 10, 10, Off, On, nullptr);
    EXPECT_STREQ("", none.Caption);
    // A copy carries the caption and both colours.
    MiniBriteR copy = square;
    EXPECT_STREQ(square.Caption, copy.Caption);
    EXPECT_EQ(On, copy.Colors[1]);

    // In the context's own font, colour and (opaque) background.
    MiniBriteR lamp(20, 20, 100, 70, Off, On, "Run");
    Dib dib(160, 110);
    lamp.Draw(dib.dc(), 0, 0, 0);
    // The caption is drawn in the 40 by 30 box at the lamp's top left corner. The rest of the lamp
    // is the region below and right of that box.
    RECT corner = {20, 20, 60, 50}, rest = {60, 50, 120, 90};
    EXPECT_GT(DarkRows(dib, {21, 21, 60, 50}).first, -1) << "no caption at the top left";
    EXPECT_EQ(-1, DarkRows(dib, {21, 50, 119, 89}).first) << "caption outside the corner";
    // The opaque default background of the context paints white behind the caption, and only
    // inside the corner box.
    EXPECT_GT(dib.extent(RGB(255, 255, 255), corner).count, 0) << "opaque background of the context";
    EXPECT_EQ(0, dib.extent(RGB(255, 255, 255), rest).count);
}

TEST(MiniBrite, ContextFormUsesTheCallersFontAndWindowFormItsOwn)
{
    MiniBriteR lamp(10, 10, 200, 60, Off, On, "Wg");
    // A bold 40-pixel font, much taller than the window form's own 12-pixel one. Text in it covers
    // more than 24 dark rows.
    win::Font big(CreateFontA(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    Dib dib(240, 90);
    {
        win::Select select(dib.dc(), big);
        // Transparent mode leaves the fill under the caption, so the dark-row count measures only
        // the glyphs.
        SetBkMode(dib.dc(), TRANSPARENT);
        lamp.Draw(dib.dc(), 0, 0, 1);
    }
    auto bigRows = DarkRows(dib, {10, 10, 210, 70});
    EXPECT_GT(bigRows.second - bigRows.first, 24) << "the caller's font was not used";

    HWND window = testsupport::MakeTestWindow("lamp", 300, 150, true);
    // Messages are pumped so the window is shown and painted before the lamp is drawn on it.
    testsupport::PumpMessages(50);
    lamp.Draw(window, 0, 0, 1);
    RECT client;
    GetClientRect(window, &client);
    Dib shot(client.right, client.bottom);
    {
        win::WindowDC dc(window);
        // The window's pixels are copied into a bitmap so they can be read like the context draws.
        BitBlt(shot.dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    }
    EXPECT_EQ(On, shot.pixel(150, 50)) << "the lamp was not drawn on the window";
    auto rows = DarkRows(shot, {11, 11, 209, 69});
    ASSERT_GT(rows.first, -1) << "no caption";
    EXPECT_LE(rows.second - rows.first, 16) << "the caption is not in the 12-pixel font";
    // With no white inside the lamp, the window form must draw its caption with a transparent
    // background.
    EXPECT_EQ(0, shot.extent(RGB(255, 255, 255), {11, 11, 209, 69}).count) << "the caption background is not transparent";
    DestroyWindow(window);
}

}  // namespace
