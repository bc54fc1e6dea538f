// A chart saved with its sets and reloaded through the plug-in's entries, and
// a chart placed from the menu through its properties dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "chart_fixture.h"
#include "chartdialogs.h"
#include "dialogdriver.h"
#include "globals.h"
#include "profile.h"
#include "registry.h"
#include "testsupport.h"
#include "torveldv.h"
#include "wiobindisp.h"

namespace {

class ChartProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FindDriver("Torvel.dll") < 0) AddDriver(40, "Torvel.dll", "line chart", 0);
        ASSERT_TRUE(LoadDriverDll(FindDriver("Torvel.dll")));
        testsupport::ClearBoxes();
    }
    void TearDown() override { ClearLists(); }
};

}  // namespace

TEST_F(ChartProfileTest, SavedChartComesBackWithItsSetsAndConnections)
{
    testsupport::TempDir dir;
    auto* display = new WIOBinDisp(nullptr, 300, 40, 80, 30, "PV", 0, 0);
    AddToarray(display);
    TorvelDv* chart = NewChart("Kiln", 20, 20, 240, 180);
    chart->SetCount = 3;
    chart->GenFloatData(3);
    chart->Sets[2]->PenColor = RGB(0, 128, 255);
    chart->ConnectSet(display, 1);
    chart->XGrids = 6;
    std::string path = dir.file("kiln.prf");
    ASSERT_TRUE(SaveProfile(path.c_str(), nullptr));

    std::vector<testsupport::RecordHead> records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    std::vector<int32_t> types = testsupport::RecordTypes(records);
    auto at = std::find(types.begin(), types.end(), 40);
    ASSERT_NE(at, types.end());
    size_t c = size_t(at - types.begin());
    EXPECT_EQ(records[c].size, 588);
    ASSERT_GE(types.size(), c + 5);
    EXPECT_EQ(std::vector<int32_t>(types.begin() + long(c) + 1, types.begin() + long(c) + 5),
              (std::vector<int32_t>{17, 17, 17, 22}));
    for (size_t i = c + 1; i < c + 4; ++i) {
        EXPECT_EQ(records[i].size, 164);
        EXPECT_EQ(records[i].ownerType, 40u);
        EXPECT_EQ(records[i].ownerId, records[c].id);
    }
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    EXPECT_EQ(bytes[records[c].at + 8], 2) << "revision 2";
    // Set 0 has no object: its id and type are stored as 0xFFFFFFFF.
    EXPECT_EQ(bytes[records[c + 1].at + 60], 0xFF);

    ClearLists();
    ASSERT_TRUE(LoadProfile(path.c_str(), nullptr));
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* loaded = dynamic_cast<TorvelDv*>(APToolArray[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->ChartName, "Kiln");
    EXPECT_EQ(loaded->SetsInUse, 3);
    EXPECT_EQ(loaded->XGrids, 6);
    EXPECT_EQ(loaded->Sets[2]->PenColor, RGB(0, 128, 255));
    EXPECT_EQ(loaded->Sets[2]->PenWidth, 2);
    EXPECT_EQ(loaded->Sets[0]->Position, 0);
    ASSERT_EQ(::array.size(), 1u);
    EXPECT_EQ(loaded->GetSetNumber(::array[0]), 1);
    EXPECT_EQ(::array[0]->CaptureTool, loaded);
    EXPECT_NE(GetFileAttributesA(loaded->Recording().Path.c_str()), INVALID_FILE_ATTRIBUTES)
        << "a loaded chart records into a new file at once";
}

TEST_F(ChartProfileTest, PlacingAChartRunsItsPropertiesDialog)
{
    size_t before = APToolArray.size();
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("Chart Properties").Press(IDCANCEL);
        APTCreate(TorvelDv::Type, nullptr, POINT{0, 0});
    }
    EXPECT_EQ(APToolArray.size(), before) << "Cancel takes the new chart away";

    std::string shownCapacity, shownEnd, shownPan;
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("Chart Properties")
            .ReadText(ChartProperties::IdCapacity, &shownCapacity)
            .ReadText(ChartProperties::IdEndMin, &shownEnd)
            .ReadText(ChartProperties::IdPanMin, &shownPan)
            .Press(IDOK)   // no name yet: refused with a message
            .ExpectOpen()
            .SetText(ChartProperties::IdXGrids, "0")
            .SetText(ChartProperties::IdName, "Furnace")
            .Press(IDOK)   // a grid count of 0 is refused
            .ExpectOpen()
            .SetText(ChartProperties::IdXGrids, "12")
            .SetText(ChartProperties::IdSetCount, "3")
            .Press(IDOK);
        APTCreate(TorvelDv::Type, nullptr, POINT{0, 0});
    }
    EXPECT_EQ(shownCapacity, "10000");
    EXPECT_EQ(shownEnd, "16");
    EXPECT_EQ(shownPan, "8");
    ASSERT_EQ(APToolArray.size(), before + 1);
    auto* chart = dynamic_cast<TorvelDv*>(APToolArray.back());
    ASSERT_NE(chart, nullptr);
    EXPECT_STREQ(chart->ChartName, "Furnace");
    EXPECT_EQ(chart->XGrids, 12);
    EXPECT_EQ(chart->SetsInUse, 3);
    std::vector<std::string> texts;
    for (const auto& box : testsupport::Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Chart Name is required", "Grid counts must be 1 to 255"}));
}
