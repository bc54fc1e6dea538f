// The edit-mode machine over fake objects: for each (AppState, mode, event,
// key flags, point, preconditions) the calls the objects get and the next mode.
#include "mouse_fixture.h"

#include "apotext.h"
#include "globals.h"
#include "mouse.h"
#include "render.h"
#include "undo.h"

namespace {

// Where the event happens: on object A, on tool T, or on empty canvas.
enum Where { OnA, OnT, Nowhere };

struct Row {
    uint8_t appState;
    int mode;
    char event;        // 'P' press, 'M' move, 'R' release
    unsigned flags;
    Where where;
    bool selected;     // A selected, with its drag entry (press 20,20 inside)
    uint8_t objectClass;
    int nextMode;
    const char* calls;
};

const unsigned L = MK_LBUTTON, LS = MK_LBUTTON | MK_SHIFT;

const Row Rows[] = {
    // Select.
    {0, 0, 'P', L, OnA, false, 2, 0, ""},
    {0, 0, 'M', L, OnA, true, 2, 0, "A.MoveToPos"},
    {0, 0, 'M', 0, OnA, true, 2, 0, ""},
    {0, 0, 'M', LS, OnA, true, 2, 0, ""},
    {0, 0, 'R', 0, OnA, true, 2, 0, ""},
    {1, 0, 'M', L, OnA, true, 2, 0, "A.MoveToPos"},
    // Place.
    {0, 1, 'P', L, Nowhere, false, 2, 1, "N.Draw"},
    {0, 1, 'P', LS, Nowhere, false, 2, 1, ""},
    {0, 1, 'M', L, Nowhere, false, 2, 1, "N.ResizeTo"},
    {0, 1, 'M', 0, Nowhere, false, 2, 1, ""},
    {0, 1, 'R', 0, Nowhere, false, 2, 0, "N.Draw"},
    {0, 1, 'P', L, Nowhere, false, 1, 0, "N.Draw"},
    {0, 1, 'P', L, Nowhere, false, 0, 1, "N.Draw"},
    {0, 1, 'R', 0, Nowhere, false, 0, 0, "N.Draw"},
    // Move armed, moving.
    {0, 3, 'P', L, OnA, true, 2, 4, "A.MoveToPos"},
    {0, 3, 'P', L, Nowhere, false, 2, 4, ""},
    {0, 3, 'M', L, OnA, true, 2, 3, ""},
    {0, 3, 'R', 0, OnA, true, 2, 3, ""},
    {0, 4, 'P', L, OnA, true, 2, 4, ""},
    {0, 4, 'M', L, Nowhere, true, 2, 4, "A.MoveToPos"},
    {0, 4, 'R', 0, Nowhere, true, 2, 0, ""},
    // Resizing.
    {0, 5, 'P', L, OnA, true, 2, 5, ""},
    {0, 5, 'M', L, Nowhere, true, 2, 5, "A.ResizeTo"},
    {0, 5, 'M', LS, Nowhere, true, 2, 5, ""},
    {0, 5, 'R', 0, Nowhere, true, 2, 0, "A.ReDraw"},
    // Text placement.
    {0, 7, 'P', L, Nowhere, false, 2, 8, ""},
    {0, 7, 'M', L, Nowhere, false, 2, 7, ""},
    {0, 8, 'M', 0, Nowhere, false, 2, 8, ""},
    {0, 8, 'R', 0, Nowhere, false, 2, 0, ""},
    // Rubber band.
    {0, 9, 'P', L, Nowhere, false, 2, 10, ""},
    {0, 10, 'M', 0, Nowhere, false, 2, 10, ""},
    {0, 10, 'R', 0, Nowhere, false, 2, 3, ""},
    // Modes that are not used.
    {0, 2, 'P', L, OnA, false, 2, 2, ""},
    {0, 6, 'M', L, OnA, true, 2, 6, ""},
    {0, 11, 'R', 0, OnA, true, 2, 11, ""},
    // Running: clicks reach the objects and tools under the pointer.
    {2, 0, 'P', L, OnA, false, 2, 0, "A.RunCmd513"},
    {2, 0, 'P', L, OnT, false, 2, 0, "T.RunCmd513"},
    {2, 0, 'M', L, OnA, true, 2, 0, ""},
    {2, 4, 'R', 0, OnA, true, 2, 4, "A.RunCmd514"},
    {2, 0, 'R', 0, OnT, false, 2, 0, ""},
    {2, 0, 'P', L, Nowhere, false, 2, 0, ""},
    // A tool holds the mouse.
    {3, 0, 'P', L, Nowhere, false, 2, 0, "T.RunCallout"},
    {3, 0, 'M', 0, Nowhere, false, 2, 0, "T.CheckCallout"},
    {3, 0, 'R', 0, OnA, true, 2, 0, ""},
    // Any other state: nothing.
    {4, 0, 'P', L, OnA, false, 2, 0, ""},
    {4, 4, 'M', L, OnA, true, 2, 4, ""},
    {4, 4, 'R', 0, OnA, true, 2, 4, ""},
};

std::string Describe(const Row& r)
{
    return "AppState " + std::to_string(r.appState) + " mode " + std::to_string(r.mode) + " event " + r.event +
           " flags " + std::to_string(r.flags) + " where " + std::to_string(int(r.where)) + " class " +
           std::to_string(int(r.objectClass));
}

class Transitions : public MouseTest {};

TEST_F(Transitions, EveryRowOfTheTable)
{
    for (const Row& row : Rows) {
        SCOPED_TRACE(Describe(row));
        Reset();
        FakeObject* a = AddObject("A", 100, 100);
        AddTool("T", 300, 100);
        POINT at = row.where == OnA ? POINT{120, 120} : row.where == OnT ? POINT{320, 120} : POINT{30, 350};
        if (row.selected) {
            a->Select();
            pointlist[0] = {20, 20, a->GetRPRect(0, 0)};
        }
        ObjectClass = row.objectClass;
        APWidget = row.objectClass == 2 ? FakeObjectType : row.objectClass == 1 ? FakeCommType : FakeToolType;
        if (row.appState == 3) ActiveToolIndex = 0;
        if (row.mode == 8 || row.mode == 7) {
            SetTextFrame(new TempObjFrame(20, 20, 30, 12));
            SCommand = 2;
        }
        if (row.mode == 10) SysObjRect = RECT{10, 10, 20, 20};
        mode = row.mode;
        if (row.mode == 1 && row.event != 'P') {
            // A placement in progress: the press has made the object.
            Press(30, 30);
            mode = row.mode;
        }
        AppState = row.appState;
        CallLog().clear();

        switch (row.event) {
        case 'P': Press(at.x, at.y, row.flags); break;
        case 'M': Move(at.x, at.y, row.flags); break;
        default: Release(at.x, at.y, row.flags); break;
        }
        EXPECT_EQ(CallLog(), row.calls);
        EXPECT_EQ(mode, row.nextMode);
        if (row.event == 'R') {
            EXPECT_EQ(UndoSaved, 0);
        }
    }
}

// A press while a selection layer is chosen (and no current layer) always
// starts a drag of the selection.
TEST_F(Transitions, SelectionLayerArmsTheDrag)
{
    FakeObject* a = AddObject("A", 100, 100);
    a->Select();
    SelectedLayer = 2;
    mode = 0;
    Press(300, 300);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(pointlist[0].OffX, 200);
    EXPECT_EQ(pointlist[0].OffY, 200);

    CurrentLayer = 1;   // a current layer: the mode is left alone
    mode = 0;
    Press(300, 300);
    EXPECT_EQ(mode, 0);
}

// A null mode pointer is tolerated.
TEST_F(Transitions, NoModePointer)
{
    AddObject("A", 100, 100);
    DoLButtonDown(window, MK_LBUTTON, POINT{110, 110}, nullptr, 0, -1, -1, 0, 0);
    DoMouseMove(window, MK_LBUTTON, POINT{120, 120}, nullptr, 0, -1, -1, 0, 0);
    DoLButtonUp(window, 0, POINT{120, 120}, nullptr, 0, -1, -1, 0, 0);
    EXPECT_EQ(::array[0]->X, 110);
}

}  // namespace
