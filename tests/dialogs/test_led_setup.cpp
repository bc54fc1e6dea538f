// "LED Indicator Setup" and "View/Change Event Descriptions", reached through
// the event LED's Configure, with fake event and capture tools.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bvled.h"
#include "caplist.h"
#include "dialogdriver.h"
#include "displayfixture.h"
#include "evtdesc.h"
#include "ledset1.h"
#include "record.h"
#include "setupfixture.h"
#include "testsupport.h"
#include "wbvled.h"
#include "wledev.h"

using setuptest::AddCaptureTool;
using setuptest::AddEventTool;
using setuptest::EventTool;
using testsupport::DialogDriver;

namespace {

// Starting colour of both LED states; the tests check that a colour change or a rename leaves the
// other state, or both, at this grey.
const COLORREF Grey = RGB(0xC0, 0xC0, 0xC0);

class LedSetup : public setuptest::SetupTest {
protected:
    // Each test gets a new square LED at (10, 10), 20 by 20, added to the global array after the
    // base fixture's set-up has run.
    void SetUp() override
    {
        SetupTest::SetUp();
        led = new WLed0003(nullptr, 10, 10, 20, 20, "SQUARE LED");
        ::array.push_back(led);
    }
    // Opens the LED's set-up with all arguments null. The driver scripts a test writes beforehand
    // answer each dialog this call shows, so every script has to exist before the call.
    void Configure() { led->DefineIOMessage(nullptr, nullptr, nullptr, nullptr); }
    // Conditions are indexed in list order: 0 is "Condition True", 1 "Condition False", 2 "Change
    // False to True", 3 "Change True to False".
    LEDCondition& Cond(int i) { return led->EvList->Cond[i]; }
    WLed0003* led = nullptr;
};

struct Reporting {
    std::string controller, eventClass, capture;
};

// Chains reads of the controller, class and capture names onto the script and returns it so more
// steps can follow. The strings are filled only when the step plays, inside Configure, so they are
// read only after it.
DialogDriver::Script& ReadReporting(DialogDriver::Script& s, Reporting& r)
{
    return s.ReadText(ReportChoice::ControllerNameId, &r.controller).ReadText(ReportChoice::ClassNameId, &r.eventClass)
        .ReadText(ReportChoice::CaptureNameId, &r.capture);
}

// IsWindowEnabled returns a BOOL, so it is compared with FALSE to give a plain bool.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// With no tools registered, all three report names read "none", and OK and every tool button are
// disabled.
TEST_F(LedSetup, StartsWithOkAndTheToolButtonsDisabledWhenNoToolExists)
{
    // The wiring supplies the action and terminal texts that the dialog shows read-only.
    setuptest::Wiring wiring(led, "Alarm 1", "3-4");
    DialogDriver driver;
    std::string action, terminal;
    std::vector<std::string> conditions;
    Reporting r;
    bool ok = true, recorder = true, capture = true, generator = true;
    // The conditions list is read in full so its order and default names can be checked.
    ReadReporting(driver.ExpectCaption("LED Indicator Setup"), r).ReadText(CLedset1::ActionId, &action)
        .ReadText(CLedset1::TerminalId, &terminal).ReadList(CLedset1::ConditionId, &conditions)
        .Do([&](HWND d) {
            ok = Enabled(d, IDOK);
            recorder = Enabled(d, ReportChoice::SelectRecorderId);
            capture = Enabled(d, ReportChoice::CaptureId);
            generator = Enabled(d, ReportChoice::ActionGeneratorId);
        })
        .Press(IDCANCEL);
    Configure();
    EXPECT_EQ("Alarm 1", action);
    EXPECT_EQ("3-4", terminal);
    EXPECT_EQ((std::vector<std::string>{"Condition True", "Condition False", "Change False to True",
                                        "Change True to False"}),
              conditions);
    EXPECT_EQ("none", r.controller);
    EXPECT_EQ("none", r.eventClass);
    EXPECT_EQ("none", r.capture);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(recorder);
    EXPECT_FALSE(capture);
    EXPECT_FALSE(generator);
}

TEST_F(LedSetup, EventClassGoesToTheConditionShownAtOkOnly)
{
    // The fake event tool knows two classes, and its answer of 5 makes a selection return the
    // "High alarm" key.
    EventTool* events = AddEventTool("Recorder", {{5, "High alarm"}, {6, "Low alarm"}});
    events->answer = 5;
    DialogDriver driver;
    Reporting chosen;
    bool okAfter = false;
    // The class is chosen while "Condition True" is shown. "Condition False" is selected
    // afterwards, and OK stores the choice on condition 1, not 0.
    ReadReporting(driver.ExpectCaption("LED Indicator Setup").Press(ReportChoice::SelectRecorderId), chosen)
        .Do([&](HWND d) { okAfter = Enabled(d, IDOK); })
        .Select(CLedset1::ConditionId, "Condition False").Press(IDOK);
    Configure();
    EXPECT_EQ("Recorder", chosen.controller);
    EXPECT_EQ("High alarm", chosen.eventClass);
    EXPECT_EQ("none", chosen.capture);
    EXPECT_TRUE(okAfter);
    // Condition 0, shown when the class was picked, is left without a tool.
    EXPECT_EQ(nullptr, Cond(0).Tool);
    EXPECT_EQ(events, Cond(1).Tool);
    EXPECT_EQ(5, Cond(1).EventKey);

    // Shown again: the condition's tool and the class the tool names for its key.
    DialogDriver again;
    Reporting shown;
    // Selecting the condition again shows its stored tool's name, and the class name the tool
    // gives for key 5.
    ReadReporting(again.ExpectCaption("LED Indicator Setup").Select(CLedset1::ConditionId, "Condition False"), shown)
        .Press(IDCANCEL);
    Configure();
    EXPECT_EQ("Recorder", shown.controller);
    EXPECT_EQ("High alarm", shown.eventClass);
}

TEST_F(LedSetup, NoClassClearsTheEventToolAndCancelKeepsEverything)
{
    EventTool* events = AddEventTool("Recorder", {{5, "High alarm"}});
    Cond(0).Tool = events;
    Cond(0).EventKey = 5;
    {
        DialogDriver driver;   // a choice, then Cancel
        // An answer of -1 is "no class". Cancel then undoes even that choice, and the tool set
        // beforehand remains.
        events->answer = -1;
        driver.ExpectCaption("LED Indicator Setup").Press(ReportChoice::SelectRecorderId).Press(IDCANCEL);
        Configure();
        EXPECT_EQ(events, Cond(0).Tool);
    }
    {
        DialogDriver driver;   // a colour alone keeps the condition's tool
        // Pressing the colour button opens the nested "Color" dialog, so its script is queued next
        // even though it closes before the set-up's OK.
        driver.ExpectCaption("LED Indicator Setup").Press(CLedset1::TrueColorId).Press(IDOK);
        driver.ExpectCaption("Color").SetText(setuptest::ColorRed, "200").Press(IDOK);
        Configure();
        EXPECT_EQ(events, Cond(0).Tool);
        // Red is changed from 0xC0 to 200 while green and blue keep the grey's 0xC0. Only the on
        // colour changes.
        EXPECT_EQ(RGB(200, 0xC0, 0xC0), led->OnColor);
        EXPECT_EQ(Grey, led->OffColor);
    }
    DialogDriver driver;   // "no class" and OK clears it
    Reporting r;
    // The answer is still -1, and OK this time clears the tool and sets the key to -1.
    ReadReporting(driver.ExpectCaption("LED Indicator Setup").Press(ReportChoice::SelectRecorderId), r).Press(IDOK);
    Configure();
    EXPECT_EQ("none", r.controller);
    EXPECT_EQ(nullptr, Cond(0).Tool);
    EXPECT_EQ(-1, Cond(0).EventKey);
}

TEST_F(LedSetup, CaptureToolWinsOverAnEventToolAndIsLoggedWithKeyZero)
{
    EventTool* events = AddEventTool("Recorder", {{5, "High alarm"}});
    events->answer = 5;
    auto* chart = AddCaptureTool("Trend");
    DialogDriver driver;
    Reporting r;
    // An event class is picked first, then a capture tool. The capture wins: the controller reads
    // "none" again.
    ReadReporting(driver.ExpectCaption("LED Indicator Setup").Press(ReportChoice::SelectRecorderId)
                      .Press(ReportChoice::CaptureId),
                  r)
        .Press(IDOK);
    // The capture list opens from the capture button, so its script follows the set-up's.
    driver.ExpectCaption("Capture Device List").Select(CCaplist::ListId, "Trend").Press(IDOK);
    Configure();
    EXPECT_EQ("none", r.controller);
    EXPECT_EQ("Trend", r.capture);
    EXPECT_EQ(chart, Cond(0).Tool);
    // A capture tool is stored with key 0 rather than an event key.
    EXPECT_EQ(0, Cond(0).EventKey);
}

TEST_F(LedSetup, RecorderThatRefusesChangesNothingAndLeavesOkDisabled)
{
    EventTool* events = AddEventTool("Recorder", {{5, "High alarm"}});
    // With answers false the fake tool refuses the selection. It is still asked once, and OK stays
    // disabled.
    events->answers = false;
    DialogDriver driver;
    bool ok = true;
    driver.ExpectCaption("LED Indicator Setup").Press(ReportChoice::SelectRecorderId)
        .Do([&](HWND d) { ok = Enabled(d, IDOK); }).Press(IDCANCEL);
    Configure();
    EXPECT_EQ(1, events->selections);
    EXPECT_FALSE(ok);
}

TEST_F(LedSetup, RenamedConditionReachesTheEventToolAfterOkOnly)
{
    EventTool* events = AddEventTool("Recorder", {{5, "High alarm"}});
    events->answer = 5;
    Cond(0).Tool = events;
    Cond(0).EventKey = 5;
    {
        DialogDriver driver;   // renamed, then the LED set-up cancelled
        // The descriptions dialog is nested inside the set-up, so its OK happens before the
        // set-up's Cancel. The Cancel still discards the rename.
        driver.ExpectCaption("LED Indicator Setup").Press(CLedset1::DescriptionsId).Press(IDCANCEL);
        driver.ExpectCaption("View/Change Event Descriptions").Select(CEvtdesc::DefaultsId, "Condition True")
            .Type(CEvtdesc::DescriptionId, "Pump running").Press(CEvtdesc::ApplyId).Press(IDOK);
        Configure();
        EXPECT_STREQ("Condition True", Cond(0).Name);
    }
    DialogDriver driver;
    std::vector<std::string> conditions;
    driver.ExpectCaption("LED Indicator Setup").Press(CLedset1::DescriptionsId)
        .ReadList(CLedset1::ConditionId, &conditions).Press(CLedset1::FalseColorId).Press(IDOK);
    driver.ExpectCaption("View/Change Event Descriptions").Select(CEvtdesc::DefaultsId, "Condition True")
        .Type(CEvtdesc::DescriptionId, "Pump running").Press(CEvtdesc::ApplyId).Press(IDOK);
    // The "Color" dialog is closed with OK and no change, so the colours stay grey.
    driver.ExpectCaption("Color").Press(IDOK);
    Configure();
    EXPECT_EQ("Pump running", conditions.at(0));
    EXPECT_STREQ("Pump running", Cond(0).Name);

    // The LED is on: its event text carries the new description.
    led->Status = 1;
    disptest::Screen screen;
    led->Draw(screen.hwnd(), 0, 0, -1, -1);
    ASSERT_FALSE(events->Events.empty());
    EXPECT_EQ(0u, events->Events.back().find("Pump running "));
}

TEST_F(LedSetup, RenameAloneEnablesOkAndIsKeptByIt)
{
    // Cancel in the descriptions dialog leaves OK as it was.
    bool okAfterCancel = true;
    {
        DialogDriver driver;
        // OK is read after the descriptions dialog has been cancelled. A rename applied and then
        // cancelled there does not enable it.
        driver.ExpectCaption("LED Indicator Setup").Press(CLedset1::DescriptionsId)
            .Do([&](HWND d) { okAfterCancel = Enabled(d, IDOK); }).Press(IDCANCEL);
        driver.ExpectCaption("View/Change Event Descriptions").Select(CEvtdesc::DefaultsId, "Condition False")
            .Type(CEvtdesc::DescriptionId, "Pump stopped").Press(CEvtdesc::ApplyId).Press(IDCANCEL);
        Configure();
    }
    EXPECT_FALSE(okAfterCancel);
    EXPECT_STREQ("Condition False", Cond(1).Name);

    // A rename and nothing else: OK of the descriptions dialog makes OK available.
    DialogDriver driver;
    bool okBefore = true, okAfter = false;
    // OK is read before and after the descriptions dialog. Only its OK turns the rename into a
    // change that can be kept.
    driver.ExpectCaption("LED Indicator Setup").Do([&](HWND d) { okBefore = Enabled(d, IDOK); })
        .Press(CLedset1::DescriptionsId).Do([&](HWND d) { okAfter = Enabled(d, IDOK); }).Press(IDOK);
    driver.ExpectCaption("View/Change Event Descriptions").Select(CEvtdesc::DefaultsId, "Condition False")
        .Type(CEvtdesc::DescriptionId, "Pump stopped").Press(CEvtdesc::ApplyId).Press(IDOK);
    Configure();
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    EXPECT_STREQ("Pump stopped", Cond(1).Name);
    EXPECT_STREQ("Condition True", Cond(0).Name);
    EXPECT_EQ(Grey, led->OnColor);
    EXPECT_EQ(Grey, led->OffColor);
}

TEST_F(LedSetup, SetupDialogsIgnoreTheTemplateNameTheyAreGiven)
{
    // The binary value LED needs its own object; the square LED from the fixture serves the LED
    // set-up.
    WBVLed001 lamp(nullptr, 20, 20, 40, 30, "lamp");
    uint32_t on = Grey, off = Grey;
    struct Case {
        const char* caption;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"LED Indicator Setup",
         [&] { return CLedset1("IDD_NO_SUCH_TEMPLATE", led, nullptr, on, off, led->EvList).DoModal(nullptr); }},
        {"Binary Value LED Setup", [&] { return CBvled("IDD_NO_SUCH_TEMPLATE", &lamp, nullptr).DoModal(nullptr); }},
    };
    for (const Case& c : cases) {
        DialogDriver driver;
        driver.ExpectCaption(c.caption).Press(IDCANCEL);
        EXPECT_EQ(IDCANCEL, c.run()) << c.caption;
    }
}

TEST_F(LedSetup, DescriptionDialogDefaultsApplyAndLimits)
{
    // Condition 2 starts with a custom name, so Default and Apply can be told apart from its
    // default text.
    CopyText(Cond(2).Name, "Started");
    DialogDriver driver;
    std::string edit, afterDefault;
    std::vector<std::string> shown;
    // Default, then Apply, with nothing selected each raise "Please select an item". Default after
    // selecting puts only the default text into the edit box. The 40-character text is applied to
    // condition 1.
    driver.ExpectCaption("View/Change Event Descriptions").Press(CEvtdesc::DefaultId).Press(CEvtdesc::ApplyId)
        .Select(CEvtdesc::DefaultsId, "Change False to True").ReadText(CEvtdesc::DescriptionId, &edit)
        .Press(CEvtdesc::DefaultId).ReadText(CEvtdesc::DescriptionId, &afterDefault)
        .Select(CEvtdesc::DefaultsId, "Condition False")
        .Type(CEvtdesc::DescriptionId, "A description of forty characters long!!").Press(CEvtdesc::ApplyId)
        .ReadList(CEvtdesc::CurrentId, &shown).Press(IDOK);
    EXPECT_EQ(IDOK, CEvtdesc(led->EvList).DoModal(nullptr));
    EXPECT_EQ("Started", edit);
    EXPECT_EQ("Change False to True", afterDefault);
    // The default was never applied, so the custom name stands.
    EXPECT_STREQ("Started", Cond(2).Name);   // a default is taken only by Apply
    // Of the 40 characters typed, only the first 29 are kept, both in the name and in the current
    // list.
    EXPECT_STREQ("A description of forty charac", Cond(1).Name);
    EXPECT_EQ("A description of forty charac", shown.at(1));
    std::vector<std::string> boxes;
    for (const auto& box : testsupport::Boxes()) boxes.push_back(box.text);
    EXPECT_EQ((std::vector<std::string>{"Please select an item", "Please select an item"}), boxes);
}

}  // namespace
