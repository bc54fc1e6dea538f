// Undo over real objects and real profile files: after a move, a delete and
// a layer change the canvas comes back as the step's snapshot holds it
// (profile bytes compared), and the profile keeps its name.
#include <algorithm>
#include <cstring>

#include "commands.h"
#include "editdialogs.h"
#include "editing_fixture.h"
#include "errors.h"
#include "globals.h"
#include "layers.h"
#include "mouse.h"
#include "profile.h"
#include "testsupport.h"
#include "undo.h"
#include "wled.h"

namespace {

class CurrentDir {
public:
    explicit CurrentDir(const std::string& path)
    {
        GetCurrentDirectoryA(sizeof old_, old_);
        SetCurrentDirectoryA(path.c_str());
    }
    ~CurrentDir() { SetCurrentDirectoryA(old_); }

private:
    char old_[MAX_PATH] = {};
};

// Records hold their run-time references (text chain, window, capture tool,
// device links, connector, segments, icon) as they were in memory, and the
// selection state of the moment: those words are not compared.
std::vector<uint8_t> WithoutRunTimeReferences(std::vector<uint8_t> bytes)
{
    static const size_t kCanvasWords[] = {56, 124, 132, 136, 208, 212, 216, 220, 224, 228, 260};
    auto clear = [&](const testsupport::RecordHead& r, size_t offset) {
        if (offset + 4 <= size_t(r.size)) std::fill_n(bytes.begin() + long(r.at + offset), 4, 0);
    };
    for (const testsupport::RecordHead& r : testsupport::ProfileRecords(bytes)) {
        bool connector = r.type == TypeId::MimicIOConn || r.type == TypeId::MimicDataConn ||
                         r.type == TypeId::MimicNConn || r.type == TypeId::MimicXConn;
        if (connector)
            for (size_t offset : {64, 68, 72}) clear(r, offset);
        if ((uint32_t(r.type) >> 24) == 2)
            for (size_t offset : kCanvasWords) clear(r, offset);
    }
    return bytes;
}

// Equal bytes, or where the first difference lies.
std::string Same(std::vector<uint8_t> a, std::vector<uint8_t> b)
{
    a = WithoutRunTimeReferences(a);
    b = WithoutRunTimeReferences(b);
    if (a == b) return "same";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string where;
    for (const testsupport::RecordHead& r : testsupport::ProfileRecords(a))
        if (i >= r.at && i < r.at + size_t(r.size))
            where = " in the record of type " + std::to_string(r.type) + " at offset " + std::to_string(i - r.at);
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i) + where;
}

int g_layer = 0;
int AnswerLayer(int* layer)
{
    *layer = g_layer;
    return IDOK;
}

class UndoTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        EditDialogs.Layer = AnswerLayer;
    }
    void TearDown() override
    {
        EditDialogs.Layer = nullptr;
        EditingTest::TearDown();
    }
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
    CurrentDir cd(dir.path());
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
    EXPECT_NE(Same(Bytes(), before), "same");
    Undo(window);
    EXPECT_EQ(Same(Bytes(), before), "same");
    EXPECT_STREQ(AppName, "plant") << "the ini settings stay with the profile";

    // A delete takes its snapshot after it; a colour change right after takes none.
    int mode = 0;
    ::array[1]->IsSelected = 1;
    ArrayOnDelete(window, &mode, 0, 0);
    std::vector<uint8_t> deleted = Bytes();
    ::array[0]->IsSelected = 1;
    ArrayOnColor(window, RGB(255, 0, 0), &mode, -1, -1);
    EXPECT_NE(Same(Bytes(), deleted), "same");
    Undo(window);
    EXPECT_EQ(Same(Bytes(), deleted), "same");
    EXPECT_EQ(::array.size(), 2u);

    // A layer change takes its snapshot after it; the move that follows finds
    // the step's snapshot taken.
    g_layer = 5;
    ::array[1]->IsSelected = 1;
    ArrayOnLayer(window);
    std::vector<uint8_t> layered = Bytes();
    Drag(::array[1], 40);
    EXPECT_NE(Same(Bytes(), layered), "same");
    Undo(window);
    EXPECT_EQ(Same(Bytes(), layered), "same");
    EXPECT_EQ(::array[1]->Layer, 5);
    EXPECT_STREQ(AppName, "plant");
}

TEST_F(UndoTest, SnapshotThatCannotBeWrittenIsReportedAndUndoLeavesTheCanvas)
{
    testsupport::TempDir dir;
    CurrentDir cd(dir.path());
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

    // Once a snapshot is written again, undo works again.
    SaveforUndo();
    Undo(window);
    ASSERT_EQ(::array.size(), 1u);
    EXPECT_NE(::array[0], only);
    delete only;
}
