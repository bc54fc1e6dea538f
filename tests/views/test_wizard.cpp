// Wizard screens: hot-spot geometry, the set's hit table and its display of
// the stand-in resource library's pictures.
#include <gtest/gtest.h>

#include "globals.h"
#include "testsupport.h"
#include "wizard.h"

namespace {

TEST(WizHotSpot, CoversItsBoxEdgesIncluded)
{
    // Centre (139, 157) on a screen at (50, 224), 10 by 10: x 184..194, y 376..386.
    Wiz screen("IDB_SELPAL0", 50, 224, 253, 181, 0, true, 1, 0);
    // Spot coordinates are taken from the screen's origin and are the centre: 139 + 50 = 189,
    // minus half of 10 gives left 184.
    ASSERT_TRUE(screen.AddHotSpot(139, 157, 10, 10, 0, 1, true, 0));
    WizHotSpot& spot = *screen.spots[0];
    EXPECT_EQ(184, spot.left);
    EXPECT_EQ(376, spot.top);
    // 194 and 386 are inside while 195 and 387 are not, so the box takes 11 pixels each way. hit
    // keeps the result of the last check.
    struct { uint16_t x, y; bool in; } cases[] = {
        {184, 376, true}, {194, 386, true}, {189, 381, true}, {183, 380, false},
        {195, 380, false}, {190, 375, false}, {190, 387, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.in, spot.CheckActiveStatus(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.in, spot.hit);
    }
}

TEST(Wiz, HoldsFourSpotsAtMostAndTheFirstAddedWinsAnOverlap)
{
    Wiz screen("IDB_SELPAL3", 0, 0, 253, 181, 3, true, 0, 0);
    // At origin (0, 0), spot 0 spans x 35..45, y 45..55 and spot 1 spans x 39..49, y 47..57.
    EXPECT_TRUE(screen.AddHotSpot(40, 50, 10, 10, 0, 4, true, 4));
    EXPECT_TRUE(screen.AddHotSpot(44, 52, 10, 10, 1, 5, true, 5));
    EXPECT_TRUE(screen.AddHotSpot(139, 157, 10, 10, 2, 0, false, 0));
    EXPECT_TRUE(screen.AddHotSpot(59, 157, 10, 10, 3, 2, true, 0));
    // A fifth spot is refused and spotCount stays at 4.
    EXPECT_FALSE(screen.AddHotSpot(100, 100, 10, 10, 4, 9, true, 9));
    EXPECT_EQ(4, screen.spotCount);
    EXPECT_EQ(0, screen.CheckGroup(42, 51));    // both contain it
    EXPECT_EQ(1, screen.CheckGroup(48, 56));    // only the second
    EXPECT_EQ(-1, screen.CheckGroup(100, 100)); // beyond the table: never added
}

// The set of the controller definition dialog's first four screens.
class WizardSet : public testing::Test {
protected:
    void SetUp() override
    {
        // The sixth and eighth AddHotSpot arguments come back from CheckWiz as next and value. A
        // screen's last two arguments are the ones used on a miss, and its boolean is copied to
        // wiz.flag on display.
        wiz.AddWiz("IDB_SELPAL0", 50, 224, 253, 181, 0, true, 1, 0);
        wiz.screens[0]->AddHotSpot(139, 157, 10, 10, 0, 1, true, 0);
        wiz.AddWiz("IDB_SELPAL1", 50, 224, 253, 181, 1, true, 2, 2);
        wiz.screens[1]->AddHotSpot(139, 157, 10, 10, 0, 2, true, 2);
        wiz.screens[1]->AddHotSpot(59, 157, 10, 10, 1, 0, true, 0);
        wiz.screens[1]->AddHotSpot(30, 67, 10, 10, 2, 8, true, 8);
        wiz.AddWiz("IDB_SELPAL2", 50, 224, 253, 181, 2, false, 3, 3);
        // This picture name cannot be loaded, which the display test relies on.
        wiz.AddWiz("NO_SUCH_PICTURE", 50, 224, 253, 181, 3, true, 0, 0);
    }
    WizMaster wiz;
};

TEST_F(WizardSet, ChecksAClickAgainstTheScreenOnShow)
{
    testsupport::TestScreen screen("wizard", 400, 420);
    HWND w = screen.hwnd();
    wiz.DisplayWiz(w, 1);
    ASSERT_EQ(1, wiz.current);
    // (80, 291) is spot 2's centre: 30 + 50 and 67 + 224.
    struct { uint16_t x, y; int16_t spot, next; uint32_t value; bool flag; } cases[] = {
        {189, 381, 0, 2, 2, true},    // "next"
        {109, 381, 1, 0, 0, true},    // "back"
        {80, 291, 2, 8, 8, true},     // add a request
        {380, 150, -1, 2, 2, true},   // no spot: the screen's defaults
    };
    for (auto& c : cases) {
        // next and value start at values no case expects, so a check that leaves them unchanged
        // fails.
        int16_t next = -7;
        uint32_t value = 77;
        EXPECT_EQ(c.spot, wiz.CheckWiz(c.x, c.y, &next, &value)) << c.x << "," << c.y;
        EXPECT_EQ(c.spot, wiz.lastHit);
        EXPECT_EQ(c.next, next);
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(c.flag, wiz.flag);
    }
    EXPECT_TRUE(wiz.hit);   // stays set after the miss
}

TEST_F(WizardSet, DisplayCopiesThePictureAndSkipsScreensThatDoNotExist)
{
    testsupport::TestScreen screen("wizard", 400, 420);
    screen.Clear();
    wiz.DisplayWiz(screen.hwnd(), 2);
    EXPECT_EQ(2, wiz.current);
    EXPECT_FALSE(wiz.flag);
    // The picture covers x 50..302 and y 224..404, which are 50 + 253 - 1 and 224 + 181 - 1.
    const testsupport::Dib& shot = screen.Grab();
    // The picture lies at (50, 224), 253 by 181: its grey border is on it,
    // outside it the window stays white.
    EXPECT_EQ(RGB(128, 128, 128), shot.pixel(50, 300));
    EXPECT_EQ(RGB(128, 128, 128), shot.pixel(302, 404));
    EXPECT_EQ(RGB(255, 255, 255), shot.pixel(49, 300));
    EXPECT_EQ(RGB(255, 255, 255), shot.pixel(303, 300));
    EXPECT_EQ(RGB(255, 255, 255), shot.pixel(100, 223));

    // Four screens exist, so indexes 4 and -1 are out of range and leave current at 2.
    wiz.DisplayWiz(screen.hwnd(), 4);    // count
    wiz.DisplayWiz(screen.hwnd(), -1);
    EXPECT_EQ(2, wiz.current);

    wiz.DisplayWiz(screen.hwnd(), 3);    // its picture cannot be loaded
    // A picture that fails to load leaves no current screen. CheckWiz then returns -1 and does not
    // write next or value.
    EXPECT_EQ(-1, wiz.current);
    int16_t next = 5;
    uint32_t value = 6;
    EXPECT_EQ(-1, wiz.CheckWiz(189, 381, &next, &value));
    EXPECT_EQ(5, next);
    EXPECT_EQ(6u, value);
}

TEST_F(WizardSet, CopiesOwnTheirScreensAndSpots)
{
    {
        // A copy gets its own screen and spot objects with the same names and counts.
        WizMaster copy(wiz);
        ASSERT_EQ(wiz.count, copy.count);
        for (int i = 0; i < wiz.count; ++i) {
            EXPECT_NE(wiz.screens[i], copy.screens[i]) << i;
            EXPECT_STREQ(wiz.screens[i]->name, copy.screens[i]->name) << i;
            ASSERT_EQ(wiz.screens[i]->spotCount, copy.screens[i]->spotCount) << i;
            for (int s = 0; s < wiz.screens[i]->spotCount; ++s)
                EXPECT_NE(wiz.screens[i]->spots[s], copy.screens[i]->spots[s]) << i << "." << s;
        }
        // Changing the copy's spot leaves the original's.
        copy.screens[1]->spots[0]->next = 9;
        WizMaster assigned;
        assigned.AddWiz("IDB_SELPAL3", 0, 0, 253, 181, 0, true, 0, 0);
        // Assigning replaces the screen that assigned already had. The spot values are copied, but
        // the spot objects are not shared.
        assigned = copy;
        EXPECT_EQ(9, assigned.screens[1]->spots[0]->next);
        EXPECT_NE(copy.screens[1]->spots[0], assigned.screens[1]->spots[0]);
        Wiz screen(*copy.screens[1]);
        screen = *wiz.screens[1];
        EXPECT_NE(wiz.screens[1]->spots[2], screen.spots[2]);
        EXPECT_EQ(8, screen.spots[2]->next);
    }   // the copies go: the original's screens and spots stay whole
    // Destroying the copies freed none of the original's spots, so its data still reads 2 and its
    // spot 2 still hits with next 8.
    EXPECT_EQ(2, wiz.screens[1]->spots[0]->next);
    wiz.current = 1;
    int16_t next = 0;
    uint32_t value = 0;
    EXPECT_EQ(2, wiz.CheckWiz(80, 291, &next, &value));
    EXPECT_EQ(8, next);
}

TEST(WizardPictures, TheResourceLibraryHoldsEveryScreenAndTag)
{
    ASSERT_NE(nullptr, hResLib);
    // Every screen picture must be 253 by 181, the size each AddWiz call gives its screen.
    for (const char* name : {"IDB_SELPAL0", "IDB_SELPAL1", "IDB_SELPAL2", "IDB_SELPAL3", "IDB_SELPAL1B",
                             "IDB_SELAD1", "IDB_SELCHT1", "IDB_SELPAL1C"}) {
        BITMAP info = {};
        HBITMAP b = static_cast<HBITMAP>(LoadImageA(hResLib, name, IMAGE_BITMAP, 0, 0, 0));
        ASSERT_NE(nullptr, b) << name;
        GetObjectA(b, sizeof info, &info);
        EXPECT_EQ(253, info.bmWidth) << name;
        EXPECT_EQ(181, info.bmHeight) << name;
        DeleteObject(b);
    }
    // These pictures only need to load; each handle is released with DeleteObject.
    for (const char* name : {"IDB_GAUGE1", "IDB_LIGHT", "IDB_SWITCH1", "IDB_NOC"}) {
        HBITMAP b = static_cast<HBITMAP>(LoadImageA(hResLib, name, IMAGE_BITMAP, 0, 0, 0));
        EXPECT_NE(nullptr, b) << name;
        DeleteObject(b);
    }
}

}  // namespace
