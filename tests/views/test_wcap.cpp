// The capture device dialog WCap on the library's "IDD_WCAP" template.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apptool.h"
#include "dialogdriver.h"
#include "globals.h"
#include "testsupport.h"
#include "wcap.h"

using testsupport::DialogDriver;

namespace {

class FakeChart : public APToolMultiCap {
public:
    FakeChart(const char* name, short sets) : sets_(sets) { std::strncpy(ToolName, name, sizeof ToolName - 1); }
    void ConnectSet(APPOBJ*, short) override {}
    void NotifyAllSets(unsigned long) override {}
    short GetSetCount() override { return sets_; }

private:
    short sets_;
};

class EventTool : public APToolEvDev {
public:
    EventTool() { std::strcpy(ToolName, "Events"); }
};

class CaptureDialog : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ClearBoxes();
        // The event tool sits between the charts, yet the list read back holds only the two
        // charts.
        APToolArray = {a, e, b};
    }
    void TearDown() override
    {
        // The global array is emptied before the tools are deleted, so no later test sees pointers
        // to freed tools.
        APToolArray.clear();
        delete a;
        delete b;
        delete e;
    }
    FakeChart* a = new FakeChart("Chart A", 4);
    FakeChart* b = new FakeChart("Chart B", 8);
    EventTool* e = new EventTool;
};

TEST_F(CaptureDialog, OffersTheCaptureToolsAndReturnsTheChoice)
{
    WCap dialog("IDD_WCAP", nullptr);
    std::vector<std::string> tools;
    std::string count, name;
    DialogDriver driver;
    // Entering 0 and pressing OK shows the error box and leaves the dialog open. Entering 2 then
    // closes it with 1, with Chart B chosen and its set count of 8 shown.
    driver.ExpectTemplate(hLibMain, "IDD_WCAP")
        .ReadList(WCap::ToolListId, &tools)
        .Select(WCap::ToolListId, "Chart B")
        .ReadText(WCap::SetCountId, &count)
        .ReadText(WCap::ToolNameId, &name)
        .Type(WCap::SetToUseId, "0")
        .Press(IDOK)
        .ExpectOpen()
        .Type(WCap::SetToUseId, "2")
        .Press(IDOK);
    EXPECT_EQ(1, dialog.ShowDialog(hLibMain, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Chart A", "Chart B"}), tools);
    EXPECT_EQ("8", count);
    EXPECT_EQ("Chart B", name);
    EXPECT_EQ(b, dialog.ChosenTool);
    EXPECT_EQ(2, dialog.SetToUse);
    ASSERT_EQ(1u, testsupport::Boxes().size());
    EXPECT_EQ("Set To Use cannot be zero", testsupport::Boxes()[0].text);
    EXPECT_EQ("Error", testsupport::Boxes()[0].caption);
}

TEST_F(CaptureDialog, RefusesTextThatIsNoNumberAndCancelChoosesNothing)
{
    WCap dialog("IDD_WCAP", nullptr);
    DialogDriver driver;
    driver.ExpectTemplate(hLibMain, "IDD_WCAP")
        .SetText(WCap::SetToUseId, "ab")
        .Press(IDOK)
        .ExpectOpen()
        .Press(IDCANCEL);
    // Text that is not a number raises one box. Cancel then returns 0 and leaves ChosenTool null.
    EXPECT_EQ(0, dialog.ShowDialog(hLibMain, nullptr));
    EXPECT_EQ(nullptr, dialog.ChosenTool);
    EXPECT_EQ(1u, testsupport::Boxes().size());
}

}  // namespace
