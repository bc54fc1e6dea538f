// The report plug-in: drawing scale, chart bitmaps checked before use, a
// report built from real layout, data and bitmap files and rendered to its
// page bitmap and to a printer-like DC, and the tool's profile round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datasheetrpt.h"
#include "dialogdriver.h"
#include "dsxml.h"
#include "globals.h"
#include "lifetime.h"
#include "mimic.h"
#include "profile.h"
#include "record.h"
#include "registry.h"
#include "reportbitmap.h"
#include "reportfixture.h"
#include "rptelements.h"
#include "dsfiles.h"
#include "testsupport.h"
#include "win/scoped.h"

using namespace rpttest;
using testsupport::Boxes;

TEST(ReportScale, PagePositionsMapByMultiplyingFirst)
{
    // Scaling multiplies before dividing: at 480 wide, 100 * 480 / 660 = 72 (72.7 cut), where
    // dividing first would give 0; at 4800 wide, 100 * 4800 / 660 = 727.
    struct Case { int outW, outH, x, y; } cases[] = {
        {660, 880, 100, 200}, {480, 640, 72, 145}, {4800, 6400, 727, 1454}};
    for (const Case& c : cases) {
        SetReportScale(c.outW, c.outH);
        EXPECT_EQ(ScaleX(100), c.x) << c.outW;
        EXPECT_EQ(ScaleY(200), c.y) << c.outH;
    }
    // PageX and PageY map back: 72 * 660 / 480 = 99 and 145 * 880 / 640 = 199 (199.4 cut), so a
    // round trip can lose a unit.
    SetReportScale(480, 640);
    EXPECT_EQ(PageX(72), 99);
    EXPECT_EQ(PageY(145), 199);
    // The scale is shared state; the page scale is restored for the tests that follow.
    SetReportScale(660, 880);
}

TEST(ReportBitmapCheck, MalformedFilesAreRefused)
{
    std::vector<uint8_t> good = BitmapFile(8, 4, 24, RGB(255, 0, 0));
    ReportBitmap picture;
    std::string error;
    ASSERT_TRUE(ParseReportBitmap(good, picture, error)) << error;
    EXPECT_EQ(picture.Width, 8);
    EXPECT_TRUE(ParseReportBitmap(BitmapFile(3, 3, 8, RGB(0, 0, 255)), picture, error)) << error;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Copies the good 24-bit file and overwrites one header field with value, 32 bits wide by
    // default or 16 bits when wide is false.
    auto with = [&good](size_t at, uint32_t value, bool wide = true) {
        std::vector<uint8_t> b = good;
        if (wide) Put32(b, at, value);
        else Put16(b, at, value);
        return b;
    };
    std::vector<uint8_t> eight = BitmapFile(3, 3, 8, RGB(0, 0, 255));
    Put32(eight, 46, 300);   // more colours than 8 bits hold
    // Each case breaks a single rule; the offsets are fields of the standard bitmap file and
    // information headers (2 file size, 10 pixel offset, 14 header size, 18 width, 22 height, 26
    // planes, 28 bit count, 30 compression).
    Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 10)},
        {"not BM", with(0, 0x5A5A, false)},
        {"size 0", with(2, 0)},
        {"information header too small", with(14, 12)},
        {"information header beyond the file", with(14, 4000)},
        {"huge width", with(18, 0x7FFFFFFF)},
        {"negative width", with(18, 0xFFFFFFF0)},
        {"huge height", with(22, 0x40000000)},
        {"zero height", with(22, 0)},
        {"two planes", with(26, 2, false)},
        {"odd bit count", with(28, 7, false)},
        {"compressed", with(30, 1)},
        {"pixel offset beyond the file", with(10, 0xFFFFFFF0)},
        {"bad colour count", eight},
    };
    // Every case must be refused, with a message left in error.
    for (const Case& c : cases) {
        ReportBitmap out;
        EXPECT_FALSE(ParseReportBitmap(c.bytes, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(Report, PrintReportRendersLayoutDataAndChartToThePageBitmap)
{
    WriteLayout(300, 200);
    std::string chart = dir_.file("chart.bmp");
    ASSERT_TRUE(testsupport::WriteFileBytes(chart, BitmapFile(620, 340, 24, RGB(255, 0, 0))));
    LinkChart(chart);
    DataSheetRPT* tool = NewTool();
    tool->PlaceButton(window_, ReportButton::PrintKind);
    ASSERT_NE(tool->PrintButton, nullptr);

    testsupport::DialogDriver driver;
    driver.ExpectCaption("Report Preview").Press(IDCANCEL);   // the sequence ends in the preview
    tool->PrintButton->RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(driver.AllOpened());
    // The streamed text is evaluated only when the expectation fails, that is when a box exists,
    // so Boxes()[0] is read only then.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    EXPECT_EQ(tool->ElementCount, 1);
    DSFieldElement* field = tool->FindField("Operator");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Text(), "WWWWWWWW") << "the data file's value";
    ASSERT_NE(field->Caption, nullptr);

    std::vector<uint8_t> file = testsupport::ReadFileBytes(page_);
    ASSERT_GE(file.size(), 54u);
    uint16_t bits = 0;
    int32_t width = 0, height = 0;
    uint32_t size = 0;
    // Reads the file size, width, height and bit count straight from their standard header
    // offsets.
    std::memcpy(&size, &file[2], 4);
    std::memcpy(&width, &file[18], 4);
    std::memcpy(&height, &file[22], 4);
    std::memcpy(&bits, &file[28], 2);
    EXPECT_EQ(width, 660);
    EXPECT_EQ(height, 880);
    EXPECT_EQ(size, file.size());
    // Rows are padded to four bytes: at 24 bits each row is (24 * 660 + 31) / 32 * 4 = 1980 bytes,
    // so the file is 54 + 1980 * 880 bytes.
    EXPECT_EQ(file.size(), 54u + ((bits * 660u + 31) / 32) * 4 * 880);

    EXPECT_EQ(BmpPixel(file, 0, 0), RGB(0, 0, 0)) << "the page border";
    EXPECT_EQ(BmpPixel(file, 659, 879), RGB(0, 0, 0));
    EXPECT_EQ(BmpPixel(file, 5, 5), RGB(255, 255, 255));
    EXPECT_TRUE(HasInk(file, RECT{300, 200, 300 + field->Width, 200 + field->Height})) << "the field's text";
    // A band just below the field's text row stays empty.
    EXPECT_FALSE(HasInk(file, RECT{300, 240, 400, 260}));
    EXPECT_TRUE(HasInk(file, RECT{20, 200, 20 + field->Caption->Width, 200 + field->Caption->Height}))
        << "the caption";
    // The chart covers 620 x 340 page units from (20, 400), ending at (640, 740): red just inside
    // both ends, white past the far corner.
    EXPECT_TRUE(IsRed(BmpPixel(file, 25, 405))) << "the chart's top-left";
    EXPECT_TRUE(IsRed(BmpPixel(file, 20 + 615, 400 + 335))) << "620 x 340 page units at 660 x 880";
    EXPECT_EQ(BmpPixel(file, 20 + 625, 400 + 345), RGB(255, 255, 255));

    // For the independent reader.
    std::string identify = cwd_ + "\\identify";
    // The page and an expectation line, "page.bmp 660 880" and the bit count, are left in an
    // identify folder under the working directory for a reader outside this test.
    CreateDirectoryA(identify.c_str(), nullptr);
    CopyFileA(page_.c_str(), (identify + "\\page.bmp").c_str(), FALSE);
    FILE* expect = std::fopen((identify + "\\expect.txt").c_str(), "w");
    ASSERT_NE(expect, nullptr);
    std::fprintf(expect, "page.bmp 660 880 %d\n", bits);
    std::fclose(expect);
}

TEST_F(Report, PrintDrawsThePageAtThePrintersScale)
{
    WriteLayout(100, 200);
    std::string chart = dir_.file("chart.bmp");
    // Red in its top-left 620 x 340, blue beyond: stretched whole, the far
    // corner of the chart's area would come out blue.
    ASSERT_TRUE(testsupport::WriteFileBytes(chart, BitmapFile(700, 400, 8, RGB(255, 0, 0), RGB(0, 0, 255))));
    LinkChart(chart);
    DataSheetRPT* tool = NewTool();
    ASSERT_TRUE(ReadDataSheetFile(window_, tool->LayoutPath));
    ASSERT_TRUE(tool->LoadReport(window_));

    // A memory DC taken from the screen stands in for the printer; its HORZRES and VERTRES give
    // the page size that Print must adopt.
    win::MemoryDC dc(nullptr);
    int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    BITMAPINFO info = {};
    // The negative height makes the DIB top-down, at 32 bits per pixel.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    win::Bitmap target(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_NE(target.get(), nullptr);
    // The DIB stays selected into the DC while Print draws and while the pixels are read.
    win::Select keep(dc, target);
    tool->Print(dc);
    EXPECT_EQ(RptOutWidth, w);
    EXPECT_EQ(RptOutHeight, h);
    EXPECT_TRUE(Boxes().empty());
    auto pixel = [&](int x, int y) { return GetPixel(dc, x, y); };
    EXPECT_EQ(pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(pixel(w / 2, 5), RGB(255, 255, 255));
    // The chart's corner at page (20, 400), mapped to device pixels by the same multiply-first
    // scale.
    int cx = 20 * w / 660, cy = 400 * h / 880;
    EXPECT_TRUE(IsRed(pixel(cx + 2, cy + 2))) << "the chart at its scaled place";
    // Both points fall inside the 620 x 340 red part stretched over the chart's area; stretching
    // all 700 x 400 would put blue there.
    EXPECT_TRUE(IsRed(pixel(cx + 600 * w / 660, cy + 330 * h / 880))) << "cut to 620 x 340, then stretched";
    EXPECT_TRUE(IsRed(pixel(cx + 618 * w / 660, cy + 338 * h / 880))) << "the far corner";
    EXPECT_EQ(pixel(cx + 625 * w / 660, cy + 345 * h / 880), RGB(255, 255, 255)) << "nothing beyond the area";
    DSFieldElement* field = tool->FindField("Operator");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Rect.left, 100 * w / 660);
    EXPECT_EQ(field->Rect.top, 200 * h / 880);
    // A negative font height asks for character height; 16 points is MulDiv(16, LOGPIXELSY, 72)
    // pixels, for example 21 at 96 pixels per inch.
    EXPECT_EQ(field->Width, ArialTextWidth("Operator", -MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 72)))
        << "Arial of 16 points character height";
    // Restores the page scale that Print changed.
    SetReportScale(660, 880);
}

TEST_F(Report, BadChartBitmapsAndMissingFilesAreReportedNotDrawn)
{
    WriteLayout(100, 200);
    DataSheetRPT* tool = NewTool();
    // Three files refused by the bitmap check: too short for the headers, a 1000000 x 1000000
    // picture, and a colour count far past what 8 bits index.
    struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"truncated", std::vector<uint8_t>(30, 'B')},
        {"huge", [] { auto b = BitmapFile(4, 4, 24, 0); Put32(b, 18, 1000000); Put32(b, 22, 1000000); return b; }()},
        {"bad colour count", [] { auto b = BitmapFile(4, 4, 8, 0); Put32(b, 46, 100000); return b; }()},
    };
    for (const Case& c : cases) {
        std::string chart = dir_.file("bad.bmp");
        ASSERT_TRUE(testsupport::WriteFileBytes(chart, c.bytes));
        LinkChart(chart);
        testsupport::ClearBoxes();
        // The layout is read again for each case, since LoadReport empties the reader's lists once
        // it takes them.
        ASSERT_TRUE(ReadDataSheetFile(window_, tool->LayoutPath));
        EXPECT_FALSE(tool->LoadReport(window_)) << c.what;
        // Exactly one box per bad file: the refusal is reported once.
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        EXPECT_EQ(Boxes()[0].text, "Size Error in bitmap");
    }

    // No chart named at render time: the rest of the page is drawn, the
    // missing chart reported once the page is done.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir_.file("chart.bmp"), BitmapFile(620, 340, 24, RGB(255, 0, 0))));
    LinkChart(dir_.file("chart.bmp"));
    ASSERT_TRUE(ReadDataSheetFile(window_, tool->LayoutPath));
    ASSERT_TRUE(tool->LoadReport(window_));
    // The chart is unlinked only after loading, so the failure comes at render time.
    LinkChart("");
    testsupport::ClearBoxes();
    EXPECT_TRUE(tool->RenderToOutDC(window_, 0, 0, 660, 880, -1, -1));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Chart image not available");
    std::vector<uint8_t> file = testsupport::ReadFileBytes(page_);
    ASSERT_GT(file.size(), 54u);
    // The chart's place stays white while the field's text at (100, 200) is still drawn.
    EXPECT_EQ(BmpPixel(file, 25, 405), RGB(255, 255, 255));
    EXPECT_TRUE(HasInk(file, RECT{100, 200, 200, 230}));

    // A page path that cannot be written is reported.
    WritePrivateProfileStringA("Report", "PageBitmap", dir_.file("no\\such\\folder\\page.bmp").c_str(),
                               ReportIniFile());
    LinkChart(dir_.file("chart.bmp"));
    testsupport::ClearBoxes();
    // The page path now set in the report's ini file points into a folder that does not exist, so
    // rendering must fail and say so.
    EXPECT_FALSE(tool->RenderToOutDC(window_, 0, 0, 660, 880, -1, -1));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("Cannot write the report page"), std::string::npos);
}

TEST_F(Report, LayoutErrorsStopTheBuildAndDataReachesTheFirstField)
{
    std::vector<DSElementDesc> items(3);
    items[0].Kind = DSCaptionKind;
    items[0].Value = "orphan";
    // A caption before any field (a hand-edited file).
    DSXmlWriter orphan;
    orphan.Begin("FieldCaption");
    orphan.Key("Value", "orphan");
    orphan.End("FieldCaption");
    ASSERT_TRUE(ReplaceFileWith(dir_.file("orphan.rpx"), orphan.Finish()));
    DataSheetRPT* tool = NewTool();
    ASSERT_TRUE(ReadDataSheetFile(window_, dir_.file("orphan.rpx").c_str()));
    // The build must stop, with a single box.
    EXPECT_FALSE(tool->LoadReport(window_));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Error in Caption");

    for (auto& item : items) {
        // Each item is reset to a default first, so nothing set on items[0] earlier carries into
        // the field descriptions.
        item = DSElementDesc();
        item.Kind = DSFieldKind;
        std::strcpy(item.FieldName, "Batch");
        item.InUse = 1;
    }
    // Two fields named Batch and a third named Empty; the data file gives a value only for Batch.
    std::strcpy(items[2].FieldName, "Empty");
    ASSERT_TRUE(ReplaceFileWith(dir_.file("twice.rpx"), LayoutFileText(items)));
    ASSERT_TRUE(ReplaceFileWith(dir_.file("DataSheetReport.dtx"), DataFileText({{"Batch", "B-17"}})));
    ASSERT_TRUE(ReadDataSheetFile(window_, dir_.file("twice.rpx").c_str()));
    ASSERT_EQ(ReadElements().size(), 3u);
    ASSERT_TRUE(tool->LoadReport(window_));
    EXPECT_TRUE(ReadElements().empty()) << "the reader's lists are emptied once taken";
    EXPECT_EQ(tool->ElementCount, 3);
    EXPECT_EQ(DSElementList.size(), 3u);
    tool->LoadReportData(window_);
    auto* first = static_cast<DSFieldElement*>(tool->Chain);
    auto* second = static_cast<DSFieldElement*>(first->Next);
    // Only the first field with the name takes the data file's value; the second keeps its empty
    // layout text and so shows its name.
    EXPECT_EQ(first->Text(), "B-17");
    EXPECT_EQ(second->Text(), "Batch") << "an empty layout text shows the field name";
    EXPECT_EQ(tool->FindField("Empty")->Text(), "Empty");
    // Deleting an element unlinks it from the chain and the global list and lowers the report's
    // count, as the three checks after it expect.
    delete second;
    EXPECT_EQ(tool->ElementCount, 2);
    EXPECT_EQ(first->Next->ElementKind, DSElement::FieldKind);
    EXPECT_EQ(DSElementList.size(), 2u);
}

TEST_F(Report, ToolRecordRoundTripRelinksChartAndButtons)
{
    // The chart's tool is added first, so it comes before the report in APToolArray.
    DataSheetRPT* chart = new DataSheetRPT(window_, 300, 20, "Data Sheet", 0, 0);   // any tool serves as the chart
    APToolArray.push_back(chart);
    DataSheetRPT* tool = NewTool();
    tool->LinkChart(chart);
    tool->PlaceButton(window_, ReportButton::LayoutKind);
    tool->PlaceButton(window_, ReportButton::PrintKind);
    ASSERT_EQ(SaveProfile("report.prf", nullptr), 1);
    auto records = testsupport::ProfileRecords(testsupport::ReadFileBytes("report.prf"));
    std::vector<int32_t> types = testsupport::RecordTypes(records);
    // The report's record is found by its type code and must have the record size shown.
    auto at = std::find(types.begin(), types.end(), 82);
    ASSERT_NE(at, types.end());
    EXPECT_EQ(records[size_t(at - types.begin())].size, 424);

    // After loading, the report must come back second, with its chart and buttons linked to the
    // loaded objects.
    ASSERT_EQ(LoadProfile("report.prf", nullptr), 1);
    // Boxes()[0] is read only when the expectation fails, that is when a box exists.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    ASSERT_EQ(APToolArray.size(), 2u);
    auto* loaded = dynamic_cast<DataSheetRPT*>(APToolArray[1]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Chart, APToolArray[0]);
    EXPECT_STREQ(loaded->LayoutPath, "report.rpx");
    ASSERT_NE(loaded->PrintButton, nullptr);
    ASSERT_NE(loaded->LayoutButton, nullptr);
    EXPECT_EQ(loaded->PrintButton->ButtonKind, ReportButton::PrintKind);
    EXPECT_EQ(loaded->LayoutButton->ButtonKind, ReportButton::LayoutKind);
    EXPECT_EQ(loaded->PrintButton->Report, loaded);
    EXPECT_EQ(loaded->PrintButton->CaptureTool, APToolArray[0]);
    EXPECT_NE(loaded->DataConn, nullptr);
    size_t buttons = 0;
    // ::array holds the placed screen objects; exactly two report buttons means the load made no
    // extra ones.
    for (APPOBJ* o : ::array) buttons += dynamic_cast<ReportButton*>(o) != nullptr;
    EXPECT_EQ(buttons, 2u);
}

// A link that goes (the data-sheet choice "none", a deleted chart or button)
// leaves no id in the saved record, so a reload links nothing in its place:
// in particular a plain system button that takes a deleted report button's id
// stays a plain button.
TEST_F(Report, RemovedLinksAreNotSavedAndDoNotComeBackAfterAReload)
{
    enum Link { DataSheetNone, ChartDeleted, PrintButtonDeleted, LayoutButtonDeleted };
    // idAt is the offset, within the report's record, of the link's 4-byte id, with its 4-byte
    // type right after it.
    struct Case { Link link; const char* what; size_t idAt; } cases[] = {
        {DataSheetNone, "data sheet \"none\"", 380},
        {ChartDeleted, "chart deleted", 392},
        {PrintButtonDeleted, "print button deleted", 404},
        {LayoutButtonDeleted, "layout button deleted", 416},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty screen.
        ReleaseScreen();
        testsupport::ClearBoxes();
        DataSheetRPT* chart = new DataSheetRPT(window_, 300, 20, "Data Sheet", 0, 0);   // any tool serves as the chart
        APToolArray.push_back(chart);
        APPTool* sheet = NewDataSheetControl(window_, "Batch");
        DataSheetRPT* tool = NewTool();
        tool->LinkChart(chart);
        tool->LinkDataSheet(sheet);
        tool->PlaceButton(window_, ReportButton::LayoutKind);
        tool->PlaceButton(window_, ReportButton::PrintKind);
        // Saved once with every link: the record carries every id.
        ASSERT_EQ(SaveProfile("links.prf", nullptr), 1) << c.what;
        ASSERT_NE(tool->ChartId, 0u);
        ASSERT_NE(tool->DataSheetId, 0u);
        ASSERT_NE(tool->PrintButtonId, 0u);
        ASSERT_NE(tool->LayoutButtonId, 0u);

        // Exactly one link is removed per case.
        switch (c.link) {
        case DataSheetNone: tool->LinkDataSheet(nullptr); break;
        case ChartDeleted: delete chart; break;
        case PrintButtonDeleted: delete tool->PrintButton; break;
        case LayoutButtonDeleted: delete tool->LayoutButton; break;
        }
        // A plain system button where a deleted one was, to take its id.
        if (c.link == PrintButtonDeleted || c.link == LayoutButtonDeleted)
            AddToarray(new WSYSBTN1(window_, 300, 300, 60, 30, "Plain", 1));
        ASSERT_EQ(SaveProfile("links.prf", nullptr), 1) << c.what;
        std::vector<uint8_t> bytes = testsupport::ReadFileBytes("links.prf");
        auto records = testsupport::ProfileRecords(bytes);
        const testsupport::RecordHead* report = nullptr;
        // The chart is a DataSheetRPT too and writes a record of the same type and size; the loop
        // keeps the last matching record.
        for (const auto& r : records)
            if (r.type == DataSheetRPT::Type && r.size == DataSheetRPT::RecordSize) report = &r;
        ASSERT_NE(report, nullptr) << c.what;
        uint32_t id = 1, type = 1;
        // Both the id and the type that follows it must be written as zero.
        std::memcpy(&id, &bytes[report->at + c.idAt], 4);
        std::memcpy(&type, &bytes[report->at + c.idAt + 4], 4);
        EXPECT_EQ(id, 0u) << c.what;
        EXPECT_EQ(type, 0u) << c.what;

        ASSERT_EQ(LoadProfile("links.prf", nullptr), 1) << c.what;
        EXPECT_TRUE(Boxes().empty()) << c.what << ": " << Boxes()[0].text;
        DataSheetRPT* loaded = nullptr;
        // The report is told apart from the chart tool by a set layout path.
        for (APPTool* t : APToolArray)
            if (auto* r = dynamic_cast<DataSheetRPT*>(t); r && r->LayoutPath[0]) loaded = r;
        ASSERT_NE(loaded, nullptr) << c.what;
        EXPECT_EQ(loaded->DataSheet == nullptr, c.link == DataSheetNone) << c.what;
        EXPECT_EQ(loaded->Chart == nullptr, c.link == ChartDeleted) << c.what;
        EXPECT_EQ(loaded->PrintButton == nullptr, c.link == PrintButtonDeleted) << c.what;
        EXPECT_EQ(loaded->LayoutButton == nullptr, c.link == LayoutButtonDeleted) << c.what;
        // A print button's capture tool follows the chart: none once the chart is deleted.
        if (loaded->PrintButton) {
            EXPECT_EQ(loaded->PrintButton->CaptureTool, c.link == ChartDeleted ? nullptr : loaded->Chart) << c.what;
        }
        size_t reportButtons = 0, plain = 0;
        for (APPOBJ* o : ::array) {
            if (dynamic_cast<ReportButton*>(o)) ++reportButtons;
            else if (dynamic_cast<WSYSBTN1*>(o)) ++plain;
        }
        bool buttonGone = c.link == PrintButtonDeleted || c.link == LayoutButtonDeleted;
        // A deleted button is not recreated, and the plain button that may have taken its id stays
        // a plain button.
        EXPECT_EQ(reportButtons, buttonGone ? 1u : 2u) << c.what;
        EXPECT_EQ(plain, buttonGone ? 1u : 0u) << c.what << ": the plain button stays plain";
    }
    ReleaseScreen();
}

// "Print Report" has the linked data-sheet control write the data file with
// the values typed in run mode, and the page shows them; a data file that
// cannot be written is reported, and the last run's file (here "WWWWWWWW")
// does not reach the page.
TEST_F(Report, PrintReportShowsTheValuesTypedIntoTheDataSheet)
{
    // In the unwritable case the page shows the layout's text, the field name, and one box reports
    // the failed write.
    struct Case { bool writable; const char* shown; size_t boxes; } cases[] = {
        {true, "J. Smith", 0},
        {false, "Operator", 1},   // the layout's text: the field's name
    };
    for (const Case& c : cases) {
        // Rewritten on each pass, which also restores the old data file.
        WriteLayout(300, 200);   // also an old data file: "Operator" is "WWWWWWWW"
        std::string chart = dir_.file("chart.bmp");
        ASSERT_TRUE(testsupport::WriteFileBytes(chart, BitmapFile(620, 340, 24, RGB(255, 0, 0))));
        LinkChart(chart);
        std::string temp = dir_.file("DataSheetReport.dtx.tmp");
        // Removes any directory left by an earlier case, so the writable case can create its
        // temporary file.
        RemoveDirectoryA(temp.c_str());
        if (!c.writable) {
            // A directory at the temporary file's path keeps the new data file from being made.
            ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));   // the new file cannot be made
        }
        APPTool* sheet = NewDataSheetControl(window_, "Batch");
        APPOBJ* field = AddDataSheetField(sheet, window_, "Operator");
        DataSheetRPT* tool = NewTool();
        tool->LinkDataSheet(sheet);
        tool->PlaceButton(window_, ReportButton::PrintKind);
        testsupport::ClearBoxes();

        testsupport::DialogDriver driver;
        driver.ExpectCaption("Input Parameter").Type(1004, "J. Smith").Press(IDOK);
        driver.ExpectCaption("Report Preview").Press(IDCANCEL);
        // The value typed into the queued input dialog goes to the data-sheet field before
        // printing.
        field->RunCmd(window_, -1, -1, 0, 0, WM_LBUTTONDOWN);   // run mode: the input dialog
        tool->PrintButton->RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
        EXPECT_TRUE(driver.AllOpened()) << c.shown;

        std::string data = testsupport::ReadFileText(dir_.file("DataSheetReport.dtx"));
        // When not writable, the data file keeps the old value, yet the page must not show it.
        EXPECT_EQ(data, DataFileText({{"Operator", c.writable ? "J. Smith" : "WWWWWWWW"}})) << c.shown;
        ASSERT_EQ(Boxes().size(), c.boxes) << c.shown << ": " << (Boxes().empty() ? "" : Boxes()[0].text);
        if (c.boxes) {
            EXPECT_EQ(Boxes()[0].text.find("Cannot write the data file DataSheetReport.dtx"), 0u) << Boxes()[0].text;
        }
        DSFieldElement* element = tool->FindField("Operator");
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->Text(), c.shown);

        // On the page, in Arial of 16 pixels character height: ink at the
        // field's place up to the end of that text (beyond where a 16-pixel
        // cell height would end it), none where the old value's wider text
        // would reach.
        std::vector<uint8_t> page = testsupport::ReadFileBytes(page_);
        ASSERT_GT(page.size(), 54u);
        // A negative height asks Arial for 16-pixel characters and a positive one for 16-pixel
        // cells, so width exceeds cellWidth; the ASSERT keeps a gap between them for the middle
        // check.
        int width = ArialTextWidth(c.shown, -16), cellWidth = ArialTextWidth(c.shown, 16);
        ASSERT_LT(cellWidth + 2, width - 1);
        EXPECT_TRUE(HasInk(page, RECT{300, 200, 300 + cellWidth, 220})) << c.shown;
        EXPECT_TRUE(HasInk(page, RECT{300 + cellWidth + 1, 200, 300 + width - 1, 220})) << c.shown;
        // No ink past the text's end, where the wider old value would still have drawn.
        EXPECT_FALSE(HasInk(page, RECT{300 + width + 2, 200, 300 + ArialTextWidth("WWWWWWWW", -16), 220})) << c.shown;
        // Clears the placed objects before the next case.
        ReleaseScreen();
        RemoveDirectoryA(temp.c_str());
    }
}

TEST_F(Report, IniNamesStayThoseOfTheProfileTheLibraryWasLoadedFor)
{
    // The section and file are expected to be fixed once: changing AppName and ZNEnvironment
    // afterwards must not change them.
    ASSERT_EQ(ReportIniSection(), "ReportTest RptBitmap");
    const std::string file = ReportIniFile();
    uint16_t environment = ZNEnvironment;
    std::strcpy(AppName, "Other");
    ZNEnvironment = environment == 0 ? 1 : 0;
    EXPECT_EQ(ReportIniSection(), "ReportTest RptBitmap");
    EXPECT_EQ(ReportIniFile(), file);
    // Restores both globals for the tests that follow.
    ZNEnvironment = environment;
    std::strcpy(AppName, "ReportTest");
}
