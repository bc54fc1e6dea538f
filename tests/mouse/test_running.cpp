// Run mode: the clicks that reach objects (513 on the press, 514 on the
// release), the tools that take the mouse (AppState 3) and the clicks of the
// runtime program's view.
#include "mouse_fixture.h"

#include "globals.h"
#include "mouse.h"
#include "profile.h"
#include "testsupport.h"

namespace {

class Running : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        AppState = 2;
    }
};

TEST_F(Running, OverlappingButtonsAllGetThePressAndTheReleaseGoesWhereItHappens)
{
    FakeObject* a = AddObject("A", 100, 100, 60, 60);
    FakeObject* b = AddObject("B", 140, 140, 60, 60);
    FakeObject* c = AddObject("C", 300, 100);
    Press(150, 150);
    EXPECT_EQ(CallLog(), "A.RunCmd513 B.RunCmd513");
    EXPECT_TRUE(EvSuspend);
    EXPECT_EQ(GetCapture(), window);
    CallLog().clear();
    Move(190, 190);
    Release(190, 190);   // over B only
    EXPECT_EQ(CallLog(), "B.RunCmd514");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(c->messages.empty());
    EXPECT_EQ(a->messages, std::vector<unsigned>({513}));
    EXPECT_EQ(b->messages, std::vector<unsigned>({513, 514}));
    // Nothing is selected or moved while running.
    EXPECT_EQ(a->IsSelected + b->IsSelected, 0u);
    EXPECT_EQ(a->X, 100);
}

TEST_F(Running, HiddenLayerIsNotClicked)
{
    FakeObject* a = AddObject("A", 100, 100);
    a->SetAppClass(2);
    CurrentLayer = 1;
    Press(110, 110);
    Release(110, 110);
    EXPECT_TRUE(a->messages.empty());
    CurrentLayer = 2;
    Press(110, 110);
    EXPECT_EQ(a->messages, std::vector<unsigned>({513}));
}

TEST_F(Running, ACommandThatAddsObjectsWhileTheClickRuns)
{
    FakeObject* a = AddObject("A", 100, 100);
    a->onRun = [](FakeObject*) {
        // Enough new objects to move the list's storage.
        for (int i = 0; i < 64; ++i) AddToarray(new FakeObject("new", 100, 100, 40, 40));
    };
    AddObject("B", 100, 100);
    Press(110, 110);
    ASSERT_EQ(::array.size(), 66u);
    // Every object under the pointer got the press, the added ones too.
    for (APPOBJ* o : ::array) EXPECT_EQ(static_cast<FakeObject*>(o)->messages.size(), 1u);
}

TEST_F(Running, ToolHoldsTheMouseUntilItsCallout)
{
    AddObject("A", 100, 100);
    AddTool("T1", 300, 100);
    AddTool("T2", 300, 100);
    Press(310, 110);
    // Both tools are hit; the last one holds the mouse.
    EXPECT_EQ(CallLog(), "T1.RunCmd513 T2.RunCmd513");
    EXPECT_EQ(ActiveToolIndex, 1);
    EXPECT_EQ(AppState, 3);
    Release(310, 110);
    CallLog().clear();

    Move(110, 110, 0);
    Move(120, 120, 0);
    EXPECT_EQ(CallLog(), "T2.CheckCallout T2.CheckCallout");
    CallLog().clear();
    Press(110, 110);    // goes to the tool, not to the object below
    EXPECT_EQ(CallLog(), "T2.RunCallout");
    EXPECT_EQ(AppState, 2);
    Release(110, 110);

    // A press that hits no tool leaves no tool index.
    CallLog().clear();
    Press(110, 110);
    EXPECT_EQ(ActiveToolIndex, -1);
    EXPECT_EQ(CallLog(), "A.RunCmd513");
}

TEST_F(Running, ToolIndexLeftOverFromADeletedTool)
{
    AddTool("T", 300, 100);
    Press(310, 110);
    Release(310, 110);
    ASSERT_EQ(AppState, 3);
    delete APToolArray[0];
    APToolArray.clear();
    CallLog().clear();
    Move(10, 10, 0);
    Press(10, 10);
    Release(10, 10);
    EXPECT_EQ(CallLog(), "");
    EXPECT_EQ(AppState, 3);
    ActiveToolIndex = -5;
    Press(10, 10);
    EXPECT_EQ(CallLog(), "");
}

}  // namespace
