// Undo over real objects and real profile files: after a move, a delete and
// a layer change the canvas comes back as the step's snapshot holds it
// (profile bytes compared), and the profile keeps its name.
#include <algorithm>
#include <cstring>

#include "commands.h"
#include "editing_fixture.h"
#include "errors.h"
#include "globals.h"
#include "layers.h"
#include "profilebytes.h"
#include "mouse.h"
#include "profile.h"
#include "testsupport.h"
#include "undo.h"
#include "wled.h"

namespace {

class UndoTest : public EditingTest {
protected:
    // The canvas as a saved profile, nothing selected.
    std::vector<uint8_t> Bytes()
    {
        DeselectAll(window);
        EXPECT_EQ(SaveProfile("now.prf", window), 1);
        return testsupport::ReadFileBytes("now.prf");
    }
    void Drag(APPBase* o, int dx)
    {
        int mode = 0;
        o->IsSelected = 1;
        POINT at = {o->X + 5, o->Y + 5};
        DoLButtonDown(window, MK_LBUTTON, at, &mode, 0, -1, -1, 0, 0);
        mode = 4;   // moving
        at.x += dx;
        DoMouseMove(window, MK_LBUTTON, at, &mode, 0, -1, -1, 0, 0);
        DoLButtonUp(window, 0, at, &mode, 0, -1, -1, 0, 0);
        o->IsSelected = 0;
    }
};

}  // namespace

TEST_F(UndoTest, UndoRestoresTheSnapshotOfEachStep)
{
    testsupport::TempDir dir;
    testsupport::CurrentDir cd(dir.path());
    ::array.push_back(new WLED1(window, 10, 10, 40, 30, "SQUARE"));
    ::array.push_back(new WLED2(window, 100, 10, 40, 30, "ROUND"));
    ::array.push_back(new WLED1(window, 200, 10, 40, 30, "OTHER"));
    ASSERT_EQ(SaveProfile("plant.prf", window), 1);
    ASSERT_EQ(LoadProfile("plant.prf", window), 1);
    ASSERT_STREQ(AppName, "plant");
    ASSERT_EQ(::array.size(), 3u);

    // A move: the gesture takes its snapshot before the first movement.
    std::vector<uint8_t> before = Bytes();
    UndoSaved = 0;
    Drag(::array[0], 60);
    EXPECT_NE(SameRecords(Bytes(), before), "same");
    // The save in Bytes() marks the canvas unchanged; the undo changes it again.
    ASSERT_FALSE(DevStat);
    Undo(window);
    EXPECT_TRUE(DevStat) << "the canvas differs from the file on disk";
    EXPECT_EQ(SameRecords(Bytes(), before), "same");
    EXPECT_STREQ(AppName, "plant") << "the ini settings stay with the profile";

    // A delete takes its snapshot after it; a colour change right after takes none.
    int mode = 0;
    ::array[1]->IsSelected = 1;
    ArrayOnDelete(window, &mode, 0, 0);
    std::vector<uint8_t> deleted = Bytes();
    ::array[0]->IsSelected = 1;
    ArrayOnColor(window, RGB(255, 0, 0), &mode, -1, -1);
    EXPECT_NE(SameRecords(Bytes(), deleted), "same");
    Undo(window);
    EXPECT_EQ(SameRecords(Bytes(), deleted), "same");
    EXPECT_EQ(::array.size(), 2u);

    // A layer change takes its snapshot after it; the move that follows finds
    // the step's snapshot taken.
    AnswerLayerDialog(5);
    ::array[1]->IsSelected = 1;
    ArrayOnLayer(window);
    std::vector<uint8_t> layered = Bytes();
    Drag(::array[1], 40);
    EXPECT_NE(SameRecords(Bytes(), layered), "same");
    Undo(window);
    EXPECT_EQ(SameRecords(Bytes(), layered), "same");
    EXPECT_EQ(::array[1]->Layer, 5);
    EXPECT_STREQ(AppName, "plant");
}

TEST_F(UndoTest, SnapshotThatCannotBeWrittenIsReportedAndUndoLeavesTheCanvas)
{
    testsupport::TempDir dir;
    testsupport::CurrentDir cd(dir.path());
    ::array.push_back(new WLED1(window, 10, 10, 40, 30, "SQUARE"));
    APPOBJ* only = ::array[0];
    // A folder in the way of the snapshot file.
    ASSERT_TRUE(CreateDirectoryA(UNDO_FILE_NAME, nullptr));
    SaveforUndo();
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Temporary Buffer Unavailable");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Error");
    Undo(window);
    EXPECT_EQ(testsupport::Boxes().size(), 2u);
    ASSERT_EQ(::array.size(), 1u);
    EXPECT_EQ(::array[0], only);
    RemoveDirectoryA(UNDO_FILE_NAME);

    // Once a snapshot is written again, undo works again: the object goes
    // (the load destroys it) and the snapshot's comes back.
    only->AddLabel("KEPT");
    SaveforUndo();
    only->AddLabel("CHANGED");
    Undo(window);
    ASSERT_EQ(::array.size(), 1u);
    EXPECT_STREQ(::array[0]->Label, "KEPT");
}
