// Editing with the mouse: the click menu among overlapping objects, status
// texts, shift-clicks, drags of many objects, snapping, the rubber band,
// placement, text drags, the right-button menu and the undo snapshot.
#include "mouse_fixture.h"

#include <cstring>

#include "apotext.h"
#include "globals.h"
#include "mouse.h"
#include "render.h"
#include "testsupport.h"
#include "undo.h"
#include "wiomsg.h"

namespace {

// Adds no members. Each test gets MouseTest's window, its mode variable and the Press/Move/Release
// helpers, and keeps the AppState that MouseTest::SetUp leaves, unlike the run-mode fixture.
class Editing : public MouseTest {};

TEST_F(Editing, OverlappingObjectsGiveTheClickMenuFrontMostFirst)
{
    FakeObject* back = AddObject("back", 100, 100, 60, 60);
    FakeObject* front = AddObject("front", 130, 130, 60, 60);
    AddObject("apart", 300, 300);
    front->AddLabel("Front lamp");   // the back one shows its description

    // The point (140,140) lies inside back (100..160) and front (130..190) but not inside apart,
    // so the menu has two items. Front was added later, counts as front-most and gets HitMenuBase
    // + 1.
    Press(140, 140);
    EXPECT_EQ(Canvas().menusShown, 1);
    ASSERT_EQ(Canvas().menuItems.size(), 2u);
    EXPECT_EQ(Canvas().menuItems[0].first, UINT(HitMenuBase + 1));
    EXPECT_EQ(Canvas().menuItems[0].second, "Front lamp");
    EXPECT_EQ(Canvas().menuItems[1].first, UINT(HitMenuBase + 2));
    EXPECT_EQ(Canvas().menuItems[1].second, "FakeObject");
    ASSERT_EQ(Canvas().status.size(), 1u);
    EXPECT_EQ(Canvas().status[0], "Choose an Item from menu");
    // Both are selected; the one apart is not.
    EXPECT_EQ(back->IsSelected, 1u);
    EXPECT_EQ(front->IsSelected, 1u);
    // Index 2 of the canvas list is "apart", the third object added.
    EXPECT_EQ(::array[2]->IsSelected, 0u);
    ASSERT_EQ(HitList.size(), 2u);
    // HitList keeps the menu's order, so id HitMenuBase + n stands for HitList[n - 1]; the
    // SelectThisItem calls below rely on that.
    EXPECT_EQ(HitList[0]->Object, front);
    EXPECT_EQ(HitList[1]->Object, back);

    // The menu is shown at the press point on the screen.
    POINT screen = {140, 140};
    ClientToScreen(window, &screen);
    EXPECT_NEAR(Canvas().menuRect.left, screen.x, 2);
    EXPECT_NEAR(Canvas().menuRect.top, screen.y, 2);

    // The fixture closes the menu from a timer, so Press has returned; after the release no
    // HitMenu is left.
    Release(140, 140);
    EXPECT_EQ(HitMenu, nullptr);

    // The choice narrows the selection to that object.
    Canvas().status.clear();
    SelectThisItem(HitMenuBase + 2, window);
    EXPECT_EQ(back->IsSelected, 1u);
    EXPECT_EQ(front->IsSelected, 0u);
    ASSERT_EQ(Canvas().status.size(), 1u);
    EXPECT_EQ(Canvas().status[0], "FakeObject");

    // An id nobody carries only deselects.
    SelectThisItem(HitMenuBase + 9, window);
    // HitMenuBase + 9 matches neither of the two HitList entries, yet back still loses its
    // selection.
    EXPECT_EQ(back->IsSelected, 0u);
}

TEST_F(Editing, ObjectsDeletedAfterTheClickAreLeftAlone)
{
    AddObject("back", 100, 100, 60, 60);
    FakeObject* front = AddObject("front", 130, 130, 60, 60);
    Press(140, 140);
    Release(140, 140);
    ASSERT_EQ(HitList.size(), 2u);
    ::array.pop_back();
    // Front was the last object added, so the pop_back above took it off the canvas list before it
    // is freed.
    delete front;
    Canvas().status.clear();
    SelectThisItem(HitMenuBase + 1, window);   // the deleted one
    EXPECT_TRUE(Canvas().status.empty());
    SelectThisItem(HitMenuBase + 2, window);
    EXPECT_EQ(::array[0]->IsSelected, 1u);

    // A text drag whose owner goes away before the release places nothing.
    FakeObject* owner = AddObject("A", 300, 200);
    auto* text = new APOText("Gone", 0, -20);
    text->SetTextJustify(0x20, 1);
    text->Attach(owner);
    mode = 0;
    // The text sits at the owner's corner plus its offset, (300,180), so the press at (302,183)
    // lands on it and starts a text drag (mode 8).
    Press(302, 183);
    ASSERT_EQ(mode, 8);
    ::array.pop_back();
    // The owner's texts, the dragged one among them, are freed with it before the move and the
    // release.
    owner->FreeTexts();
    delete owner;
    Move(320, 190, 0);
    Release(320, 190);
    // The release still ends the drag: mode goes back to 0, SCommand ends at 2 as after a normal
    // text drag, and no frame is left.
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(SCommand, 2);
    EXPECT_EQ(pTObjFrame, nullptr);
}

TEST_F(Editing, OneObjectUnderTheClickNamesItWithoutMenu)
{
    FakeObject* a = AddObject("A", 100, 100);
    AddTool("T", 300, 100);
    // Only A covers (110,110). A single hit names the object in the status line (its type name
    // while it has no label) and shows no menu.
    Press(110, 110);
    Release(110, 110);
    EXPECT_EQ(Canvas().menusShown, 0);
    ASSERT_EQ(Canvas().status.size(), 1u);
    EXPECT_EQ(Canvas().status[0], "FakeObject");

    a->AddLabel("Boiler");
    Press(110, 110);
    // The test reads status.back because each press adds another status text.
    EXPECT_EQ(Canvas().status.back(), "Boiler");

    // A tool alone.
    Press(310, 110);
    // The press on the tool alone also drops A's selection from the earlier press.
    EXPECT_EQ(Canvas().status.back(), "FakeTool");
    EXPECT_EQ(a->IsSelected, 0u);

    // Nothing hit: the status line is cleared.
    Press(450, 20);
    // An empty text is still sent to clear the line.
    EXPECT_EQ(Canvas().status.back(), "");
    EXPECT_EQ(Canvas().menusShown, 0);
}

TEST_F(Editing, ClickOnCommunicationObjectEndsThePress)
{
    AddComm("C", 100, 100);
    FakeTool* t = AddTool("T", 100, 100);
    // The communication object takes the press. It is selected, the tool at the same place is not,
    // no status is sent, and its offset 110 - 100 = 10 is stored in WCPointList.
    Press(110, 110);
    EXPECT_EQ(WCArray[0]->IsSelected, 1u);
    EXPECT_EQ(t->IsSelected, 0u);   // tools are not tested
    EXPECT_TRUE(Canvas().status.empty());
    EXPECT_EQ(WCPointList[0].OffX, 10);
}

TEST_F(Editing, ShiftClickTogglesOneObjectAndKeepsTheOthers)
{
    FakeObject* a = AddObject("A", 100, 100);
    FakeObject* b = AddObject("B", 200, 100);
    FakeObject* c = AddObject("C", 300, 100);
    a->Select();
    b->Select();

    // Shift toggles only A. B's offset is recorded in pointlist[1], its list index, as 110 - 200 =
    // -90, so it can still move with a drag.
    Press(110, 110, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(a->IsSelected, 0u);
    EXPECT_EQ(b->IsSelected, 1u);
    EXPECT_EQ(c->IsSelected, 0u);
    EXPECT_EQ(pointlist[1].OffX, 110 - 200);   // the kept one can be dragged with the rest

    Release(110, 110);
    Press(310, 110, MK_LBUTTON | MK_SHIFT);   // adds C
    EXPECT_EQ(a->IsSelected, 0u);
    EXPECT_EQ(b->IsSelected, 1u);
    EXPECT_EQ(c->IsSelected, 1u);
    EXPECT_TRUE(Canvas().status.empty());
    EXPECT_EQ(Canvas().menusShown, 0);
}

TEST_F(Editing, MoreThanAHundredSelectedObjectsMoveTogether)
{
    const int count = 150;
    for (int i = 0; i < count; ++i) AddObject("o", 2 * i, 10 + i, 5, 5);
    // Tools and communication objects at the same list positions keep their own offsets.
    FakeTool* tool = AddTool("T", 400, 300);
    FakeComm* comm = AddComm("C", 50, 300);
    for (APPOBJ* o : ::array) o->Select();
    tool->Select();
    comm->Select();

    mode = 3;
    // The press at (200,200) arms the drag (mode 3 to 4), and the release at (250,220) makes a
    // move of (50,20). Object i ends at (2i + 50, 30 + i), the tool at (450,320) and the comm at
    // (100,320).
    Press(200, 200);
    EXPECT_EQ(mode, 4);
    Move(230, 210);
    Move(250, 220);
    Release(250, 220);
    EXPECT_EQ(mode, 0);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(::array[i]->X, 2 * i + 50);
        EXPECT_EQ(::array[i]->Y, 10 + i + 20);
    }
    EXPECT_EQ(tool->X, 450);
    EXPECT_EQ(tool->Y, 320);
    EXPECT_EQ(comm->X, 100);
    EXPECT_EQ(comm->Y, 320);
}

TEST_F(Editing, SnappingTable)
{
    // Ties round down (30 to 20, 10 to 0), and both -29 and -31 come back as -20. Steps of 5 and 1
    // snap to their own multiples.
    struct Case { int coordinate, step, snapped; };
    const Case cases[] = {
        {29, 20, 20}, {31, 20, 40}, {30, 20, 20}, {10, 20, 0}, {11, 20, 20}, {0, 20, 0},
        {40, 20, 40}, {-29, 20, -20}, {-31, 20, -20}, {7, 5, 5}, {8, 5, 10}, {13, 1, 13},
    };
    GSnap = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coordinate);
        EXPECT_EQ(SnapToGrid(c.coordinate, c.step), c.snapped);
    }
    EXPECT_EQ(SnapToGrid(29, 0), 29);   // no grid step: no snapping
    GSnap = false;
    // With GSnap off, every coordinate comes back unchanged whatever the step.
    for (const Case& c : cases) EXPECT_EQ(SnapToGrid(c.coordinate, c.step), c.coordinate);
}

TEST_F(Editing, ReleaseSnapsTheDraggedObjectToTheGrid)
{
    for (bool snap : {true, false}) {
        SCOPED_TRACE(snap);
        // Reset empties the canvas, so each pass starts with a single A at (100,100).
        Reset();
        FakeObject* a = AddObject("A", 100, 100);
        GSnap = snap;
        Press(110, 110);   // plain click selects it and records its offsets
        // The press was 10 pixels in from A's corner, so the move to (39,41) puts A at (29,31)
        // unsnapped, even with GSnap on.
        Move(39, 41);
        EXPECT_EQ(a->X, 29);
        EXPECT_EQ(a->Y, 31);
        Release(39, 41);
        // Only the release snaps, giving the same values as SnapToGrid(29, 20) and SnapToGrid(31,
        // 20) in the table.
        EXPECT_EQ(a->X, snap ? 20 : 29);
        EXPECT_EQ(a->Y, snap ? 40 : 31);
        EXPECT_EQ(mode, 0);
    }
}

TEST_F(Editing, RubberBand)
{
    FakeObject* inside = AddObject("in", 100, 100);
    FakeObject* across = AddObject("across", 180, 100);
    FakeTool* tool = AddTool("T", 60, 60, 20, 20);
    across->Select();

    mode = 9;
    // The band runs from (50,50) to (200,200). Inside (100..140) and the tool (60..80) fit wholly;
    // across (180..220) passes the right edge.
    Press(50, 50);
    ASSERT_EQ(Canvas().status.size(), 1u);
    EXPECT_EQ(Canvas().status[0], "Place Window around items to be selected");
    // Moves without button flags still stretch the band.
    Move(150, 150, 0);
    Move(200, 200, 0);
    Release(200, 200);
    // A finished band arms a move (mode 3) of what it caught.
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(inside->IsSelected, 1u);
    EXPECT_EQ(across->IsSelected, 0u);   // not wholly inside: deselected
    EXPECT_EQ(tool->IsSelected, 1u);

    // Dragged from the lower right to the upper left: nothing is selected.
    mode = 9;
    Press(200, 200);
    Move(40, 40, 0);
    Release(40, 40);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(inside->IsSelected, 0u);
    EXPECT_EQ(tool->IsSelected, 0u);
}

TEST_F(Editing, PlacementSizesTheNewObjectAndLeavesOthersAlone)
{
    FakeObject* old = AddObject("old", 10, 10);
    old->Select();
    old->SetAppClass(4);
    ObjectClass = 2;
    APWidget = FakeObjectType;
    GSnap = true;
    mode = 1;
    // The press makes the new object at (100,100) and deselects everything first.
    Press(100, 100);
    ASSERT_EQ(::array.size(), 2u);
    EXPECT_EQ(old->IsSelected, 0u);   // everything is deselected first
    // With GSnap on, 149 snaps to 140 and 171 to 180, so the new object is 140 - 100 = 40 wide and
    // 180 - 100 = 80 high.
    Move(149, 171);
    EXPECT_EQ(::array[1]->Width, 40);    // sized out to the snapped point (140, 180)
    EXPECT_EQ(::array[1]->Height, 80);
    Release(149, 171);
    EXPECT_EQ(mode, 0);

    // A type that nothing makes: nothing is created and the last object is
    // neither put on a layer nor sized.
    APWidget = 0x2000555;
    mode = 1;
    CallLog().clear();
    // The log is cleared so that any Draw or ResizeTo on an existing object would show.
    Press(300, 300);
    Move(350, 350);
    Release(350, 350);
    EXPECT_EQ(::array.size(), 2u);
    EXPECT_EQ(::array[1]->Width, 40);
    // Old keeps the layer 4 set by SetAppClass above.
    EXPECT_EQ(old->Layer, 4);
    EXPECT_EQ(CallLog(), "");
    EXPECT_EQ(mode, 0);
}

TEST_F(Editing, PlacementOnAnEmptyCanvasThatCreatesNothing)
{
    // The transition table maps classes 2, 1 and 0 to object, communication and tool types; 7 is
    // none of these. With type 0x555, every pass must leave all three lists empty and return to
    // mode 0.
    for (uint8_t kind : {uint8_t(2), uint8_t(1), uint8_t(0), uint8_t(7)}) {
        SCOPED_TRACE(int(kind));
        ObjectClass = kind;
        APWidget = 0x555;
        mode = 1;
        Press(100, 100);
        Move(150, 150);
        Release(150, 150);
        EXPECT_TRUE(::array.empty());
        EXPECT_TRUE(WCArray.empty());
        EXPECT_TRUE(APToolArray.empty());
        EXPECT_EQ(mode, 0);
    }
}

TEST_F(Editing, DragOfAFreePlacedText)
{
    FakeObject* owner = AddObject("A", 100, 80, 40, 40);
    owner->AddLabel("Pump");
    auto* text = new APOText("Flow", 0, -20);
    text->SetTextJustify(0x20, 1);
    text->Attach(owner);

    // The text sits at owner (100,80) plus offset (0,-20), which is (100,60), the frame's corner.
    // The press 3 pixels below its top starts the drag.
    Press(102, -20 + 80 + 3);
    EXPECT_EQ(mode, 8);
    EXPECT_EQ(TextOwner, owner);
    EXPECT_EQ(PlaceText, text);
    EXPECT_EQ(SCommand, 1);
    ASSERT_NE(pTObjFrame, nullptr);
    EXPECT_EQ(pTObjFrame->Frame.left, 100);
    EXPECT_EQ(pTObjFrame->Frame.top, 60);
    // The status joins the owner's label with " (Text)".
    EXPECT_EQ(Canvas().status.back(), "Pump (Text)");

    // A second press on it replaces the frame.
    Release(102, 63);
    EXPECT_EQ(pTObjFrame, nullptr);   // freed when the placement ended
    mode = 0;
    // A new press on the text, after mode is set back to 0, builds a fresh frame.
    Press(102, 63);
    ASSERT_NE(pTObjFrame, nullptr);
    Move(130, 85);
    ValidateRect(window, nullptr);
    Move(150, 90);
    // FramePos follows the last pointer position.
    EXPECT_EQ(pTObjFrame->FramePos[0], 150);
    EXPECT_EQ(pTObjFrame->FramePos[1], 90);
    Release(150, 90);
    EXPECT_EQ(mode, 0);
    // The stored offsets are the release point less the owner's corner, 150 - 100 and 90 - 80, and
    // the text stays the owner's only one.
    EXPECT_EQ(text->OffsetX, 50);
    EXPECT_EQ(text->OffsetY, 10);
    EXPECT_EQ(SCommand, 2);
    EXPECT_EQ(pTObjFrame, nullptr);
    EXPECT_EQ(owner->TextCount(), 1);
}

TEST_F(Editing, PlacementOfANewTextCopiesTheTemplate)
{
    FakeObject* owner = AddObject("A", 100, 80, 40, 40);
    auto* templ = new APOText("New", 100, 80);
    templ->SetTextJustify(0x20, 1);
    PlaceText = templ;
    TextOwner = owner;
    SCommand = 0;
    // The frame starts at the template's position with size 30 by 14.
    SetTextFrame(new TempObjFrame(100, 80, 30, 14));
    GSnap = true;
    mode = 7;
    Press(100, 80);
    EXPECT_EQ(mode, 8);
    Move(150, 95);
    // The snapped point (160,80) gives the copy offsets from the owner of 160 - 100 = 60 and 80 -
    // 80 = 0.
    Release(151, 89);   // snapped to (160, 80)
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(owner->TextCount(), 1);
    auto* placed = static_cast<APOText*>(owner->TextAt(0));
    EXPECT_NE(placed, templ);
    EXPECT_STREQ(placed->Text, "New");
    EXPECT_EQ(placed->OffsetX, 60);
    EXPECT_EQ(placed->OffsetY, 0);
    EXPECT_EQ(placed->PlaceMode, 1);
    EXPECT_EQ(PlaceText, nullptr);   // the template is released with the placement
    EXPECT_EQ(pTObjFrame, nullptr);
    EXPECT_EQ(SCommand, 2);

    // A further press and release place nothing.
    mode = 7;
    // PlaceText is now null, so this press and release add no text.
    Press(10, 10);
    Release(10, 10);
    EXPECT_EQ(owner->TextCount(), 1);
}

TEST_F(Editing, RightButtonShowsTheMenuOfTheLastSelectedObject)
{
    FakeObject* a = AddObject("A", 100, 100);
    FakeObject* b = AddObject("B", 200, 100);
    // With nothing selected, the right button shows no menu.
    Right(50, 50);
    EXPECT_EQ(Canvas().menusShown, 0);   // nothing selected: no menu

    a->Select();
    b->Select();
    CallLog().clear();
    // B, the later of the two selected objects, gets DoMenu. Offsets from (50,60) are recorded for
    // both: -50 for A and -150 for B.
    Right(50, 60);
    EXPECT_EQ(CallLog(), "B.DoMenu");
    EXPECT_EQ(Canvas().menusShown, 1);
    ASSERT_FALSE(Canvas().menuItems.empty());
    EXPECT_EQ(Canvas().menuItems[0].first, UINT(APPBase::CmdProperties));
    POINT screen = {50, 60};
    ClientToScreen(window, &screen);
    EXPECT_NEAR(Canvas().menuRect.left, screen.x, 2);
    EXPECT_NEAR(Canvas().menuRect.top, screen.y, 2);
    EXPECT_EQ(pointlist[0].OffX, 50 - 100);
    EXPECT_EQ(pointlist[1].OffX, 50 - 200);

    // Running, or with a tool holding the mouse: no menu.
    for (uint8_t state : {uint8_t(2), uint8_t(3)}) {
        // AppState 2 or 3 suppresses the menu, so menusShown stays at 1.
        AppState = state;
        Right(50, 60);
    }
    EXPECT_EQ(Canvas().menusShown, 1);
}

TEST_F(Editing, OneUndoSnapshotPerGesture)
{
    FakeObject* a = AddObject("A", 100, 100);
    // Deleting the file first makes sure the bytes read below come from this gesture.
    DeleteFileA(UNDO_FILE_NAME);
    Press(110, 110);
    EXPECT_EQ(a->saves, 0);           // a click writes nothing
    // The first change of the drag writes the snapshot; the two later moves add none.
    Move(120, 120);
    Move(130, 130);
    Move(140, 140);
    EXPECT_EQ(a->saves, 1);           // before the first change only
    EXPECT_EQ(UndoSaved, 1);
    EXPECT_TRUE(DevStat);
    // UndoSaved goes back to 0 on release, so the next gesture writes again.
    Release(140, 140);
    EXPECT_EQ(UndoSaved, 0);
    // The snapshot holds the object as it was before the drag.
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(UNDO_FILE_NAME);
    ASSERT_EQ(bytes.size(), size_t(APPOBJ::RecordSize));
    int32_t x = 0;
    // The test reads a 32-bit value at byte 60 of the single object record and expects A's X
    // before the drag, 100.
    std::memcpy(&x, &bytes[60], 4);
    EXPECT_EQ(x, 100);

    Press(140, 140);
    Move(150, 150);
    EXPECT_EQ(a->saves, 2);           // the next gesture writes a new one
    Release(150, 150);
}

TEST_F(Editing, SnapshotOfAnEmptyCanvasIsAnEmptyFileAndRequestsFollowTheCanvas)
{
    // With no objects the snapshot file is empty, the saved flag is still set, and nothing is
    // added to testsupport::Boxes.
    SaveforUndo();
    EXPECT_EQ(testsupport::ReadFileBytes(UNDO_FILE_NAME).size(), 0u);
    EXPECT_EQ(UndoSaved, 1);
    EXPECT_TRUE(testsupport::Boxes().empty());

    AddObject("A", 100, 100);
    // One request in DRarray is written after the object record.
    DRarray.push_back(new WIOMsg(window, nullptr, 1, 2, nullptr, 0, 0));
    SaveforUndo();
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(UNDO_FILE_NAME);
    // The request is freed and the list cleared before the ASSERT below. That ASSERT returns early
    // on failure and would otherwise leave DRarray filled for later tests.
    delete DRarray[0];
    DRarray.clear();
    ASSERT_EQ(bytes.size(), size_t(APPOBJ::RecordSize + WIOMsg::RecordSize));
    int32_t type = 0;
    // The request's type field is read 12 bytes into its record, which starts right after the
    // object's record.
    std::memcpy(&type, &bytes[APPOBJ::RecordSize + 12], 4);
    EXPECT_EQ(type, WIOMsg::Type);
}

TEST_F(Editing, DeselectAllClearsEveryListAndTheSelectionLayer)
{
    FakeObject* a = AddObject("A", 100, 100);
    FakeTool* t = AddTool("T", 200, 100);
    FakeComm* c = AddComm("C", 300, 100);
    a->Select();
    t->Select();
    c->Select();
    SelectedLayer = 3;
    // DeselectAll clears the selection in the object, tool and communication lists and resets
    // SelectedLayer to -1.
    DeselectAll(window);
    EXPECT_EQ(a->IsSelected + t->IsSelected + c->IsSelected, 0u);
    EXPECT_EQ(SelectedLayer, -1);
}

TEST_F(Editing, SmallHelpers)
{
    FakeObject* a = AddObject("A", 100, 100);
    // SetMClass sets the layer of the object at the given canvas-list index. Indexes 1 and -1 fall
    // outside the one-entry list and change nothing.
    SetMClass(window, 5, 0);
    EXPECT_EQ(a->Layer, 5);
    SetMClass(window, 6, 1);    // no such index: nothing
    SetMClass(window, 6, -1);
    EXPECT_EQ(a->Layer, 5);

    SysObjRect = RECT{10, 20, 30, 40};
    // ResizeSysObjRect keeps left and top and takes the two values as the new right and bottom.
    ResizeSysObjRect(window, 5, 6);
    EXPECT_EQ(SysObjRect.left, 10);
    EXPECT_EQ(SysObjRect.top, 20);
    EXPECT_EQ(SysObjRect.right, 5);
    EXPECT_EQ(SysObjRect.bottom, 6);

    // ObjectDisplayName returns null for null, the type name while there is no label, and the
    // label once one is added.
    EXPECT_EQ(ObjectDisplayName(nullptr), nullptr);
    EXPECT_STREQ(ObjectDisplayName(a), "FakeObject");
    a->AddLabel("Tank");
    EXPECT_STREQ(ObjectDisplayName(a), "Tank");
}

}  // namespace
