// The property list WPL and the property dialog on "IDD_DPROP" of the
// resource library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appbase.h"
#include "dialogdriver.h"
#include "globals.h"
#include "wprop.h"

using testsupport::DialogDriver;

namespace {

// Empties the global list WPL before and after each test, because every test adds lines and then
// checks Count from zero.
class PropertyList : public testing::Test {
protected:
    void SetUp() override { WPL.Clear(); }
    void TearDown() override { WPL.Clear(); }
};

struct LineCase {
    const char* name;
    void (*add)();
    uint8_t mask;
    const char* text;
};

// Integers print as upper-case hex without leading zeros: 26 gives "1A", -1 gives "FFFFFFFF" and 0
// gives "0". A pointer prints as eight hex digits, a single text is stored as given, and a null
// value leaves the text ending at the tab.
const LineCase kLines[] = {
    {"IntInHex", [] { WPL.AddPropertyLocal(char(128), "ObId", 26); }, 128, "ObId: \t1A"},
    {"NegativeInt", [] { WPL.AddPropertyLocal(1, "Status", -1); }, 1, "Status: \tFFFFFFFF"},
    {"Zero", [] { WPL.AddPropertyLocal(1, "State", 0); }, 1, "State: \t0"},
    {"Text", [] { WPL.AddPropertyLocal(char(128), "ObDesc", "Pump 1"); }, 128, "ObDesc: \tPump 1"},
    {"Address", [] { WPL.AddPropertyLocal(char(128), "Loc", reinterpret_cast<void*>(0x12AB00F0)); }, 128,
     "Loc: \t12AB00F0"},
    {"Plain", [] { WPL.AddPropertyLocal(1, "Firmware:\tN/A"); }, 1, "Firmware:\tN/A"},
    {"NullValue", [] { WPL.AddPropertyLocal(1, "Label", static_cast<const char*>(nullptr)); }, 1, "Label: \t"},
};

class PropertyLine : public testing::TestWithParam<LineCase> {
protected:
    void SetUp() override { WPL.Clear(); }
    void TearDown() override { WPL.Clear(); }
};

TEST_P(PropertyLine, IsFormattedWithItsMask)
{
    GetParam().add();
    ASSERT_EQ(1, WPL.Count);
    EXPECT_EQ(GetParam().mask, WPL.Lines[0].Mask);
    EXPECT_STREQ(GetParam().text, WPL.Lines[0].Text);
}

INSTANTIATE_TEST_SUITE_P(Overloads, PropertyLine, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(PropertyList, LongLinesAreCutAndExtraLinesDropped)
{
    // A 60-character name plus its value is more than a line holds, so the stored text is the
    // first 39 characters and none of the value.
    std::string longName(60, 'n');
    WPL.AddPropertyLocal(1, longName.c_str(), "value");
    WPL.AddPropertyLocal(1, "Next", 1);
    EXPECT_EQ(39u, std::strlen(WPL.Lines[0].Text));
    EXPECT_EQ(std::string(39, 'n'), WPL.Lines[0].Text);
    EXPECT_STREQ("Next: \t1", WPL.Lines[1].Text);

    // The loop offers 38 more lines after the first two, but the list stops at 30. Index 29 holds
    // the value 29, which is "1D" in hex.
    for (int i = 2; i < 40; ++i) WPL.AddPropertyLocal(1, "Line", i);
    EXPECT_EQ(30, WPL.Count);
    EXPECT_STREQ("Line: \t1D", WPL.Lines[29].Text);
}

// The lines of one object, as GetProperties would add them.
void AddObjectLines()
{
    // The masks are 128, 128, 1, 0 and 129, and the 0 line can match no dialog mask. "Status:"
    // already ends in a colon, so the formatted text reads "Status::".
    WPL.AddPropertyLocal(char(128), "ObId", 26);
    WPL.AddPropertyLocal(char(128), "ObDesc", "Tank level");
    WPL.AddPropertyLocal(1, "Label", "TL-101");
    WPL.AddPropertyLocal(0, "Hidden", 1);
    WPL.AddPropertyLocal(char(129), "Status:", "Running");
}

struct MaskCase {
    unsigned char mask;
    std::vector<std::string> shown;
};

class PropertyDialog : public testing::TestWithParam<MaskCase> {
protected:
    void SetUp() override { WPL.Clear(); }
    void TearDown() override { WPL.Clear(); }
};

TEST_P(PropertyDialog, ListsTheLinesThatShareABitWithItsMask)
{
    ASSERT_NE(nullptr, hResLib) << "Sefrin.dll was not loaded";
    AddObjectLines();
    std::vector<std::string> lines;
    DialogDriver driver;
    // The driver is armed before the dialog opens. It waits for template IDD_DPROP, copies the
    // list control's entries into lines and presses OK, so ShowDialog returns 1.
    driver.ExpectTemplate(hResLib, "IDD_DPROP").ReadList(WProp::ListId, &lines).Press(IDOK);
    {
        WProp prop("IDD_DPROP", GetParam().mask);
        EXPECT_EQ(1, prop.ShowDialog(hResLib, nullptr));
        EXPECT_EQ(5, prop.ShownCount);
        EXPECT_EQ(5, WPL.Count) << "the list stays until the dialog is destroyed";
    }
    // A line is listed when its mask ANDed with the dialog's mask is non-zero. Mask 1 picks Label
    // (1) and Status (129), 128 picks the three 128/129 lines, 129 picks all but Hidden, and 2
    // picks none.
    EXPECT_EQ(GetParam().shown, lines);
    // Destroying the dialog emptied the list, every line included.
    EXPECT_EQ(0, WPL.Count);
    WPropList empty;
    // Comparing raw bytes with a freshly built list checks that every field was reset, not only
    // Count.
    EXPECT_EQ(0, std::memcmp(&empty, &WPL, sizeof WPL));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, PropertyDialog,
    testing::Values(MaskCase{1, {"Label: \tTL-101", "Status:: \tRunning"}},
                    MaskCase{128, {"ObId: \t1A", "ObDesc: \tTank level", "Status:: \tRunning"}},
                    MaskCase{129, {"ObId: \t1A", "ObDesc: \tTank level", "Label: \tTL-101", "Status:: \tRunning"}},
                    MaskCase{2, {}}));

TEST_F(PropertyList, CancelAlsoEmptiesAndTwoDialogsStartEmpty)
{
    std::vector<std::string> first, second;
    DialogDriver driver;
    // Two dialogs are queued in order: the first is closed with Cancel and the second with Escape.
    // Both make ShowDialog return 0.
    driver.ExpectTemplate(hResLib, "IDD_DPROP").ReadList(WProp::ListId, &first).Press(IDCANCEL);
    driver.ExpectTemplate(hResLib, "IDD_DPROP").ReadList(WProp::ListId, &second).PressEscape();

    WPL.AddPropertyLocal(1, "Label", "first");
    {
        WProp prop("IDD_DPROP", 1);
        EXPECT_EQ(0, prop.ShowDialog(hResLib, nullptr));
    }
    EXPECT_EQ(0, WPL.Count);
    WPL.AddPropertyLocal(1, "Label", "second");
    {
        WProp prop("IDD_DPROP", 1);
        EXPECT_EQ(0, prop.ShowDialog(hResLib, nullptr));
    }
    EXPECT_EQ((std::vector<std::string>{"Label: \tfirst"}), first);
    EXPECT_EQ((std::vector<std::string>{"Label: \tsecond"}), second);
}

struct ObjectCase {
    unsigned char mask;
    std::vector<std::string> shown;
};

class ObjectProperties : public testing::TestWithParam<ObjectCase> {
protected:
    void SetUp() override { WPL.Clear(); }
    void TearDown() override { WPL.Clear(); }
};

// A canvas object of the base class: its lines, shown by the property dialog.
TEST_P(ObjectProperties, DialogListsTheObjectsLines)
{
    APPBase object(nullptr, 10, 20, 30, 40, "Tank");
    object.ObId = 26;
    CopyText(object.Label, "TL-101");
    // For this APPBase, GetProperties adds three lines: ObId and ObDesc under mask 128 and the
    // label under mask 1, as the two cases below check.
    object.GetProperties(false, GetParam().mask, nullptr);
    EXPECT_EQ(3, WPL.Count);

    std::vector<std::string> lines;
    DialogDriver driver;
    driver.ExpectTemplate(hResLib, "IDD_DPROP").ReadList(WProp::ListId, &lines).Press(IDOK);
    {
        WProp prop("IDD_DPROP", GetParam().mask);
        EXPECT_EQ(1, prop.ShowDialog(hResLib, nullptr));
    }
    EXPECT_EQ(GetParam().shown, lines);
    EXPECT_EQ(0, WPL.Count);
}

INSTANTIATE_TEST_SUITE_P(Masks, ObjectProperties,
                         testing::Values(ObjectCase{1, {"Label: \tTL-101"}},
                                         ObjectCase{128, {"ObId: \t1A", "ObDesc: \tTank"}}));

}  // namespace
