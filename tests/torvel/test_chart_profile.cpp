// A chart saved with its sets and reloaded through the plug-in's entries, and
// a chart placed from the menu through its properties dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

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
    // Type 40 is registered for the plug-in only when it is not known yet, and loading must
    // succeed before any test runs.
    void SetUp() override
    {
        if (FindDriver("Torvel.dll") < 0) AddDriver(40, "Torvel.dll", "line chart", 0);
        ASSERT_TRUE(LoadDriverDll(FindDriver("Torvel.dll")));
        // The recorded message boxes are cleared so each test sees only the ones its own dialogs
        // showed.
        testsupport::ClearBoxes();
    }
    void TearDown() override { ClearLists(); }
};

}  // namespace

TEST_F(ChartProfileTest, SavedChartComesBackWithItsSetsAndConnections)
{
    testsupport::TempDir dir;
    // The display is added to the object list so the chart's connection to it can be saved and
    // rebuilt on load.
    auto* display = new WIOBinDisp(nullptr, 300, 40, 80, 30, "PV", 0, 0);
    AddToarray(display);
    TorvelDv* chart = NewChart("Kiln", 20, 20, 240, 180);
    chart->SetCount = 3;
    // SetCount is set first so GenFloatData makes three float sets, giving three set records in
    // the profile.
    chart->GenFloatData(3);
    chart->Sets[2]->PenColor = RGB(0, 128, 255);
    chart->ConnectSet(display, 1);
    chart->XGrids = 6;
    std::string path = dir.file("kiln.prf");
    ASSERT_TRUE(SaveProfile(path.c_str(), nullptr));

    std::vector<testsupport::RecordHead> records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    std::vector<int32_t> types = testsupport::RecordTypes(records);
    // The chart's record is found by its type 40; the next four must be the three sets (type 17)
    // and the one connection (type 22).
    auto at = std::find(types.begin(), types.end(), 40);
    ASSERT_NE(at, types.end());
    size_t c = size_t(at - types.begin());
    EXPECT_EQ(records[c].size, 588);
    ASSERT_GE(types.size(), c + 5);
    EXPECT_EQ(std::vector<int32_t>(types.begin() + long(c) + 1, types.begin() + long(c) + 5),
              (std::vector<int32_t>{17, 17, 17, 22}));
    // Each set record is 164 bytes and names the chart's type and id as its owner, which is how
    // the loader ties it back to the chart.
    for (size_t i = c + 1; i < c + 4; ++i) {
        EXPECT_EQ(records[i].size, 164);
        EXPECT_EQ(records[i].ownerType, 40u);
        EXPECT_EQ(records[i].ownerId, records[c].id);
    }
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    // Byte 8 of the chart record holds its revision.
    EXPECT_EQ(bytes[records[c].at + 8], 2) << "revision 2";
    // Set 0 has no object: its id and type are stored as 0xFFFFFFFF.
    EXPECT_EQ(bytes[records[c + 1].at + 60], 0xFF);

    // Every list is cleared so the load alone must rebuild the chart, its sets and the display.
    ClearLists();
    ASSERT_TRUE(LoadProfile(path.c_str(), nullptr));
    // A chart is loaded into APToolArray and not into PersArray.
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* loaded = dynamic_cast<TorvelDv*>(APToolArray[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->ChartName, "Kiln");
    EXPECT_EQ(loaded->SetsInUse, 3);
    EXPECT_EQ(loaded->XGrids, 6);
    EXPECT_EQ(loaded->Sets[2]->PenColor, RGB(0, 128, 255));
    // The pen width comes back as 2, though the test never set it.
    EXPECT_EQ(loaded->Sets[2]->PenWidth, 2);
    EXPECT_EQ(loaded->Sets[0]->Position, 0);
    ASSERT_EQ(::array.size(), 1u);
    // The rebuilt display is connected to set 1 again and points back to the loaded chart.
    EXPECT_EQ(loaded->GetSetNumber(::array[0]), 1);
    EXPECT_EQ(::array[0]->CaptureTool, loaded);
    // The recording file must already exist right after loading, before any sample is recorded.
    EXPECT_NE(GetFileAttributesA(loaded->Recording().Path.c_str()), INVALID_FILE_ATTRIBUTES)
        << "a loaded chart records into a new file at once";
}

TEST_F(ChartProfileTest, PlacingAChartRunsItsPropertiesDialog)
{
    size_t before = APToolArray.size();
    {
        testsupport::DialogDriver driver;
        // Cancelling the properties dialog opened by placement must leave the tool list as it was.
        driver.ExpectCaption("Chart Properties").Press(IDCANCEL);
        APTCreate(TorvelDv::Type, nullptr, POINT{0, 0});
    }
    EXPECT_EQ(APToolArray.size(), before) << "Cancel takes the new chart away";

    std::string shownCapacity, shownEnd, shownPan;
    {
        testsupport::DialogDriver driver;
        // The first OK has no name and the second a grid count of 0; each refusal shows a message
        // box and keeps the dialog open, so the fields can be changed and OK pressed again.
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
    // A new chart shows 10000 points, an end of 16 minutes and a pan step of 8 minutes.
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
    // The two refusals produce exactly these two messages, in order.
    EXPECT_EQ(texts, (std::vector<std::string>{"Chart Name is required", "Grid counts must be 1 to 255"}));
}

namespace {

// The red, green and blue edits of the common colour dialog.
enum { ColorRed = 706, ColorGreen = 707, ColorBlue = 708 };

// Red 10, green 20, blue 30 (or the given red) in the colour dialog that opens next.
void ChooseColour(testsupport::DialogDriver& driver, int red = 10)
{
    // The colour dialog is expected next in the driver's queue; any red can be given, while green
    // and blue are always 20 and 30.
    driver.ExpectCaption("Color")
        .SetText(ColorRed, std::to_string(red))
        .SetText(ColorGreen, "20")
        .SetText(ColorBlue, "30")
        .Press(IDOK);
}

// The focus leaving an edit of the dialog, as a click elsewhere ends it.
std::function<void(HWND)> LeaveField(int id)
{
    // The notification goes to the dialog as WM_COMMAND with the edit's id and EN_KILLFOCUS, and
    // its handle as lParam, as the edit sends when it loses focus.
    return [id](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(GetDlgItem(dialog, id)));
    };
}

std::vector<std::string> BoxTexts()
{
    // The texts of the message boxes recorded since SetUp cleared them, in order.
    std::vector<std::string> texts;
    for (const auto& box : testsupport::Boxes()) texts.push_back(box.text);
    return texts;
}

// Whether the dialog shows an icon.
bool ShowsIcon(HWND dialog)
{
    // Child windows are walked in order, and the first icon-style static that holds an icon
    // answers true.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && SendMessageA(c, STM_GETICON, 0, 0)) return true;
    return false;
}

}  // namespace

// The pen chosen with "Plot Color..." while a chart is being placed is kept
// through every Apply and the sets made anew at placement.
TEST_F(ChartProfileTest, PlotColourChosenWhilePlacingIsKept)
{
    size_t before = APToolArray.size();
    bool icon = false;
    {
        testsupport::DialogDriver driver;
        // An empty data set and set 0 are both refused, and set 2 opens the colour dialog scripted
        // by ChooseColour after this chain; a capacity of 1000001 is refused before 500 is
        // accepted.
        driver.ExpectCaption("Chart Properties")
            .Do([&](HWND d) { icon = ShowsIcon(d); })
            .SetText(ChartProperties::IdName, "Dryer")
            .SetText(ChartProperties::IdSetCount, "3")
            .Press(ChartProperties::IdPlotColor)   // no data set: refused
            .SetText(ChartProperties::IdDataSet, "0")
            .Press(ChartProperties::IdPlotColor)   // refused again
            .SetText(ChartProperties::IdDataSet, "2")
            .Press(ChartProperties::IdPlotColor)   // the colour dialog below
            .SetText(ChartProperties::IdCapacity, "1000001")
            .Press(IDOK)                            // too many points: refused
            .ExpectOpen()
            .SetText(ChartProperties::IdCapacity, "500")
            .Press(IDOK);
        // The colour dialog is scripted after the main one because it opens from inside it, when
        // Plot Color is pressed.
        ChooseColour(driver);
        APTCreate(TorvelDv::Type, nullptr, POINT{0, 0});
    }
    EXPECT_TRUE(icon) << "the plug-in's icon 113";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Data Set must be > 0", "Data Set must be > 0",
                                                     "Number of Points must be 1 to 1000000"}));
    ASSERT_EQ(APToolArray.size(), before + 1);
    auto* chart = dynamic_cast<TorvelDv*>(APToolArray.back());
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->SetsInUse, 3);
    // Data set 2 in the dialog is Sets[1]; its chosen colour must survive placement, while Sets[0]
    // keeps black.
    EXPECT_EQ(chart->Sets[1]->PenColor, RGB(10, 20, 30));
    EXPECT_EQ(chart->Sets[0]->PenColor, RGB(0, 0, 0));
    EXPECT_EQ(chart->Sets[1]->Capacity, 500);
}

// On a placed chart: a capacity change gives every set new buffers of that
// size; the colours, the font and the pan step follow the dialog; the
// advanced setup writes its fields.
TEST_F(ChartProfileTest, PropertiesDialogChangesAPlacedChart)
{
    TorvelDv* chart = NewChart("Oven", 20, 20, 240, 180);
    chart->SetCount = 2;
    chart->GenFloatData(2);
    chart->Sets[0]->PenColor = RGB(1, 2, 3);
    chart->Sets[0]->PutSample(ChartSample{1.0f, 2.0f});
    // The old buffer's address is kept to prove that a capacity change allocates new buffers.
    const float* oldValues = chart->Sets[0]->Values;
    ASSERT_EQ(chart->Sets[0]->Capacity, 10000);
    LOGFONTA oldFont = {};
    // The current font is read so the font dialog can be made to pick a different face.
    GetObjectA(chart->ChartFont, sizeof oldFont, &oldFont);
    std::string panHr, panMin, panSec, face;
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("Chart Properties")
            .SetText(ChartProperties::IdCapacity, "2500")
            .SetText(ChartProperties::IdStartHr, "0")
            .SetText(ChartProperties::IdStartMin, "0")
            .SetText(ChartProperties::IdStartSec, "0")
            .SetText(ChartProperties::IdEndHr, "1")
            .SetText(ChartProperties::IdEndMin, "0")
            .SetText(ChartProperties::IdEndSec, "0")
            .Do(LeaveField(ChartProperties::IdEndHr))
            .ReadText(ChartProperties::IdPanHr, &panHr)
            .ReadText(ChartProperties::IdPanMin, &panMin)
            .ReadText(ChartProperties::IdPanSec, &panSec)
            .Press(ChartProperties::IdBackColor)
            .Press(ChartProperties::IdLegendColor)
            .Press(ChartProperties::IdFont)
            .Press(ChartProperties::IdAdvanced)
            .Press(IDOK);
        // The nested dialogs come in the order their buttons were pressed: red 40 for the
        // background, red 50 for the legend colour, then the font and the advanced setup.
        ChooseColour(driver, 40);
        ChooseColour(driver, 50);
        driver.ExpectFontDialog()
            .SelectFirst(testsupport::DialogDriver::FontFaceBox,
                         [&](const std::string& name, LPARAM data) {
                             // Only a TrueType face that differs from the current one and is not a
                             // vertical face beginning with '@' is taken.
                             return (LOWORD(data) & TRUETYPE_FONTTYPE) && name != oldFont.lfFaceName &&
                                    name[0] != '@';
                         },
                         &face)
            .Select(testsupport::DialogDriver::FontSizeBox, "16")
            .Press(IDOK);
        driver.ExpectCaption("Chart Advanced Setup")
            .SetText(CAddcht::IdLogName, "oven.csv")
            .SetText(CAddcht::IdPeriod, "15")
            .Check(CAddcht::IdCsvFormat, true)
            .Press(IDOK);
        chart->Execute(nullptr, ChartTool::CmdProperties);
    }
    EXPECT_EQ(panHr + ":" + panMin + ":" + panSec, "1:0:0");
    // An end of one hour from a start of 0 gives a pan step and an X maximum of 3600 seconds.
    EXPECT_FLOAT_EQ(chart->XPanStep, 3600.0f);
    EXPECT_FLOAT_EQ(chart->XMax, 3600.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(chart->Sets[i]->Capacity, 2500);
        EXPECT_EQ(chart->Sets[i]->Position, 0) << "new buffers are empty";
    }
    EXPECT_NE(chart->Sets[0]->Values, oldValues);
    EXPECT_EQ(chart->Sets[0]->PenColor, RGB(1, 2, 3)) << "the pen stays";
    EXPECT_EQ(chart->BackColor, RGB(40, 20, 30));
    // The legend colour chosen in the dialog is stored as GridColor.
    EXPECT_EQ(chart->GridColor, RGB(50, 20, 30));
    EXPECT_STREQ(chart->FontFace, face.c_str());
    EXPECT_NE(chart->FontHeight, oldFont.lfHeight);
    LOGFONTA made = {};
    GetObjectA(chart->ChartFont, sizeof made, &made);
    EXPECT_STREQ(made.lfFaceName, face.c_str());
    EXPECT_STREQ(chart->LogName, "oven.csv");
    EXPECT_EQ(chart->UpdatePeriod, 15);
    EXPECT_EQ(chart->CsvFormat, 1);
    // A valid dialog must show no message box.
    EXPECT_TRUE(BoxTexts().empty());
}
