// Chart buttons: every command of the line chart from its button, the
// auto-pan latch, the setup dialog that places them, and their references.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "chart_fixture.h"
#include "chartbutton.h"
#include "chartbuttons.h"
#include "chartsetup.h"
#include "commands.h"
#include "dialogdriver.h"
#include "globals.h"
#include "profile.h"
#include "registry.h"
#include "testsupport.h"
#include "torveldv.h"
#include "undo.h"

namespace {

// Press and release codes passed as the last argument of RunCmd.
enum { Down = 513, Up = 514 };

// Each test gets a fresh 640×480 canvas and a listed 200×200 chart named Buttons; TearDown deletes
// every listed tool and object, so a test that removes its own chart sets chart to null.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ClearBoxes();
        canvas = testsupport::MakeTestWindow("canvas", 640, 480);
        chart = NewChart("Buttons", 0, 0, 200, 200);
        AppState = 2;
    }
    void TearDown() override
    {
        ClearLists();
        DestroyWindow(canvas);
        AppState = 2;
    }
    // Takes the setup row whose Command matches (the last one if several do) and places a new
    // button with its caption and latch flag, so each call adds one button to the chart's list.
    WToolBTN1* Button(int command)
    {
        const ChartButtonRow* row = nullptr;
        for (int i = 0; i < ChartSetupRowCount; ++i)
            if (ChartSetupRows[i].Command == command) row = &ChartSetupRows[i];
        return static_cast<WToolBTN1*>(PlaceChartButton(chart, canvas, row->Caption, command, row->Latch));
    }
    // A press then a release, which runs the button's command once.
    void Click(WToolBTN1* button)
    {
        button->RunCmd(canvas, -1, -1, 0, 0, Down);
        button->RunCmd(canvas, -1, -1, 0, 0, Up);
    }
    HWND canvas = nullptr;
    TorvelDv* chart = nullptr;
};

}  // namespace

// The cases run in order, and each prepare checks the state the previous case left: command 0
// moves XMin from 0 to 500, then command 1 brings it back to 0, so reordering the cases breaks the
// assertions.
TEST_F(ButtonTest, EveryCommandRunsFromItsButton)
{
    // Each case first makes the chart differ from what its command leaves.
    struct Case {
        int command;
        void (*prepare)(TorvelDv&);
        void (*check)(TorvelDv&);
    } cases[] = {
        {0, [](TorvelDv& c) { ASSERT_EQ(c.XMin, 0.0f); }, [](TorvelDv& c) { EXPECT_EQ(c.XMin, 500.0f); }},
        {1, [](TorvelDv& c) { ASSERT_EQ(c.XMin, 500.0f); }, [](TorvelDv& c) { EXPECT_EQ(c.XMin, 0.0f); }},
        {2, [](TorvelDv& c) { ASSERT_EQ(c.YMin, 0.0f); }, [](TorvelDv& c) { EXPECT_EQ(c.YMin, -25.0f); }},
        {3, [](TorvelDv& c) { ASSERT_EQ(c.YMin, -25.0f); }, [](TorvelDv& c) { EXPECT_EQ(c.YMin, 0.0f); }},
        {5,
         [](TorvelDv& c) {
             // A zoom on this rectangle makes XZoom differ from 1 and set 1's limits differ from
             // the chart's; command 5 restores both.
             c.ZoomWindow(RECT{40, 50, 90, 120});
             ASSERT_NE(c.XZoom, 1.0f);
             ASSERT_NE(c.Sets[1]->XMax, c.XMax);
         },
         [](TorvelDv& c) {
             EXPECT_EQ(c.XZoom, 1.0f);
             EXPECT_EQ(c.YZoom, 1.0f);
             EXPECT_FLOAT_EQ(c.Sets[1]->XMax, c.XMax);
             EXPECT_FLOAT_EQ(c.Sets[1]->YMin, c.YMin);
         }},
        {10,
         [](TorvelDv& c) {
             // After one point in each of sets 0 and 1, set 0 stands at position 1.
             c.PutData(0, 0.0f, 7.0f);
             c.PutData(1, 1.0f, 8.0f);
             ASSERT_EQ(c.Sets[0]->Position, 1);
             ASSERT_TRUE(c.Recording().Path.empty()) << "a placed chart has no record file yet";
         },
         [](TorvelDv& c) {
             EXPECT_EQ(c.Sets[0]->Position, 0);
             EXPECT_EQ(c.Sets[1]->Position, 0);
             EXPECT_FALSE(c.Recording().Path.empty()) << "a new record file";
             EXPECT_NE(GetFileAttributesA(c.Recording().Path.c_str()), INVALID_FILE_ATTRIBUTES);
         }},
        {11, [](TorvelDv& c) { ASSERT_EQ(c.Sets[0]->Position, 0); },
         [](TorvelDv& c) { EXPECT_EQ(c.Sets[0]->Position, 10); }},
        {8, [](TorvelDv& c) { ASSERT_NE(c.Sets[0]->XMax, 9.0f); },
         [](TorvelDv& c) { EXPECT_FLOAT_EQ(c.Sets[0]->XMax, 9.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        WToolBTN1* button = Button(c.command);
        EXPECT_EQ(button->ObC, 0x2000047);
        c.prepare(*chart);
        // An ASSERT inside prepare only returns from the lambda, so a fatal failure there must end
        // the test here.
        if (HasFatalFailure()) return;
        Click(button);
        c.check(*chart);
        EXPECT_EQ(button->Pressed, 0);
    }
    // One button was placed per case, eight in all.
    EXPECT_EQ(chart->Buttons->Count(), 8);

    // 7: the bitmap (in a folder cleared of earlier runs' bitmaps); 6: the
    // data view; 9: the properties, after which the button is up.
    RemoveFiles("CHARTS\\Buttons *.bmp");
    ASSERT_TRUE(FilesIn("CHARTS\\Buttons *.bmp").empty());
    Click(Button(7));
    EXPECT_EQ(FilesIn("CHARTS\\Buttons *.bmp").size(), 1u);
    // The driver answers dialogs in the order they open: DataView from button 6, then Chart
    // Properties from button 9's press alone, which leaves that button up.
    testsupport::DialogDriver driver;
    driver.ExpectCaption("DataView").Press(IDCANCEL);
    driver.ExpectCaption("Chart Properties").Press(IDCANCEL);
    Click(Button(6));
    WToolBTN1* properties = Button(9);
    properties->RunCmd(canvas, -1, -1, 0, 0, Down);
    EXPECT_EQ(properties->Pressed, 0);
    EXPECT_EQ(AppState, 2);

    // 4: the zoom band's overlay holds the mouse until it is released on it.
    Click(Button(4));
    // AppState stays 3 while the overlay lives; destroying the overlay returns it to 2.
    EXPECT_EQ(AppState, 3);
    HWND overlay = FindWindowExA(canvas, nullptr, "ChartOverlayWnd", nullptr);
    ASSERT_NE(overlay, nullptr);
    DestroyWindow(overlay);
    EXPECT_EQ(AppState, 2);
}

TEST_F(ButtonTest, AutoPanLatchDisablesTheOtherButtons)
{
    // While the latch has auto-pan on, the other buttons are disabled and a click on button 0
    // leaves XMin at 0; once auto-pan is off, the same click moves XMin to 500.
    WToolBTN1* right = Button(0);
    WToolBTN1* latch = Button(12);
    EXPECT_EQ(latch->ObC, 0x2000064);
    Click(latch);
    EXPECT_TRUE(chart->AutoPan());
    EXPECT_FALSE(right->Enabled());
    EXPECT_TRUE(latch->Enabled());
    Click(right);
    EXPECT_EQ(chart->XMin, 0.0f) << "a disabled button does nothing";
    EXPECT_EQ(right->Pressed, 0);
    Click(latch);
    EXPECT_FALSE(chart->AutoPan());
    Click(right);
    EXPECT_EQ(chart->XMin, 500.0f);

    // A button pressed and released elsewhere stays down until released over it.
    right->RunCmd(canvas, -1, -1, 0, 0, Down);
    EXPECT_EQ(right->Pressed, 1);
    right->RunCmd(canvas, -1, -1, 0, 0, Up);
    EXPECT_EQ(right->Pressed, 0);
}

TEST_F(ButtonTest, SetupDialogPlacesButtons)
{
    // The count is taken before the dialog because the setup appends its buttons to the canvas
    // list: three presses of 1019 give three buttons at 100,100, then 1021 and 1024 add one each.
    size_t before = ::array.size();
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Chart V2.0 Setup").Press(1019).Press(1019).Press(1019).Press(1021).Press(1024).Press(
        IDCANCEL);
    chart->Execute(canvas, ChartTool::CmdSetup);
    ASSERT_EQ(::array.size(), before + 5);
    for (size_t i = before; i < before + 3; ++i) {
        auto* b = dynamic_cast<WToolBTN1*>(::array[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->X, 100);
        EXPECT_EQ(b->Y, 100);
        EXPECT_STREQ(b->ObDesc, "Pan Right");
        EXPECT_EQ(b->TextCount(), 1);
    }
    EXPECT_STREQ(::array[before + 3]->ObDesc, "Chart Properties");
    EXPECT_EQ(::array[before + 4]->ObC, 0x2000064);
    EXPECT_EQ(chart->Buttons->Count(), 5);
}

TEST_F(ButtonTest, ButtonsAndChartForgetEachOther)
{
    WToolBTN1* a = Button(0);
    WToolBTN1* b = Button(1);
    // References are dropped from both sides: the chart forgets a, and b forgets the chart, after
    // which clicking b has no chart to act on.
    chart->DeleteReference(a);
    a->DeleteReference(a);
    EXPECT_EQ(chart->Buttons->Count(), 1);
    EXPECT_EQ(chart->Buttons->At(0), b);
    b->DeleteReference(chart);
    EXPECT_EQ(b->Chart, nullptr);
    Click(b);   // no chart: nothing happens
    WToolBTN1* c = Button(2);
    auto it = std::find(APToolArray.begin(), APToolArray.end(), chart);
    // The chart is taken out of the list before delete, so TearDown's ClearLists does not delete
    // it again.
    APToolArray.erase(it);
    delete chart;
    chart = nullptr;
    EXPECT_EQ(c->Chart, nullptr) << "a deleted chart leaves no button pointing at it";
}

TEST_F(ButtonTest, SavedButtonsComeBackListedByTheirChart)
{
    // The driver is registered once and loaded, so loading the profile can rebuild the chart.
    if (FindDriver("Torvel.dll") < 0) AddDriver(40, "Torvel.dll", "line chart", 0);
    ASSERT_TRUE(LoadDriverDll(FindDriver("Torvel.dll")));
    testsupport::TempDir dir;
    WToolBTN1* right = Button(0);
    // Pressed 1 and class 3 go into the save; after loading, Pressed is 0 while Layer keeps 3.
    right->Pressed = 1;
    right->SetAPClass(3);
    Button(12);
    std::string path = dir.file("buttons.prf");
    ASSERT_TRUE(SaveProfile(path.c_str(), nullptr));
    // The lists are emptied so the loaded objects are the only ones the counts see.
    ClearLists();
    ASSERT_TRUE(LoadProfile(path.c_str(), nullptr));
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* loaded = dynamic_cast<TorvelDv*>(APToolArray[0]);
    ASSERT_EQ(::array.size(), 2u);
    auto* b = dynamic_cast<WToolBTN1*>(::array[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Chart, loaded);
    EXPECT_EQ(b->Pressed, 0);
    EXPECT_EQ(b->Layer, 3);
    EXPECT_EQ(b->Command, 0);
    EXPECT_EQ(b->TextCount(), 1);
    EXPECT_EQ(::array[1]->ObC, 0x2000064);
    EXPECT_EQ(loaded->Buttons->Count(), 2);
    // ClearLists deleted the original chart; the loaded one stays listed for TearDown.
    chart = nullptr;
}

// A button whose chart was deleted is saved unowned; the next load and the
// undo snapshot (loaded as a profile) take it as an unlinked button.
TEST_F(ButtonTest, ButtonOfADeletedChartLoadsUnlinked)
{
    if (FindDriver("Torvel.dll") < 0) AddDriver(40, "Torvel.dll", "line chart", 0);
    ASSERT_TRUE(LoadDriverDll(FindDriver("Torvel.dll")));
    testsupport::TempDir dir;
    WToolBTN1* right = Button(0);
    ASSERT_EQ(right->Chart, chart);
    chart->IsSelected = 1;
    int mode = 1;
    // With the chart selected, this call removes the chart and leaves its button on the canvas,
    // unlinked.
    ArrayOnDelete(canvas, &mode, 0, 0);   // also writes the undo snapshot
    chart = nullptr;
    ASSERT_TRUE(APToolArray.empty());
    ASSERT_EQ(::array.size(), 1u);
    EXPECT_EQ(right->Chart, nullptr);

    std::string path = dir.file("orphan.prf");
    ASSERT_TRUE(SaveProfile(path.c_str(), nullptr));
    std::vector<testsupport::RecordHead> records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    auto at = std::find_if(records.begin(), records.end(),
                           [](const testsupport::RecordHead& r) { return r.type == WToolBTN1::Type; });
    ASSERT_NE(at, records.end());
    // Owner type and owner id 0 mark the saved button as unowned.
    EXPECT_EQ(at->ownerType, 0u);
    EXPECT_EQ(at->ownerId, 0u);

    // Round 0 reloads the saved file and round 1 rebuilds from the undo snapshot written by the
    // deletion; both must give one unlinked button.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "reopened" : "undone");
        ClearLists();
        if (round == 0) ASSERT_TRUE(LoadProfile(path.c_str(), nullptr));
        else Undo(canvas);
        EXPECT_TRUE(PersArray.empty());
        EXPECT_TRUE(APToolArray.empty());
        ASSERT_EQ(::array.size(), 1u);
        auto* loaded = dynamic_cast<WToolBTN1*>(::array[0]);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Chart, nullptr);
        EXPECT_EQ(loaded->Command, 0);
        EXPECT_EQ(loaded->TextCount(), 1);
        Click(loaded);   // does nothing
    }
}

TEST_F(ButtonTest, InitButtonListEmptiesTheList)
{
    Button(0);
    Button(1);
    ASSERT_EQ(chart->Buttons->Count(), 2);
    chart->InitButtonList();
    EXPECT_EQ(chart->Buttons->Count(), 0);
    // At past the count gives null, and the next button placed takes slot 0.
    EXPECT_EQ(chart->Buttons->At(0), nullptr);
    WToolBTN1* again = Button(3);
    EXPECT_EQ(chart->Buttons->At(0), again);
    EXPECT_EQ(chart->Buttons->CommandAt(0), 3);
}
