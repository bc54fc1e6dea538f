// Links that a save follows: the binary-value lamp's event entries (copied
// whole, and cleared of a tool however the tool goes) and the network view,
// whose saved texts are claimed when the screen is opened again.
#include <cstring>
#include <string>
#include <vector>

#include "apotext.h"
#include "editing_fixture.h"
#include "globals.h"
#include "netview.h"
#include "profile.h"
#include "testsupport.h"
#include "wbvled.h"

namespace {

class SavedLinks : public EditingTest {
protected:
    // Appends an entry for `tool` and `key`, described as `text`.
    static BVLedList* AddEntry(WBVLed001* lamp, APPTool* tool, int key, const char* text)
    {
        // A lamp starts with one entry. That entry is reused while it has no tool and key -1, and
        // later calls append a new entry, so three calls give three entries.
        BVLedList* entry = lamp->BitList;
        if (entry->Tool || entry->ClassKey != -1) {
            entry = new BVLedList(lamp);
            entry->Attach(lamp);
        }
        entry->Tool = tool;
        entry->ClassKey = key;
        std::strcpy(entry->Description, text);
        return entry;
    }
    static std::vector<const BVLedList*> Entries(const WBVLed001& lamp)
    {
        std::vector<const BVLedList*> all;
        // The entries are collected in chain order by following Next from BitList.
        for (const BVLedList* e = lamp.BitList; e; e = e->Next) all.push_back(e);
        return all;
    }
    // The value is copied with memcpy so the offset need not be aligned. There is no bounds check:
    // offset + 4 must lie inside the bytes.
    static int32_t At(const std::vector<uint8_t>& bytes, size_t offset)
    {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
};

TEST_F(SavedLinks, LampCopiesCarryEveryEntryOfTheirOwn)
{
    LogTool* trips = AddTool("trips", false);
    LogTool* chart = AddTool("chart", false);
    WBVLed001 lamp(window, 20, 20, 40, 30, "lamp");
    AddEntry(&lamp, trips, 3, "Trip");
    AddEntry(&lamp, chart, 1, "Set 1");
    AddEntry(&lamp, trips, 4, "Reset");
    ASSERT_EQ(3, lamp.EntryCount());

    // Each entry of a copy must be a distinct object, owned by the copy, with the original's tool,
    // key and description in the same position.
    auto sameEntries = [&](const WBVLed001& copy) {
        std::vector<const BVLedList*> ours = Entries(lamp), theirs = Entries(copy);
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_NE(ours[i], theirs[i]) << i;
            EXPECT_EQ(&copy, theirs[i]->Owner) << i;
            EXPECT_EQ(ours[i]->Tool, theirs[i]->Tool) << i;
            EXPECT_EQ(ours[i]->ClassKey, theirs[i]->ClassKey) << i;
            EXPECT_STREQ(ours[i]->Description, theirs[i]->Description) << i;
        }
    };
    WBVLed001 copied(lamp);
    sameEntries(copied);
    WBVLed001 assigned(window, 90, 20, 40, 30, "other");
    // Before the assignment this lamp has only its initial entry; afterwards it must have all
    // three.
    ASSERT_EQ(1, assigned.EntryCount());
    assigned = lamp;
    sameEntries(assigned);
    // The copies go first; the original's chain is whole after them.
    { WBVLed001 gone(lamp); }
    EXPECT_EQ(3, lamp.EntryCount());
    EXPECT_STREQ("Reset", lamp.BitList->Next->Next->Description);
}

TEST_F(SavedLinks, ToolThatGoesOutsideTheDeleteCommandLeavesNoLampEntryBehind)
{
    testsupport::TempDir dir;
    LogTool* trips = AddTool("trips", false);
    LogTool* chart = AddTool("chart", false);
    auto* lamp = new WBVLed001(window, 20, 20, 40, 30, "lamp");
    ::array.push_back(lamp);
    // This lamp is in no list, yet deleting the tool must still clear its entry.
    WBVLed001 offCanvas(window, 90, 20, 40, 30, "spare");   // held by no list
    AddEntry(lamp, trips, 3, "Trip");
    AddEntry(lamp, chart, 1, "Set 1");
    AddEntry(&offCanvas, trips, 5, "Spare trip");

    // As a plug-in drops its own tool: a plain delete, no editing command.
    delete trips;
    std::vector<const BVLedList*> entries = Entries(*lamp);
    ASSERT_EQ(2u, entries.size());
    // The cleared entry stays in the chain (two entries remain) with no tool, key -1 and tool id
    // -1.
    EXPECT_EQ(nullptr, entries[0]->Tool);
    EXPECT_EQ(-1, entries[0]->ClassKey);
    EXPECT_EQ(-1, entries[0]->ToolId);
    EXPECT_EQ(chart, entries[1]->Tool) << "an entry of another tool keeps it";
    EXPECT_EQ(1, entries[1]->ClassKey);
    EXPECT_EQ(nullptr, offCanvas.BitList->Tool);

    // The save records no tool for the cleared entry and the chart for the other.
    ASSERT_EQ(1, SaveProfile(dir.file("lamp.prf").c_str(), window));
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(dir.file("lamp.prf"));
    std::vector<int32_t> toolIds;
    // Only the on-canvas lamp is saved. The 32-bit value at offset 168 of each lamp-entry record
    // is compared, in chain order, with -1 and then the chart's id.
    for (const testsupport::RecordHead& r : testsupport::ProfileRecords(bytes))
        if (r.type == TypeId::BVLedList) toolIds.push_back(At(bytes, r.at + 168));
    EXPECT_EQ((std::vector<int32_t>{-1, int32_t(chart->ObId)}), toolIds);
}

TEST_F(SavedLinks, SavedNetworkViewComesBackWithItsTexts)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("cable.prf");
    auto* view = new CDvNetView(window, 100, 50, 80, 20, "Net View");
    view->AddLabel("cable");
    ::array.push_back(view);
    auto* text = new APOText(view->X, view->Y, view, "Ring A", window);
    text->Attach(view);
    ASSERT_EQ(1, SaveProfile(path.c_str(), window));
    // The box record is cleared, so any message box the load raises shows up in the check below.
    testsupport::ClearBoxes();

    ::array.push_back(new LogObject("before"));   // the load replaces the screen
    ASSERT_EQ(1, LoadProfile(path.c_str(), window));
    EXPECT_TRUE(testsupport::Boxes().empty()) << testsupport::Boxes()[0].text;
    // The load leaves exactly one canvas object, the saved view; "before" is gone.
    ASSERT_EQ(1u, ::array.size());
    auto* loaded = dynamic_cast<CDvNetView*>(::array[0]);
    ASSERT_NE(nullptr, loaded);
    EXPECT_STREQ("cable", loaded->Label);
    ASSERT_NE(nullptr, loaded->ApLFirst);
    EXPECT_EQ(loaded->ApLFirst, loaded->ApLLast);
    // The single entry spans the view's box: from (100, 50) to 100 + 80 = 180 and 50 + 20 = 70.
    EXPECT_EQ((std::vector<int>{100, 50, 180, 70}),
              (std::vector<int>{loaded->ApLFirst->x1, loaded->ApLFirst->y1, loaded->ApLFirst->x2,
                                loaded->ApLFirst->y2}));
    ASSERT_NE(nullptr, loaded->TextChain);
    // The saved text comes back attached to the reloaded view.
    EXPECT_STREQ("Ring A", static_cast<APOText*>(loaded->TextChain)->Text);
}

}  // namespace
