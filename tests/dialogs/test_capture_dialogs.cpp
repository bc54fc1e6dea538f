// "Capture Device List" and the capture set-up behind GetCapDeviceSelection,
// on tools of the tool list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "caplist.h"
#include "dialogdriver.h"
#include "globals.h"
#include "setupfixture.h"
#include "testsupport.h"

using setuptest::AddCaptureTool;
using setuptest::CaptureTool;
using testsupport::DialogDriver;

namespace {

// Fixture: two capture tools on the tool list with an event-device tool between them, so every
// dialog under test has to leave a tool that is not a capture tool out of its list.
class CaptureDialogs : public setuptest::SetupTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the tools added after it are the ones every test here sees.
        SetupTest::SetUp();
        flow = AddCaptureTool("Flow");
        // No test expects the name "events" in any list, so the dialogs must skip this entry even
        // though it sits in the same tool array.
        APToolArray.push_back(new APToolEvDev(nullptr, 0, 0, 10, 10, "events"));   // not a capture tool
        // The second argument is the count the selection dialog shows and the upper bound it
        // accepts: Level shows "3" and accepts sets 1 to 3.
        level = AddCaptureTool("Level", 3);
    }
    // Kept so the tests can compare the tool a dialog returns by identity rather than by name.
    CaptureTool* flow = nullptr;
    CaptureTool* level = nullptr;
};

// The list holds the capture tools and a trailing "none". It starts on the tool passed to the
// constructor (Level), and OK returns the entry selected (Flow), not the preselected one.
TEST_F(CaptureDialogs, ListOffersNoneAndTheCaptureToolsAndReturnsTheChosenOne)
{
    DialogDriver driver;
    std::vector<std::string> entries;
    std::string shown;
    // The script is queued before DoModal and runs in order once a dialog with this caption opens:
    // read the entries, read the shown text, select Flow, press OK.
    driver.ExpectCaption("Capture Device List").ReadList(CCaplist::ListId, &entries)
        .ReadText(CCaplist::ListId, &shown).Select(CCaplist::ListId, "Flow").Press(IDOK);
    CCaplist dialog(level);
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_EQ((std::vector<std::string>{"Flow", "Level", "none"}), entries);
    EXPECT_EQ("Level", shown);
    EXPECT_EQ(flow, dialog.chosen());
}

// Each case opens the list through GetCaptureDevice, which must return null whether the user
// chooses "none", cancels after choosing a real tool, or types a name that is not on the list.
TEST_F(CaptureDialogs, ListGivesNoToolForNoneCancelUnknownTextOrAToolThatIsGone)
{
    struct Case {
        const char* name;
        std::function<void(DialogDriver::Script&)> steps;
    } cases[] = {
        {"none", [](DialogDriver::Script& s) { s.Select(CCaplist::ListId, "none").Press(IDOK); }},
        {"cancel", [](DialogDriver::Script& s) { s.Select(CCaplist::ListId, "Flow").Press(IDCANCEL); }},
        {"unknown", [](DialogDriver::Script& s) { s.SetText(CCaplist::ListId, "Pressure").Press(IDOK); }},
    };
    // Each call to GetCaptureDevice opens one dialog, so every case gets a fresh driver with its
    // own script.
    for (const Case& c : cases) {
        DialogDriver driver;
        c.steps(driver.ExpectCaption("Capture Device List"));
        // The case name is streamed so a failure says which path returned a tool.
        EXPECT_EQ(nullptr, GetCaptureDevice()) << c.name;
    }

    // A preselected tool that has left the tool list: "none" is shown.
    CaptureTool gone("Gone");
    DialogDriver driver;
    std::string shown;
    driver.ExpectCaption("Capture Device List").ReadText(CCaplist::ListId, &shown).Press(IDOK);
    CCaplist dialog(&gone);
    dialog.DoModal(nullptr);
    EXPECT_EQ("none", shown);
    EXPECT_EQ(nullptr, dialog.chosen());
}

// GetCapDeviceSelection lists only the capture tools, with no "none". The name and count fields
// follow the selected tool. On OK the typed set goes to *set and the tool to *tool, and the call
// returns true.
TEST_F(CaptureDialogs, SelectionGivesTheToolAndTheTypedSet)
{
    DialogDriver driver;
    std::string name, count;
    std::vector<std::string> entries;
    driver.ExpectCaption("Capture Selection").ReadList(CCapset::ListId, &entries).Select(CCapset::ListId, "Level")
        .ReadText(CCapset::NameId, &name).ReadText(CCapset::CountId, &count).Type(CCapset::SetId, "3")
        .Press(IDOK);
    // Starts at -5 so the expected 3 proves the call wrote the set.
    short set = -5;
    APToolMultiCap* tool = nullptr;
    // The caption parameter is a non-const char*, hence the cast on a literal that is never
    // written.
    EXPECT_TRUE(GetCapDeviceSelection(nullptr, const_cast<char*>("Capture Selection"), &set, &tool));
    EXPECT_EQ((std::vector<std::string>{"Flow", "Level"}), entries);
    EXPECT_EQ("Level", name);
    EXPECT_EQ("3", count);
    EXPECT_EQ(3, set);
    EXPECT_EQ(level, tool);
}

// The handlers are called directly from inside the running dialog, not through button presses, to
// check that they act under their own names.
TEST_F(CaptureDialogs, SelectionHandlersAnswerUnderTheirOwnNames)
{
    struct Case {
        const char* set;
        bool ok;
    };
    // Level accepts 1 to 3, so "2" lets OnIdok close the dialog with IDOK. "0" is refused, so
    // OnIdcancel has to end it.
    for (const Case& c : {Case{"2", true}, Case{"0", false}}) {
        CCapset dialog(nullptr, "Capture Selection");
        DialogDriver driver;
        driver.ExpectCaption("Capture Selection").Select(CCapset::ListId, "Level").Type(CCapset::SetId, c.set)
            .Do([&](HWND) {
                dialog.OnPaint();
                dialog.OnIdok();   // "0" is refused and the dialog stays open
                // Only the refused case reaches this. tool() still reports Level afterwards, and
                // set() is expected to hold 0.
                if (!c.ok) dialog.OnIdcancel();
            });
        EXPECT_EQ(c.ok ? IDOK : IDCANCEL, dialog.DoModal(nullptr)) << c.set;
        EXPECT_EQ(level, dialog.tool()) << c.set;
        EXPECT_EQ(c.ok ? 2 : 0, dialog.set()) << c.set;
    }
}

// After each rejected entry, ExpectOpen checks that the dialog did not close. The error boxes are
// then compared in the order they appeared.
TEST_F(CaptureDialogs, SelectionRefusesSetsTheToolDoesNotHaveAndStaysOpen)
{
    DialogDriver driver;
    driver.ExpectCaption("Capture Selection").Select(CCapset::ListId, "Level")
        .Type(CCapset::SetId, "0").Press(IDOK).ExpectOpen()
        .Type(CCapset::SetId, "abc").Press(IDOK).ExpectOpen()
        .Type(CCapset::SetId, "4").Press(IDOK).ExpectOpen()
        .Type(CCapset::SetId, "1000").Press(IDOK).ExpectOpen()   // 3 characters at most: 100
        .Type(CCapset::SetId, "2").Press(IDOK);
    short set = 0;
    APToolMultiCap* tool = nullptr;
    EXPECT_TRUE(GetCapDeviceSelection(nullptr, const_cast<char*>("Capture Selection"), &set, &tool));
    EXPECT_EQ(2, set);
    std::vector<std::string> texts;
    // Boxes() returns the message boxes shown during the test; caption and text are joined so one
    // comparison checks both.
    for (const auto& box : testsupport::Boxes()) texts.push_back(box.caption + ": " + box.text);
    // "0" and "abc" both give the zero message, so non-numeric text is read as 0. "4" and "1000"
    // (cut to "100" by the field's limit) both fall outside 1 to 3.
    EXPECT_EQ((std::vector<std::string>{"Error: Set To Use cannot be zero", "Error: Set To Use cannot be zero",
                                        "Error: Set To Use must be between 1 and 3",
                                        "Error: Set To Use must be between 1 and 3"}),
              texts);
}

// A false return must leave *set and *tool as they were and must connect nothing.
TEST_F(CaptureDialogs, SelectionWithoutToolOrCancelledChoosesNothing)
{
    short set = 7;
    APToolMultiCap* tool = level;
    {
        DialogDriver driver;
        // No list entry is selected, so OK yields no tool and the call returns false even though a
        // set was typed.
        driver.ExpectCaption("Capture Selection").Type(CCapset::SetId, "2").Press(IDOK);
        EXPECT_FALSE(GetCapDeviceSelection(nullptr, const_cast<char*>("Capture Selection"), &set, &tool));
    }
    {
        DialogDriver driver;
        driver.ExpectCaption("Capture Selection").Select(CCapset::ListId, "Flow").Type(CCapset::SetId, "2")
            .Press(IDCANCEL);
        EXPECT_FALSE(GetCapDeviceSelection(nullptr, const_cast<char*>("Capture Selection"), &set, &tool));
    }
    EXPECT_EQ(7, set);
    EXPECT_EQ(level, tool);
    // Connections stay empty: the selection dialog alone connects nothing to either tool.
    for (CaptureTool* t : {flow, level}) EXPECT_TRUE(t->Connections.empty());
}

// A second tool named Flow is added after Level. Choosing "Flow" must give that later tool, and
// the list selection must survive a full repaint.
TEST_F(CaptureDialogs, SelectionKeepsItsListAcrossRepaintsAndTakesTheLastToolOfAName)
{
    CaptureTool* second = AddCaptureTool("Flow", 5);
    DialogDriver driver;
    int selected = -2;
    std::string count;
    driver.ExpectCaption("Capture Setup").Select(CCapset::ListId, "Flow")
        .Do([&](HWND dialog) {
            // Forces a synchronous erase and repaint of the dialog and all its children before the
            // current selection is read back.
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            selected = int(SendDlgItemMessageA(dialog, CCapset::ListId, LB_GETCURSEL, 0, 0));
        })
        .ReadText(CCapset::CountId, &count).Type(CCapset::SetId, "5").Press(IDOK);
    short set = 0;
    APToolMultiCap* tool = nullptr;
    EXPECT_TRUE(GetCapDeviceSelection(nullptr, const_cast<char*>("Capture Setup"), &set, &tool));
    // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, and the variable starts at -2, so
    // any value of 0 or more proves a selection survived the repaint.
    EXPECT_GE(selected, 0);
    // "5" is the second Flow's count, so the fields follow the later tool of that name.
    EXPECT_EQ("5", count);
    EXPECT_EQ(second, tool);
    EXPECT_EQ(5, set);
}

}  // namespace
