// Layers of the selection and of the view, and the selection text.
#include "editing_fixture.h"
#include "globals.h"
#include "commands.h"
#include "dialogdriver.h"
#include "layers.h"
#include "undo.h"

namespace {
class LayerTest : public EditingTest {
protected:
    // Both helpers set up the reply to the layer dialog before the command that opens it: Answer
    // gives it a layer, Cancel makes it cancel.
    void Answer(int layer) { AnswerLayerDialog(layer); }
    void Cancel() { CancelLayerDialog(); }
};
}  // namespace

TEST_F(LayerTest, LayerCommandStartsOnTheLastSelectedAndSetsEveryOne)
{
    LogObject* a = AddObject("A", true);
    LogObject* b = AddObject("B", true);
    LogObject* c = AddObject("C", false);
    a->Layer = 1;
    b->Layer = 4;
    c->Layer = 2;
    // The dialog starts on the layer of the last selected object, B on 4, because C is not
    // selected. Even after the cancel, that starting layer goes to every selected object, and one
    // undo snapshot is taken.
    Cancel();
    ArrayOnLayer(window);
    EXPECT_EQ(LayerDialogStart(), 4);
    EXPECT_EQ(a->Layer, 4) << "after a cancel every selected object takes the starting layer";
    EXPECT_EQ(b->Layer, 4);
    EXPECT_EQ(c->Layer, 2);
    EXPECT_EQ(UndoSaved, 1);

    // A selected tool beats the selected objects as the dialog's start (9, not 4). The answer 7
    // then goes to both the objects and the tool, and unselected C keeps 2.
    LogTool* t = AddTool("T", true);
    t->Layer = 9;
    Answer(7);
    ArrayOnLayer(window);
    EXPECT_EQ(LayerDialogStart(), 9) << "a selected tool wins";
    EXPECT_EQ(a->Layer, 7);
    EXPECT_EQ(t->Layer, 7);
    EXPECT_EQ(c->Layer, 2);
}

TEST_F(LayerTest, SelectionByLayer)
{
    LogObject* a = AddObject("A", true);
    LogObject* b = AddObject("B", false);
    LogTool* t = AddTool("T", false);
    a->Layer = 2;
    b->Layer = -1;
    t->Layer = 2;

    // On a cancel SelectedLayer becomes -1, and the selection is rebuilt for that layer: B, on -1,
    // is selected and A, on 2, is not.
    Cancel();
    SelectionLayer(window);
    EXPECT_EQ(SelectedLayer, -1);
    EXPECT_FALSE(a->IsSelected);
    EXPECT_TRUE(b->IsSelected) << "cancelled: the objects on every layer are selected";

    // Answering 2 selects the object and the tool on layer 2 and deselects B.
    Answer(2);
    SelectionLayer(window);
    EXPECT_EQ(SelectedLayer, 2);
    EXPECT_TRUE(a->IsSelected);
    EXPECT_FALSE(b->IsSelected);
    EXPECT_TRUE(t->IsSelected);
}

TEST_F(LayerTest, SelectInfo)
{
    LogObject* a = AddObject("A", false);
    LogTool* t = AddTool("T", false);
    a->SetDesc("Lamp");
    t->SetDesc("Chart");

    // With nothing selected and no layer chosen there is no text. A chosen layer gives its fixed
    // text whatever is selected, and otherwise the description of the selection is shown.
    EXPECT_EQ(ArrayOnGetSelectInfo(window), nullptr);
    SelectedLayer = 3;
    ASSERT_NE(ArrayOnGetSelectInfo(window), nullptr);
    EXPECT_STREQ(ArrayOnGetSelectInfo(window), "Selection By Layer");
    SelectedLayer = -1;
    a->IsSelected = 1;
    EXPECT_STREQ(ArrayOnGetSelectInfo(window), "Lamp");
    t->IsSelected = 1;
    EXPECT_STREQ(ArrayOnGetSelectInfo(window), "Chart") << "a selected tool wins";
}

TEST_F(EditingTest, LabelCommandEditsTheTargetsLabel)
{
    AddObject("A", false);
    LogTool* t = AddTool("T", true);
    testsupport::DialogDriver driver;
    std::string shown;
    // The driver checks the caption, reads the current label from control 1000 into `shown`,
    // writes "Valve" there and presses OK.
    driver.ExpectCaption("Update Labels").ReadText(1000, &shown).SetText(1000, "Valve").Press(IDOK);
    ArrayOnLabel(window);
    EXPECT_EQ(shown, "T") << "with no canvas object selected the selected tool is the target";
    EXPECT_STREQ(t->Label, "Valve");
    EXPECT_EQ(UndoSaved, 1);
}
