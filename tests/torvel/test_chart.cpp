// The chart's sets, view arithmetic and drawing, without files or threads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cfloat>
#include <cstring>
#include <sstream>

#include "chart_fixture.h"
#include "chartdialogs.h"
#include "chartfiles.h"
#include "dialogdriver.h"
#include "globals.h"
#include "profile.h"
#include "testsupport.h"
#include "torveldv.h"

namespace {

// TearDown empties the shared lists after every test, so charts and sets made by one test never
// reach the next.
class ChartTest : public ::testing::Test {
protected:
    void TearDown() override { ClearLists(); }
};

}  // namespace

TEST_F(ChartTest, RingHoldsCapacityPlusTwoSamples)
{
    CHDataFloat set(1.0f, 1.0f, 10, 50, 0, 100, 0, "CHData Float");
    // Eleven samples leave Position at 11 and the twelfth wraps it to 0, so the ring has twelve
    // slots; the thirteenth then lands in slot 0, which is why GetValue(0) reads 12 and NewestTime
    // reports 12.
    for (int i = 0; i < 11; ++i) set.PutSample({float(i), float(i)});
    EXPECT_EQ(set.Position, 11);
    set.PutSample({11, 11});
    EXPECT_EQ(set.Position, 0) << "the twelfth sample fills the ring";
    set.PutSample({12, 12});
    EXPECT_EQ(set.Position, 1);
    EXPECT_EQ(set.GetValue(0), 12.0f);
    float newest = 0;
    EXPECT_TRUE(set.NewestTime(newest));
    EXPECT_EQ(newest, 12.0f);

    CHDataFloat empty(1.0f, 1.0f, 10, 50, 0, 100, 0, "CHData Float");
    // A set with no samples is never past the end; one sample at time 150 makes it past the end at
    // a zoom factor of 1 but not at 0.5.
    EXPECT_FALSE(empty.IsPastEnd(1.0f));
    empty.PutSample({150, 1});
    EXPECT_TRUE(empty.IsPastEnd(1.0f));
    EXPECT_FALSE(empty.IsPastEnd(0.5f)) << "a zoomed chart does not pan by itself";
}

TEST_F(ChartTest, LabelsAndLogLinesStayInsideTheirBuffers)
{
    CHDataFloat set(1.0f, 1.0f, 10, 50, 0, 100, 0, "CHData Float");
    // These values print longer than the label buffers, so each label must come back cut short but
    // still terminated inside its array.
    set.SetClockScales(1234567.0f, -7654321.0f, 3.0e9f, 0, 0);
    EXPECT_LT(strnlen(set.YMaxText, sizeof set.YMaxText), sizeof set.YMaxText);
    // "1234567.0" is nine characters, so with its terminator it fills the 10-byte label exactly;
    // the minimum loses its last digit the same way.
    EXPECT_STREQ(set.YMaxText, "1234567.0") << "cut to the 10-byte label";
    EXPECT_STREQ(set.YMinText, "-7654321.");
    EXPECT_LT(strnlen(set.XMaxText, sizeof set.XMaxText), sizeof set.XMaxText);

    CsvLine line;
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as 2026 and month 12; the
    // line starts with month, day and year, then the time, the first value with three decimals and
    // each appended value with six.
    struct tm when = {};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 11;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    line.Begin(when, 23.5f);
    line.Append(7.0f);
    EXPECT_STREQ(line.Text(), "12-11-2026,14:05:09,23.500,7.000000");
    // Forty appends of -FLT_MAX, each dozens of digits long in fixed notation, would far exceed
    // the line, so the text must stay under Capacity instead of overrunning.
    for (int i = 0; i < 40; ++i) line.Append(-FLT_MAX);
    EXPECT_LT(std::strlen(line.Text()), size_t(CsvLine::Capacity));
}

namespace {

// One row of the view table: an action run on a fresh chart, then the chart's own limits, the
// limits every set must hold and the expected XZoom.
struct ViewCase {
    const char* name;
    void (*act)(TorvelDv&);
    float xMin, xMax, yMin, yMax;     // chart limits afterwards
    float sxMin, sxMax, syMin, syMax; // set limits afterwards (all sets)
    float xZoom;
};

// The zoom band spans x 20 to 97, 77 pixels of the 155-pixel plot width (20 to 175), so the sets'
// X maximum becomes 77/155 of 1000, about 496.77.
const float kZoomedX = 77.0f * 1000.0f / 155.0f;

// A fresh chart shows X 0..1000 and Y 0..50; a pan moves half a span (500 or 25) and panning left
// from 0 is held at 0; zooming changes only the sets' limits, a band starting left of the plot is
// held at its edge, a band dragged right to left reverses the limits and makes XZoom negative, and
// ZoomAll restores 0..1000.
const ViewCase kViewCases[] = {
    {"pan left at 0 stays", [](TorvelDv& c) { c.PanLeft(); }, 0, 1000, 0, 50, 0, 1000, 0, 50, 1},
    {"pan right", [](TorvelDv& c) { c.PanRight(); }, 500, 1500, 0, 50, 500, 1500, 0, 50, 1},
    {"pan right then left", [](TorvelDv& c) { c.PanRight(); c.PanLeft(); }, 0, 1000, 0, 50, 0, 1000, 0, 50, 1},
    {"pan up", [](TorvelDv& c) { c.PanUp(); }, 0, 1000, -25, 25, 0, 1000, -25, 25, 1},
    {"pan down", [](TorvelDv& c) { c.PanDown(); }, 0, 1000, 25, 75, 0, 1000, 25, 75, 1},
    {"zoom window", [](TorvelDv& c) { c.ZoomWindow(RECT{20, 25, 97, 180}); }, 0, 1000, 0, 50, 0, kZoomedX, 0, 50,
     kZoomedX / 1000.0f},
    {"zoom band left of the plot", [](TorvelDv& c) { c.ZoomWindow(RECT{0, 25, 97, 180}); }, 0, 1000, 0, 50, 0,
     kZoomedX, 0, 50, kZoomedX / 1000.0f},
    {"band dragged leftward", [](TorvelDv& c) { c.ZoomWindow(RECT{97, 25, 20, 180}); }, 0, 1000, 0, 50, kZoomedX,
     0, 0, 50, -kZoomedX / 1000.0f},
    {"zoom all after zoom", [](TorvelDv& c) { c.ZoomWindow(RECT{40, 40, 90, 90}); c.ZoomAll(); }, 0, 1000, 0, 50, 0,
     1000, 0, 50, 1},
    {"auto-scale with set 0 empty", [](TorvelDv& c) { c.Sets[1]->PutSample({3, 99}); c.AutoScale(); }, 0, 1000, 0,
     50, 0, 1000, 0, 50, 1},
};

}  // namespace

TEST_F(ChartTest, PanAndZoomArithmetic)
{
    for (const ViewCase& v : kViewCases) {
        SCOPED_TRACE(v.name);
        // Each case gets its own chart; a 200 by 200 frame at the origin gives a plot of 20,25 to
        // 175,180, the pixel basis of the zoom rows.
        TorvelDv* chart = NewChart("View", 0, 0, 200, 200);
        EXPECT_EQ(chart->PlotRect().left, 20);
        EXPECT_EQ(chart->PlotRect().top, 25);
        EXPECT_EQ(chart->PlotRect().right, 175);
        EXPECT_EQ(chart->PlotRect().bottom, 180);
        v.act(*chart);
        EXPECT_FLOAT_EQ(chart->XMin, v.xMin);
        EXPECT_FLOAT_EQ(chart->XMax, v.xMax);
        EXPECT_FLOAT_EQ(chart->YMin, v.yMin);
        EXPECT_FLOAT_EQ(chart->YMax, v.yMax);
        // The set limits use a tolerance because kZoomedX is a fraction that floats cannot hold
        // exactly.
        for (int i = 0; i < chart->SetsInUse; ++i) {
            EXPECT_NEAR(chart->Sets[i]->XMin, v.sxMin, 1e-3) << "set " << i;
            EXPECT_NEAR(chart->Sets[i]->XMax, v.sxMax, 1e-3) << "set " << i;
            EXPECT_NEAR(chart->Sets[i]->YMin, v.syMin, 1e-3) << "set " << i;
            EXPECT_NEAR(chart->Sets[i]->YMax, v.syMax, 1e-3) << "set " << i;
        }
        EXPECT_NEAR(chart->XZoom, v.xZoom, 1e-5);
        // Cleared inside the loop because each case makes a new chart and TearDown runs only once
        // for the whole test.
        ClearLists();
    }
}

TEST_F(ChartTest, AutoScaleTakesEverySetsValues)
{
    TorvelDv* chart = NewChart("Auto", 0, 0, 200, 200);
    chart->Sets[0]->PutSample({1, 10});
    chart->Sets[0]->PutSample({5, 30});
    chart->Sets[1]->PutSample({2, -4});
    // The Y range is taken over all sets, 30 from set 0 and -4 from set 1, and written to set 0,
    // while each set's X maximum follows its own newest time, 5 and 2.
    chart->AutoScale();
    EXPECT_FLOAT_EQ(chart->Sets[0]->YMax, 30);
    EXPECT_FLOAT_EQ(chart->Sets[0]->YMin, -4);
    EXPECT_FLOAT_EQ(chart->Sets[0]->XMax, 5);
    EXPECT_FLOAT_EQ(chart->Sets[1]->XMax, 2);
    EXPECT_FLOAT_EQ(chart->Sets[2]->XMax, 5) << "an empty set takes set 0's window";
    EXPECT_FLOAT_EQ(chart->YMax, 50) << "the chart limits stay";
}

TEST_F(ChartTest, DrawsFrameGridAndLinesAtKnownSamples)
{
    TorvelDv* chart = NewChart("Pixels", 0, 0, 200, 200);
    chart->BackColor = RGB(255, 255, 255);
    chart->Sets[0]->PenColor = RGB(255, 0, 0);
    chart->Sets[1]->PenColor = RGB(0, 0, 255);
    chart->Sets[0]->PutSample({0, 25});
    chart->Sets[0]->PutSample({1000, 25});
    chart->Sets[1]->PutSample({0, 0});
    chart->Sets[1]->PutSample({500, 50});
    // The bitmap is larger than the 200-pixel frame, so anything drawn outside the frame would
    // still be seen.
    testsupport::Dib dib(220, 220);
    chart->PaintChart(dib.dc(), RECT{0, 0, 200, 200}, 0, 0, true);

    // Set 0 at 25 of 0..50: 150 plotted pixels over 50, so 75 above the bottom.
    auto red = dib.extent(RGB(255, 0, 0));
    EXPECT_GT(red.count, 100);
    EXPECT_NEAR(red.left, 20, 1);
    EXPECT_NEAR(red.right, 175, 1);
    EXPECT_NEAR((red.top + red.bottom) / 2, 105, 1);
    // Set 1 rises from the bottom left to the top grid line at half the time.
    auto blue = dib.extent(RGB(0, 0, 255));
    EXPECT_NEAR(blue.top, 30, 2);
    EXPECT_NEAR(blue.bottom, 180, 2);
    // Set 1 reaches 50 at time 500, half of the 1000 span, so its line ends near x 97 on the
    // 155-pixel plot.
    EXPECT_NEAR(blue.right, 97, 2);
    // The frame, the axis and the top grid line (15 pixels apart, 150 above the bottom).
    EXPECT_EQ(dib.pixel(0, 100), RGB(0, 0, 0));
    EXPECT_EQ(dib.pixel(20, 100), RGB(0, 0, 0));
    int topGrid = 0;
    // The top grid line is counted rather than tested at one pixel, and more than 30 black pixels
    // on row 30 between the axis and the plot's right edge are taken as the line.
    for (int x = 21; x < 175; ++x) topGrid += dib.pixel(x, 30) == RGB(0, 0, 0);
    EXPECT_GT(topGrid, 30);
    // After painting, the maximum label shows the chart's 50 with two decimals.
    EXPECT_STREQ(chart->Sets[0]->YMaxText, "50.00");

    // Nothing drawn for a set without a value range.
    testsupport::Dib flat(220, 220);
    // Equal maximum and minimum leave set 0 with no value range, so no red pixel may appear in the
    // new bitmap.
    chart->Sets[0]->SetClockScales(10, 10, 1000, 0, 0);
    chart->Sets[1]->PenColor = RGB(0, 0, 0);
    chart->PaintChart(flat.dc(), RECT{0, 0, 200, 200}, 0, 0, false);
    EXPECT_EQ(flat.count(RGB(255, 0, 0)), 0);
}

TEST_F(ChartTest, HitSquareAndSetNumbers)
{
    TorvelDv* chart = NewChart("Hit", 100, 100);
    // The chart sits at 100,100; 84,84 still hits while x 83 misses, so the hit square reaches 16
    // pixels left of the chart's position.
    EXPECT_TRUE(chart->ActiveSel(nullptr, 100, 100, -1, -1, 1, 0, 0));
    EXPECT_TRUE(chart->ActiveSel(nullptr, 84, 84, -1, -1, 1, 0, 0));
    EXPECT_FALSE(chart->ActiveSel(nullptr, 83, 100, -1, -1, 1, 0, 0));

    ValueSource a(1), b(2);
    // Set 2 accepts the source and records the chart as its CaptureTool; set 8 is beyond the
    // chart's sets and set -1 also leaves b unconnected, so b's lookup is -1.
    chart->ConnectSet(&a, 2);
    chart->ConnectSet(&b, 8);    // no such set: refused
    chart->ConnectSet(&b, -1);
    EXPECT_EQ(chart->GetSetNumber(&a), 2);
    EXPECT_EQ(chart->GetSetNumber(&b), -1);
    EXPECT_EQ(a.CaptureTool, chart);
    EXPECT_EQ(b.CaptureTool, nullptr);
    // One value put into set 2 moves only its Position to 1; a set number past SetsInUse touches
    // no set.
    chart->PutData(2, 0.0f, 5.0f);
    ASSERT_EQ(chart->Sets[2]->Position, 1);
    chart->PutData(9, 1.0f, 5.0f);   // a set number past the chart's sets is ignored
    for (int i = 0; i < chart->SetsInUse; ++i) EXPECT_EQ(chart->Sets[i]->Position, i == 2 ? 1 : 0) << i;
    EXPECT_FLOAT_EQ(chart->Sets[2]->GetValue(0), 5.0f);
    // Deleting the reference both removes the link and clears the source's CaptureTool.
    chart->DeleteReference(&a);
    EXPECT_EQ(chart->GetSetNumber(&a), -1);
    EXPECT_EQ(a.CaptureTool, nullptr);
}

TEST_F(ChartTest, DataViewListsASetFromAStartingRow)
{
    TorvelDv* chart = NewChart("View");
    chart->Sets[0]->PutSample({12.5f, 48.3f});
    for (int i = 0; i < 200; ++i) chart->Sets[1]->PutSample({float(i), float(2 * i)});
    std::vector<std::string> first, second;
    testsupport::DialogDriver driver;
    // The driver is scripted before Execute because the dialog runs modally inside that call; it
    // reads the first listing, asks for set 2 from row 50, reads again and cancels.
    driver.ExpectCaption("DataView")
        .ReadList(CDataview::IdList, &first)
        .SetText(CDataview::IdSet, "2")
        .SetText(CDataview::IdRow, "50")
        .Press(CDataview::IdView)
        .ReadList(CDataview::IdList, &second)
        .Press(IDCANCEL);
    // AppState starts at 3 to show that the view command leaves it at 2.
    AppState = 3;
    chart->Execute(nullptr, ChartTool::CmdViewData);
    EXPECT_EQ(AppState, 2);
    ASSERT_EQ(first.size(), 100u);
    // The first listing shows set 0, so dialog set numbers start at 1; rows print time and value
    // with four integer digits and one decimal, separated by a tab.
    EXPECT_EQ(first[0], "0012.5\t0048.3");
    ASSERT_EQ(second.size(), 100u);
    // Set 2 in the dialog is Sets[1], whose sample i holds time i and value 2i; a listing from row
    // 50 holds 100 rows, 50 through 149.
    EXPECT_EQ(second[0], "0050.0\t0100.0");
    EXPECT_EQ(second[99], "0149.0\t0298.0");
}

namespace {

// A chart that tells which window its overlay handed back.
class OverlaySpy : public TorvelDv {
public:
    // The chart is made with no window at 0,0 and 200 by 200, so its plot matches the view cases.
    OverlaySpy() : TorvelDv(nullptr, 0, 0, 200, 200, "TorvelDv") {}
    void OverlayDone(HWND window, int mode, RECT band) override
    {
        // The window is recorded before the base method runs, so the zoom still happens as without
        // the spy.
        doneWith = window;
        TorvelDv::OverlayDone(window, mode, band);
    }
    HWND doneWith = nullptr;
};

}  // namespace

TEST_F(ChartTest, ZoomWindowOverlayHoldsTheMouseUntilReleased)
{
    HWND canvas = testsupport::MakeTestWindow("overlay canvas", 400, 300);
    auto* chart = new OverlaySpy;
    AddToAPToolArray(chart);
    AppState = 2;
    // Starting the zoom window puts AppState at 3 and creates a child overlay of the canvas, found
    // below by its class name.
    chart->Execute(canvas, ChartTool::CmdZoomWindow);
    EXPECT_EQ(AppState, 3);
    HWND overlay = FindWindowExA(canvas, nullptr, "ChartOverlayWnd", nullptr);
    ASSERT_NE(overlay, nullptr);
    // Pending messages are pumped so the overlay is fully set up before mouse messages are sent
    // straight to it.
    testsupport::PumpMessages(100);
    // The drag from 20,25 to 97,180 is the band of the zoom-window case, so set 0 must end at
    // 77/155 of 1000.
    SendMessageA(overlay, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 25));
    SendMessageA(overlay, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(97, 180));
    SendMessageA(overlay, WM_LBUTTONUP, 0, MAKELPARAM(97, 180));
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_EQ(chart->doneWith, canvas) << "the canvas, asked for before the overlay went";
    EXPECT_EQ(AppState, 2) << "the screen runs again";
    EXPECT_NEAR(chart->Sets[0]->XMax, 77.0f * 1000.0f / 155.0f, 1e-2);
    EXPECT_LT(chart->XZoom, 1.0f);

    // A click on the chart in run mode leaves the screen running.
    chart->RunCmd(canvas, -1, -1, 0, 0, 513);
    // 513 is the value of WM_LBUTTONDOWN; the click goes through RunCmd and AppState must still
    // read 2.
    EXPECT_EQ(AppState, 2);
    DestroyWindow(canvas);
}

// The stream form of the save: the chart's image, set 0 only and the data
// connection, each with a zero reserved word.
TEST_F(ChartTest, StreamSaveWritesImageSetZeroAndConnection)
{
    TorvelDv* chart = NewChart("Stream");
    chart->Sets[0]->PenColor = RGB(9, 8, 7);
    chart->Sets[1]->PenColor = RGB(1, 1, 1);
    std::ostringstream out;
    chart->NSaveToFile(out, 0);
    std::string b = out.str();
    // The stream holds a 588-byte chart record, one 164-byte record for set 0 and a 76-byte
    // connection record, 828 bytes in all.
    ASSERT_EQ(b.size(), 588u + 164u + 76u);
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    // Each record starts with a zero reserved word, its byte size at offset 4 and its type at
    // offset 12: 40 for the chart, 17 for a set, 22 for the connection.
    EXPECT_EQ(u32(0), 0u);
    EXPECT_EQ(u32(4), 588u);
    EXPECT_EQ(u32(12), 40u);
    // The chart's name is stored as a terminated string from byte 236 of its record.
    EXPECT_EQ(std::string(&b[236]), "Stream");
    EXPECT_EQ(u32(588), 0u);
    EXPECT_EQ(u32(588 + 4), 164u);
    EXPECT_EQ(u32(588 + 12), 17u);
    // Set 0's pen colour sits 76 bytes into the set record; set 1's differing colour proves which
    // set was written.
    EXPECT_EQ(u32(588 + 76), uint32_t(RGB(9, 8, 7)));
    EXPECT_EQ(u32(752 + 4), 76u);
    EXPECT_EQ(u32(752 + 12), 22u);
}

// PlotInVP: a vertical line of the given height up from the plot's bottom.
TEST_F(ChartTest, PlotInVPDrawsUpFromThePlotBottom)
{
    TorvelDv* chart = NewChart("Bars", 0, 0, 200, 200);
    testsupport::Dib dib(220, 220);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dib.dc(), red);
    // The red pen is selected first so the line drawn with the context's current pen can be found
    // by colour.
    chart->PlotInVP(60, 40, dib.dc());
    SelectObject(dib.dc(), old);
    DeleteObject(red);
    auto line = dib.extent(RGB(255, 0, 0));
    EXPECT_EQ(line.left, 60);
    EXPECT_EQ(line.right, 60);
    EXPECT_EQ(line.bottom, 180);
    // A height of 40 from the plot bottom at 180 covers rows 141 through 180, forty pixels, all in
    // column 60.
    EXPECT_EQ(line.top, 141);
}

// While the canvas drawing runs, auto-pan follows the newest sample. The
// bitmap's picture never pans, shows no span caption and draws its axes with
// the device context's own pen.
TEST_F(ChartTest, AutoPanWhileDrawingAndThePictureOfTheBitmap)
{
    const COLORREF green = RGB(0, 160, 0);
    const RECT frame = {0, 0, 200, 200};
    TorvelDv* chart = NewChart("Pan", 0, 0, 200, 200);
    chart->BackColor = RGB(255, 255, 255);
    chart->GridColor = green;
    chart->Sets[0]->PutSample({0, 10});
    // The second sample at 1200 lies past the 0..1000 view, so auto-pan has something to follow
    // once enabled.
    chart->Sets[0]->PutSample({1200, 20});
    testsupport::Dib scratch(220, 220);
    chart->PaintChart(scratch.dc(), frame, 0, 0, false);
    EXPECT_EQ(chart->XMin, 0.0f) << "auto-pan is off";
    chart->ChartFlags |= ChartTool::AutoPanFlag;
    // Even with AutoPanFlag set, painting as a picture leaves XMin at 0.
    chart->PaintChart(scratch.dc(), frame, 0, 0, true, ChartTool::AsPicture);
    EXPECT_EQ(chart->XMin, 0.0f) << "the picture does not pan";
    chart->PaintChart(scratch.dc(), frame, 0, 0, false);
    // A canvas paint with the flag moves the view one pan step of 500, so XMin is 500 and the
    // set's window ends at 1500.
    EXPECT_EQ(chart->XMin, 500.0f);
    EXPECT_FLOAT_EQ(chart->Sets[0]->XMax, 1500.0f);
    // 1200 now lies inside 500..1500, so a further paint does not pan again.
    chart->PaintChart(scratch.dc(), frame, 0, 0, false);
    EXPECT_EQ(chart->XMin, 500.0f) << "the newest sample is in view again";

    chart->ChartFlags &= ~uint32_t(ChartTool::AutoPanFlag);
    // Auto-pan is turned off before zooming so the later paints change no limits and the two
    // bitmaps differ only in how they are drawn.
    chart->ZoomWindow(RECT{40, 50, 160, 120});
    ASSERT_NE(chart->XZoom, 1.0f);
    testsupport::Dib canvas(220, 220), picture(220, 220);
    chart->PaintChart(canvas.dc(), frame, 0, 0, true);
    chart->PaintChart(picture.dc(), frame, 0, 0, true, ChartTool::AsPicture);
    // x 20 is the plot's left edge, where the axis is drawn.
    EXPECT_EQ(canvas.pixel(20, 100), green) << "the canvas axis takes the grid pen";
    EXPECT_EQ(picture.pixel(20, 100), RGB(0, 0, 0)) << "the picture's axis, the default pen";
    // The caption area lies below the plot bottom at 180 and inside the 200-pixel frame.
    const RECT underPlot = {70, 186, 125, 205};
    EXPECT_GT(canvas.extent(green, underPlot).count, 0) << "the span caption under the plot";
    EXPECT_EQ(picture.extent(green, underPlot).count, 0);

    // The line chart draws its caption once the frame's clipping is gone: a
    // frame 100 high puts it wholly below the frame, and it still shows.
    testsupport::Dib low(220, 220);
    // With a frame 100 high, rows 100 to 125 are wholly below it.
    chart->PaintChart(low.dc(), RECT{0, 0, 200, 100}, 0, 0, true);
    EXPECT_GT(low.extent(green, RECT{70, 100, 125, 125}).count, 0);
}

// Moving draws the focus outline at the new place after erasing the old one;
// resizing paints the old frame over and derives the plot anew.
TEST_F(ChartTest, MovingAndSizingFollowTheFrame)
{
    testsupport::TestScreen screen("move canvas", 400, 300);
    HWND canvas = screen.hwnd();
    TorvelDv* chart = NewChart("Move", 10, 10, 200, 200);
    chart->BackColor = RGB(255, 255, 255);
    chart->GridColor = RGB(0, 0, 255);
    screen.Clear();
    // The first move erases an outline that was never drawn, so it leaves one
    // at the old place; the next moves keep exactly one, at the new place.
    chart->MoveToPos(canvas, 30, 30, -1, -1, 0, 0);
    chart->MoveToPos(canvas, 50, 40, -1, -1, 0, 0);
    EXPECT_EQ(chart->X, 50);
    EXPECT_EQ(chart->Y, 40);
    // The frame follows X and Y with the size kept: the bottom is 40 plus 200.
    EXPECT_EQ(chart->Frame.left, 50);
    EXPECT_EQ(chart->Frame.bottom, 240);
    RECT hit = chart->HitRect;
    const testsupport::Dib& moved = screen.Grab();
    int onNew = 0;
    // Any non-white pixel along the top row of HitRect counts as outline, and more than a third of
    // its width must be drawn.
    for (int x = hit.left; x < hit.right; ++x) onNew += moved.pixel(x, hit.top) != RGB(255, 255, 255);
    EXPECT_GT(onNew, (hit.right - hit.left) / 3) << "the focus outline at the new place";

    screen.Clear();
    chart->ResizeTo(canvas, 150, 140, -1, -1);   // smaller: the old frame stays visible outside
    // Width and height come from the new corner less the position: 150 - 50 and 140 - 40.
    EXPECT_EQ(chart->Width, 100);
    EXPECT_EQ(chart->Height, 100);
    EXPECT_EQ(chart->Frame.right, 150);
    // The plot is derived anew from the 100-pixel frame: 10 pixels of margin on the left and 25 on
    // the right.
    EXPECT_EQ(chart->PlotLeft, 50 + 10);
    EXPECT_EQ(chart->PlotRight, 150 - 25);
    const testsupport::Dib& sized = screen.Grab();
    // The old frame ended at x 250, so column 249 lies outside the new frame and shows the grid
    // colour painted over the old area.
    EXPECT_EQ(sized.pixel(249, 150), RGB(0, 0, 255)) << "the old frame painted over in the grid colour";
    // Column 149 is the new frame's last column, where the outline is drawn with the window's own
    // black pen.
    EXPECT_EQ(sized.pixel(149, 100), RGB(0, 0, 0)) << "the new outline in the window's pen";
}
