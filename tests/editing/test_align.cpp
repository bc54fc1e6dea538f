// Alignment on a reference edge and common size with the size reference.
#include "align.h"
#include "commands.h"
#include "editing_fixture.h"
#include "globals.h"
#include "undo.h"

namespace {

struct Box {
    int x, y, w, h;
    bool selected;
};

struct AlignCase {
    const char* name;
    void (*run)(HWND, int, int);
    std::vector<Box> boxes;
    std::vector<POINT> expected;   // every object's X, Y afterwards
};

}  // namespace

// Each case starts from empty lists with AppCommand 5 and UndoSaved 0. Afterwards every object's
// position must match, the edit mode must be back at 0, and one undo snapshot must have been
// saved.
TEST_F(EditingTest, AlignmentTable)
{
    // Top and bottom line up on a Y, not on an edge. For bottom, Y 50 beats Y 10 even though the
    // first object is 99 high. Unselected objects keep their place.
    const AlignCase cases[] = {
        {"left", ArrayOnLeft, {{30, 5, 10, 10, true}, {80, 9, 60, 10, true}}, {{30, 5}, {30, 9}}},
        // The right edge of the line is the rightmost left edge, whatever the widths.
        {"right", ArrayOnRight, {{30, 5, 100, 10, true}, {80, 9, 10, 10, true}}, {{80, 5}, {80, 9}}},
        {"top", ArrayOnAlignTop, {{1, 50, 10, 10, true}, {2, 10, 10, 99, true}}, {{1, 10}, {2, 10}}},
        {"bottom", ArrayOnAlignBottom, {{1, 50, 10, 99, true}, {2, 10, 10, 10, true}}, {{1, 50}, {2, 50}}},
        {"unselected stay", ArrayOnLeft, {{30, 0, 9, 9, true}, {5, 0, 9, 9, false}, {70, 0, 9, 9, true}},
         {{30, 0}, {5, 0}, {30, 0}}},
        // The reference starts at the first selected object, not at a fixed value.
        {"left far right", ArrayOnLeft, {{6000, 0, 9, 9, true}, {6400, 3, 9, 9, true}}, {{6000, 0}, {6000, 3}}},
        {"bottom above the top", ArrayOnAlignBottom, {{4, -20, 9, 9, true}}, {{4, -20}}},
        {"top far down", ArrayOnAlignTop, {{0, 7000, 9, 9, true}}, {{0, 7000}}},
        {"right left of zero", ArrayOnRight, {{-50, 0, 9, 9, true}, {-80, 0, 9, 9, true}}, {{-50, 0}, {-50, 0}}},
        {"nothing selected", ArrayOnLeft, {{10, 10, 9, 9, false}}, {{10, 10}}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        for (const Box& b : c.boxes) AddObject("o", b.selected, b.x, b.y, b.w, b.h);
        // A non-zero edit mode lets the check below see the command clear it.
        AppCommand = 5;
        UndoSaved = 0;
        c.run(window, 3, 4);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(::array[i]->X, c.expected[i].x) << i;
            EXPECT_EQ(::array[i]->Y, c.expected[i].y) << i;
        }
        EXPECT_EQ(AppCommand, 0);
        EXPECT_EQ(UndoSaved, 1) << "the snapshot follows";
    }
}

TEST_F(EditingTest, AlignmentHandsTheLayerPairToMoveToPos)
{
    AddObject("A", true, 30, 1);
    AddObject("B", true, 80, 2);
    ArrayOnLeft(window, 3, 4);
    // The layer pair 3, 4 given to the command reaches each MoveToPos unchanged, in array order.
    EXPECT_EQ(EditLog(), "A.MoveToPos(30,1,3,4) B.MoveToPos(30,2,3,4)");
}

TEST_F(EditingTest, SizeTable)
{
    struct SizeCase {
        const char* name;
        void (*run)(HWND, int, int);
        int width, height;   // of the object 40 x 30 at (10, 10) afterwards
        const char* log;
    } cases[] = {
        {"horizontal", ArrayOnSameHorizSize, 120, 30, "B.ResizeTo(130,40)"},
        {"vertical", ArrayOnSameVertSize, 40, 70, "B.ResizeTo(50,80)"},
        {"both", ArrayOnSameBothSize, 120, 70, "B.ResizeTo(130,80)"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        // R is unselected and set as APB directly, so only B is resized. For both, ResizeTo gets
        // B's new corner, 10 + 120 = 130 and 10 + 70 = 80, and the fake turns that corner back
        // into a size.
        LogObject* ref = AddObject("R", false, 300, 300, 120, 70);
        LogObject* b = AddObject("B", true, 10, 10, 40, 30);
        APB = ref;
        AppCommand = 5;
        c.run(window, 0, 0);
        EXPECT_EQ(EditLog(), c.log);
        EXPECT_EQ(b->Width, c.width);
        EXPECT_EQ(b->Height, c.height);
        EXPECT_EQ(AppCommand, 0);
    }
}

TEST_F(EditingTest, SizeReferenceIsTheFirstSelectedAndGoesWithItsObject)
{
    LogObject* a = AddObject("A", false, 0, 0, 10, 10);
    LogObject* b = AddObject("B", true, 0, 0, 50, 60);
    LogObject* c = AddObject("C", true, 0, 0, 20, 20);

    // Without a reference a size command does nothing at all.
    AppCommand = 5;
    ArrayOnSameBothSize(window, 0, 0);
    EXPECT_EQ(EditLog(), "");
    EXPECT_EQ(AppCommand, 5);
    EXPECT_EQ(UndoSaved, 0);

    // A is skipped because it is not selected, so B becomes APB and is deselected. Because C is
    // still selected, the edit mode stays.
    ArrayOnObjectDefault(window, -1, -1);
    EXPECT_EQ(APB, b);
    EXPECT_FALSE(b->IsSelected);
    EXPECT_TRUE(c->IsSelected);
    EXPECT_EQ(AppCommand, 5) << "a reference was found: the edit mode stays";

    c->IsSelected = 0;
    // With nothing selected, the reference stays B and the edit mode returns to 0.
    ArrayOnObjectDefault(window, -1, -1);
    EXPECT_EQ(APB, b);
    EXPECT_EQ(AppCommand, 0);

    // The reference deleted: no size command uses it any more.
    b->IsSelected = 1;
    // Deleting the object that is APB must also clear APB.
    ArrayOnDelete(window, &AppCommand, 0, 0);
    EXPECT_EQ(APB, nullptr);
    a->IsSelected = 1;
    EditLog().clear();
    ArrayOnSameBothSize(window, 0, 0);
    EXPECT_EQ(EditLog(), "");
}
