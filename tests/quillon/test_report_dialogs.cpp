// The report tool's dialogs through their real templates: the configuration
// ("Configure Data Sheet") linking a real chart and real data-sheet controls,
// choosing the layout file and placing the report buttons; the data-sheet
// selection; and the preview, read back by pixels, printing to a memory DC.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datasheetrpt.h"
#include "dialogdriver.h"
#include "apotext.h"
#include "globals.h"
#include "kavrun_process.h"
#include "profile.h"
#include "reportfixture.h"
#include "rpreview.h"
#include "rptelements.h"
#include "torveldv.h"

using namespace rpttest;
using testsupport::Boxes;
using testsupport::DialogDriver;

namespace {

const char* const ConfigCaption = "Data Sheet Report Configuration";
// Control ids from the dialog templates; DataSheetNameId and SheetListId share 1005 without
// clashing because the first is looked up in the configuration dialog and the second in "Select
// Data Sheet". CloseId is IDCANCEL.
enum {
    CloseId = IDCANCEL, LinkChartId = 1021, ChartNameId = 1004, LinkDataSheetId = 1022, DataSheetNameId = 1005,
    SelectFileId = 1025, LayoutPathId = 1006, LayoutButtonId = 1023, PrintButtonId = 1018,
    SheetListId = 1005, CaptureListId = 1010, PrintId = 1024,
};

// Queues a step that moves keyboard focus. The tests move focus away from the layout field because
// the path is only taken when that field is left.
void Focus(DialogDriver::Script& script, int id)
{
    script.Do([id](HWND d) { SetFocus(GetDlgItem(d, id)); });
}

// Copies at most sizeof ToolName - 1 bytes, so the last byte is never written. Then it registers
// the tool so that lists built from the tool array can offer it by that name.
template <class T>
T* Named(T* tool, const char* name)
{
    std::strncpy(tool->ToolName, name, sizeof tool->ToolName - 1);
    AddToAPToolArray(tool);
    return tool;
}

// Walks the global object array in its own order. The button test reads that order as the order in
// which the buttons were placed.
std::vector<ReportButton*> ReportButtons()
{
    std::vector<ReportButton*> out;
    for (APPOBJ* o : ::array)
        if (auto* b = dynamic_cast<ReportButton*>(o)) out.push_back(b);
    return out;
}

// The button's label, when it sits on the button.
std::string LabelOf(APPBase* o)
{
    // Gives an empty string when the first chained text is not an APOText or is offset from the
    // button.
    auto* text = dynamic_cast<APOText*>(o->TextChain);
    return text && text->OffsetX == 0 && text->OffsetY == 0 ? text->Text : "";
}

// A printer that hands out a memory DC holding a page the size the DC
// reports, and counts the pages it was given back.
class MemoryPrinter : public ReportPrinter {
public:
    // width_ and height_ are declared before page_, so they are initialised first and page_ is
    // built from real sizes. The sizes come from a screen-compatible DC, so the page is
    // screen-sized.
    MemoryPrinter() : width_(Caps(HORZRES)), height_(Caps(VERTRES)), page_(width_, height_) {}
    HDC BeginPage() override
    {
        // With cancel set, no DC is handed out and begun does not grow. The preview test relies on
        // this when it checks that Cancel leaves one page.
        if (cancel) return nullptr;
        ++begun;
        // Green is neither the report's white background nor its black border, so every pixel the
        // report paints is distinguishable from the untouched page.
        page_.fill(RGB(0, 128, 0));
        return page_.dc();
    }
    // Adds 1 only when the DC handed back is this printer's page DC, and 0 otherwise.
    void FinishPage(HDC dc) override { finished += dc == page_.dc(); }
    const testsupport::Dib& page() const { return page_; }
    int width() const { return width_; }
    int height() const { return height_; }

    bool cancel = false;
    int begun = 0, finished = 0;

private:
    static int Caps(int index)
    {
        // Uses a throwaway DC that is deleted right after the query.
        HDC dc = CreateCompatibleDC(nullptr);
        int value = GetDeviceCaps(dc, index);
        DeleteDC(dc);
        return value;
    }
    int width_, height_;
    testsupport::Dib page_;
};

// The preview canvas's pixels as the screen shows them, painted anew.
void GrabCanvas(HWND dialog, testsupport::Dib& into)
{
    // Finds the canvas by its window class, not by a control id.
    HWND canvas = FindWindowExA(dialog, nullptr, PreviewCanvas::ClassName, nullptr);
    ASSERT_NE(canvas, nullptr);
    RECT r = {};
    GetWindowRect(canvas, &r);
    // Treats the RECT as two POINTs and converts them from screen coordinates into the dialog's
    // client coordinates, which are the units Left and Top are given in.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, PreviewCanvas::Left);
    EXPECT_EQ(r.top, PreviewCanvas::Top);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 640);
    // Forces an immediate, synchronous repaint so the blit copies what the canvas paints now, not
    // stale pixels.
    RedrawWindow(canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(canvas);
    BitBlt(into.dc(), 0, 0, into.width(), into.height(), dc, 0, 0, SRCCOPY);
    ReleaseDC(canvas, dc);
    // Completes the batched GDI work before any test reads the DIB's memory.
    GdiFlush();
}

class ReportDialogs : public Report {
protected:
    void SetUp() override
    {
        Report::SetUp();
        FixChartIniNames();   // the chart library loaded for the same profile
        // Clears any installed printer so each test starts on the default printing path unless it
        // sets its own.
        SetReportPrinter(nullptr);
    }
    void TearDown() override
    {
        // The MemoryPrinter lives on a test's stack and is gone by now, so the pointer is dropped
        // before later tests can use it.
        SetReportPrinter(nullptr);
        Report::TearDown();
    }
    // Opens the configuration dialog. Each test queues its driver scripts before this call, and
    // the results are checked after it returns.
    void Configure(DataSheetRPT* tool) { tool->DefineProperties(nullptr, tool, nullptr, window_); }

    // A report with its print button: the field "Operator" at page (100,
    // 200), its caption and a red chart at (20, 300).
    DataSheetRPT* ReportWithRedChart()
    {
        WriteLayout(100, 200, 300);
        std::string chartFile = dir_.file("chart.bmp");
        // Returns null when the 620 x 340 red bitmap cannot be written, so the callers' ASSERT_NE
        // stops the test.
        if (!testsupport::WriteFileBytes(chartFile, BitmapFile(620, 340, 24, RGB(255, 0, 0)))) return nullptr;
        LinkChart(chartFile);
        DataSheetRPT* tool = NewTool();
        // The print button is what the preview tests click through RunCmd.
        tool->PlaceButton(window_, ReportButton::PrintKind);
        return tool;
    }
};

}  // namespace

TEST_F(ReportDialogs, NewToolShowsThreeEmptyFieldsAndATypedPathIsTakenOnLeavingTheField)
{
    // Built directly rather than through NewTool, so it has no links and no layout path, which is
    // why all three fields start empty.
    auto* tool = new DataSheetRPT(window_, 32, 20, "Data Sheet", 0, 0);
    AddToAPToolArray(tool);
    // Starting with "?" tells a field that was never read apart from one read as empty.
    std::string chart = "?", sheet = "?", path = "?", beforeLeaving = "?", cut;
    DialogDriver driver;
    auto& config = driver.ExpectCaption(ConfigCaption)
                       .ReadText(ChartNameId, &chart)
                       .ReadText(DataSheetNameId, &sheet)
                       .ReadText(LayoutPathId, &path);
    Focus(config, LayoutPathId);
    // Read while focus is still in the field; the test expects the path to be unchanged at this
    // point.
    config.Type(LayoutPathId, "layouts\\plant.rpx").Do([&](HWND) { beforeLeaving = tool->LayoutPath; });
    Focus(config, ChartNameId);
    config.Do([&](HWND) { path = tool->LayoutPath; });
    // 70 characters typed: the field holds the report's 63.
    Focus(config, LayoutPathId);
    // Sixty 'p's plus "\long.rpx" are typed. The field keeps 63 characters: the sixty 'p's and
    // "\lo".
    config.Type(LayoutPathId, std::string(60, 'p') + "\\long.rpx");
    Focus(config, ChartNameId);
    config.ReadText(LayoutPathId, &cut).Press(CloseId);
    Configure(tool);

    EXPECT_EQ(chart, "");
    EXPECT_EQ(sheet, "");
    EXPECT_EQ(beforeLeaving, "") << "typing alone does not set the path";
    EXPECT_EQ(path, "layouts\\plant.rpx");
    EXPECT_EQ(cut, std::string(60, 'p') + "\\lo");
    EXPECT_STREQ(tool->LayoutPath, cut.c_str());
    // No message box is expected for an over-long typed path; it is cut short silently.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ReportDialogs, FileBoxPathIsTakenAndOneLongerThanTheToolHoldsIsRefused)
{
    DataSheetRPT* tool = NewTool();
    // A folder at the drive's root: the checkout may lie in a long folder.
    testsupport::TempDir shortDir("C:\\");
    std::string shortPath = shortDir.file("r.rpx");
    // A 64-character name plus ".rpx" is 68 characters, so this path is too long whatever folder
    // holds it.
    std::string longPath = shortDir.file(std::string(64, 'n') + ".rpx");
    ASSERT_TRUE(testsupport::WriteFileBytes(shortPath, {'<'}));
    ASSERT_TRUE(testsupport::WriteFileBytes(longPath, {'<'}));
    ASSERT_LE(shortPath.size(), 63u);

    // The cases run in order, so the refused second case expects the path the first case stored.
    struct Case { const std::string& chosen; std::string expected; size_t boxes; } cases[] = {
        {shortPath, shortPath, 0},
        {longPath, shortPath, 1},   // refused: the earlier path stays
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the box count belongs to this choice alone.
        testsupport::ClearBoxes();
        std::string shown;
        DialogDriver driver;
        driver.ExpectCaption(ConfigCaption).Press(SelectFileId).ReadText(LayoutPathId, &shown).Press(CloseId);
        // Answers the "Save As" box that SelectFileId opens, picking this case's file.
        testsupport::ChooseFile(driver, "Save As", c.chosen);
        Configure(tool);
        EXPECT_STREQ(tool->LayoutPath, c.expected.c_str()) << c.chosen;
        EXPECT_EQ(shown, c.expected) << c.chosen;
        // Asserted first, so Boxes()[0] is read only when a box exists.
        ASSERT_EQ(Boxes().size(), c.boxes) << c.chosen;
        if (c.boxes) {
            EXPECT_NE(Boxes()[0].text.find("longer than 63 characters"), std::string::npos);
        }
    }
}

TEST_F(ReportDialogs, SelectDataSheetListsOnlyDataSheetControlsAfterNone)
{
    // A chart registered under a name; it must not appear among the data sheets offered.
    TorvelDv* chart = Named(new TorvelDv(nullptr, 0, 0, 200, 100, "TorvelDv"), "Kiln");
    NewDataSheetControl(window_, "Batch");
    // Created between the two data-sheet controls, which shows that the list ignores where the
    // report sits in the array.
    DataSheetRPT* tool = NewTool();
    APPTool* lot = NewDataSheetControl(window_, "Lot");
    ASSERT_NE(chart, nullptr);

    std::vector<std::string> listed;
    std::string preselected, linked = "?", afterCancel = "?", afterNone = "?";
    APPTool *linkedTool = nullptr, *afterCancelTool = nullptr;
    DialogDriver driver;
    // Each of the three LinkDataSheetId presses opens a selection dialog, answered in turn by the
    // three "Select Data Sheet" scripts below.
    driver.ExpectCaption(ConfigCaption)
        .Press(LinkDataSheetId)
        .ReadText(DataSheetNameId, &linked)
        .Do([&](HWND) { linkedTool = tool->DataSheet; })
        .Press(LinkDataSheetId)
        .ReadText(DataSheetNameId, &afterCancel)
        .Do([&](HWND) { afterCancelTool = tool->DataSheet; })
        .Press(LinkDataSheetId)
        .ReadText(DataSheetNameId, &afterNone)
        .Press(CloseId);
    driver.ExpectCaption("Select Data Sheet")
        .ReadList(SheetListId, &listed)
        .ReadText(SheetListId, &preselected)
        .Select(SheetListId, "Lot")
        .Press(IDOK);
    driver.ExpectCaption("Select Data Sheet").Select(SheetListId, "Batch").Press(IDCANCEL);
    // OK with nothing chosen accepts the preselected "none", which unlinks the data sheet.
    driver.ExpectCaption("Select Data Sheet").Press(IDOK);   // "none"
    Configure(tool);

    // "none" comes first, then the data-sheet controls in creation order.
    EXPECT_EQ(listed, (std::vector<std::string>{"none", "Batch", "Lot"}));
    EXPECT_EQ(preselected, "none");
    EXPECT_EQ(linked, "Lot");
    EXPECT_EQ(linkedTool, lot);
    EXPECT_EQ(afterCancel, "Lot");
    EXPECT_EQ(afterCancelTool, lot) << "Cancel changes nothing";
    EXPECT_EQ(afterNone, "");
    EXPECT_EQ(tool->DataSheet, nullptr);
}

TEST_F(ReportDialogs, ButtonCommandsPlaceButtonsAndTheReportKeepsTheNewest)
{
    DataSheetRPT* tool = NewTool();
    DialogDriver driver;
    // Two layout presses before one print press; the second layout button should replace the first
    // in the report.
    driver.ExpectCaption(ConfigCaption).Press(LayoutButtonId).Press(LayoutButtonId).Press(PrintButtonId).Press(CloseId);
    Configure(tool);

    std::vector<ReportButton*> placed = ReportButtons();
    // The first layout button is not removed, so three buttons exist.
    ASSERT_EQ(placed.size(), 3u) << "older buttons stay on the canvas";
    EXPECT_EQ(tool->LayoutButton, placed[1]);
    EXPECT_EQ(tool->PrintButton, placed[2]);
    // Layout buttons go to (100, 100) and the print button to (100, 120), all 60 x 30 and all
    // pointing back at the report.
    struct Case { ReportButton* button; int kind, y; const char* label; } cases[] = {
        {placed[0], ReportButton::LayoutKind, 100, "Layout Report"},
        {placed[1], ReportButton::LayoutKind, 100, "Layout Report"},
        {placed[2], ReportButton::PrintKind, 120, "Print Report"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->ButtonKind, c.kind) << c.label;
        EXPECT_EQ(c.button->Report, tool) << c.label;
        EXPECT_EQ(c.button->X, 100) << c.label;
        EXPECT_EQ(c.button->Y, c.y) << c.label;
        EXPECT_EQ(c.button->Width, 60) << c.label;
        EXPECT_EQ(c.button->Height, 30) << c.label;
        EXPECT_EQ(LabelOf(c.button), c.label);
    }
}

TEST_F(ReportDialogs, ChartLinkedAfterThePrintButtonIsRefreshedByTheNextPrint)
{
    WriteLayout(100, 200);
    TorvelDv* chart = Named(new TorvelDv(nullptr, 0, 0, 200, 100, "TorvelDv"), "Kiln");
    DataSheetRPT* tool = NewTool();
    std::string shown;
    DialogDriver driver;
    // The print button is placed before any chart is linked. Linking afterwards must still set the
    // button's CaptureTool.
    driver.ExpectCaption(ConfigCaption)
        .Press(PrintButtonId)
        .Press(LinkChartId)
        .ReadText(ChartNameId, &shown)
        .Press(CloseId);
    // The capture device list opened by LinkChartId, answered by picking "Kiln".
    driver.ExpectCaption("Capture Device List").Select(CaptureListId, "Kiln").Press(IDOK);
    Configure(tool);
    EXPECT_EQ(shown, "Kiln");
    EXPECT_EQ(tool->Chart, chart);
    ASSERT_NE(tool->PrintButton, nullptr);
    EXPECT_EQ(tool->PrintButton->CaptureTool, chart);

    char before[MAX_PATH] = {};
    // The report's bitmap entry stays empty until a print makes the chart write its bitmap.
    GetPrivateProfileStringA(ReportIniSection().c_str(), "Name", "", before, sizeof before, ReportIniFile());
    ASSERT_STREQ(before, "") << "no chart bitmap yet";
    DialogDriver preview;
    preview.ExpectCaption("Report Preview").Press(CloseId);
    // A simulated click runs the print flow, which opens the preview; the preview is closed by the
    // script above.
    tool->PrintButton->RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(preview.AllOpened());

    char after[MAX_PATH] = {};
    GetPrivateProfileStringA(ReportIniSection().c_str(), "Name", "", after, sizeof after, ReportIniFile());
    EXPECT_NE(std::string(after).find("CHARTS\\"), std::string::npos) << after;
    EXPECT_NE(GetFileAttributesA(after), INVALID_FILE_ATTRIBUTES) << "the chart wrote its bitmap: " << after;
    // gtest evaluates the streamed text only when the expectation fails, so Boxes()[0] is read
    // only when a box exists.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    bool image = false;
    // An image element in the built report shows that the chart bitmap was read.
    for (DSElement* e : DSElementList) image |= e->ElementKind == DSElement::ImageKind;
    EXPECT_TRUE(image) << "the report was built with the fresh chart";
}

TEST_F(ReportDialogs, ChartWritesWhereTheReportReadsAfterAnotherProfileIsOpened)
{
    WriteLayout(100, 200);
    TorvelDv* chart = Named(new TorvelDv(nullptr, 0, 0, 200, 100, "TorvelDv"), "Kiln");
    DataSheetRPT* tool = NewTool();
    tool->PlaceButton(window_, ReportButton::PrintKind);
    tool->LinkChart(chart);
    ASSERT_EQ(tool->PrintButton->CaptureTool, chart);

    // A second profile opened in the same process names another section and
    // may be of the other host kind; neither library loads again.
    const uint16_t environment = ZNEnvironment;
    // Changing AppName changes the section name, so the report's entry now lies under "Second
    // RptBitmap".
    std::strcpy(AppName, "Second");
    // Switches the host kind to the other of 0 and 1.
    ZNEnvironment = environment == 0 ? 1 : 0;
    // A null key deletes the whole section in both ini files, so values left from earlier runs
    // cannot satisfy the checks.
    for (const char* ini : {"Velkin.ini", "Kavrun.ini"}) WritePrivateProfileStringA("Second RptBitmap", nullptr, nullptr, ini);
    char before[MAX_PATH] = {};
    GetPrivateProfileStringA(ReportIniSection().c_str(), "Name", "", before, sizeof before, ReportIniFile());
    ASSERT_STREQ(before, "");

    DialogDriver preview;
    preview.ExpectCaption("Report Preview").Press(CloseId);
    tool->PrintButton->RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(preview.AllOpened());
    // The globals are restored before the checks, so ReportIniSection below names the first
    // profile's section again.
    std::strcpy(AppName, "ReportTest");
    ZNEnvironment = environment;

    char after[MAX_PATH] = {};
    GetPrivateProfileStringA(ReportIniSection().c_str(), "Name", "", after, sizeof after, ReportIniFile());
    // rfind with position 0 equals 0 only when the path starts with "CHARTS\".
    EXPECT_EQ(std::string(after).rfind("CHARTS\\", 0), 0u) << after;
    EXPECT_NE(GetFileAttributesA(after), INVALID_FILE_ATTRIBUTES) << after;
    for (const char* ini : {"Velkin.ini", "Kavrun.ini"}) {
        char stray[MAX_PATH] = {};
        GetPrivateProfileStringA("Second RptBitmap", "Name", "", stray, sizeof stray, ini);
        EXPECT_STREQ(stray, "") << ini;
    }
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
}

TEST_F(ReportDialogs, PreviewPaintsThePageAtPreviewSizeBeforeAndAfterPrinting)
{
    DataSheetRPT* tool = ReportWithRedChart();
    ASSERT_NE(tool, nullptr);
    MemoryPrinter printer;
    SetReportPrinter(&printer);

    testsupport::Dib first(480, 640), second(480, 640);
    RECT fieldAfterPrint = {}, fieldAfterRepaint = {};
    int pagesAfterCancel = -1;
    // Looks the field up again on every call, because printing and repainting each recompute its
    // rectangle.
    auto field = [&] { return tool->FindField("Operator"); };
    DialogDriver driver;
    driver.ExpectCaption("Report Preview")
        .Do([&](HWND d) { GrabCanvas(d, first); })
        .Press(PrintId)
        .Do([&](HWND) { fieldAfterPrint = field()->Rect; })
        .Do([&](HWND d) { GrabCanvas(d, second); })
        .Do([&](HWND) {
            fieldAfterRepaint = field()->Rect;
            printer.cancel = true;   // as Cancel in the print dialog
        })
        .Press(PrintId)
        .Do([&](HWND) { pagesAfterCancel = printer.begun; })
        .Press(CloseId);
    tool->PrintButton->RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
    ASSERT_TRUE(driver.AllOpened());
    ASSERT_NE(field(), nullptr);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;

    // 480 x 640: page (100, 200) at (72, 145), the chart's (20, 300) at (14, 218).
    for (const testsupport::Dib* shot : {&first, &second}) {
        const char* which = shot == &first ? "first paint" : "after printing";
        EXPECT_TRUE(HasInk(*shot, RECT{72, 145, 72 + field()->Width, 145 + field()->Height})) << which;
        // The band just under the field must hold no ink.
        EXPECT_FALSE(HasInk(*shot, RECT{72, 175, 200, 200})) << which;
        EXPECT_TRUE(IsRed(shot->pixel(14 + 2, 218 + 2))) << which;
        // The chart scales to about 620*480/660 = 450 by 340*480/660 = 247 pixels, so offset (445,
        // 245) lies inside it and x offset 455 lies past its right edge.
        EXPECT_TRUE(IsRed(shot->pixel(14 + 445, 218 + 245))) << which << ": 620 x 340 at 480 / 660";
        EXPECT_EQ(shot->pixel(14 + 455, 218 + 2), RGB(255, 255, 255)) << which;
        // Only the printed page gets a border; the preview's corner stays white.
        EXPECT_EQ(shot->pixel(1, 1), RGB(255, 255, 255)) << which << ": no page border";
    }
    EXPECT_EQ(fieldAfterRepaint.left, 72);
    EXPECT_EQ(fieldAfterRepaint.top, 145);
    // The field is as wide as eight W's in 12-pixel Arial.
    EXPECT_EQ(fieldAfterRepaint.right - fieldAfterRepaint.left, ArialTextWidth("WWWWWWWW", -12))
        << "the preview's Arial of 12 pixels character height";

    // The printed page, at the printer's size.
    EXPECT_EQ(printer.finished, 1);
    // begun still holds 1 after the second Print press, so the cancelled attempt produced no page.
    EXPECT_EQ(pagesAfterCancel, 1) << "Cancel prints nothing";
    int w = printer.width(), h = printer.height();
    // On paper the same page is scaled to the printer's size: x by w/660 and y by h/880.
    EXPECT_EQ(fieldAfterPrint.left, 100 * w / 660);
    EXPECT_EQ(fieldAfterPrint.top, 200 * h / 880);
    const testsupport::Dib& page = printer.page();
    // Pixel (0, 0) is black because of the border, where the preview's corner is white.
    EXPECT_EQ(page.pixel(0, 0), RGB(0, 0, 0)) << "the page border";
    EXPECT_EQ(page.pixel(w / 2, 3), RGB(255, 255, 255));
    EXPECT_TRUE(IsRed(page.pixel(20 * w / 660 + 3, 300 * h / 880 + 3)));
    EXPECT_TRUE(HasInk(page, RECT{fieldAfterPrint.left, fieldAfterPrint.top, fieldAfterPrint.right,
                                  fieldAfterPrint.bottom}));
}

TEST_F(ReportDialogs, PrintWithNoQueueChosenPrintsNothingAndReportsNothingMore)
{
    // The real print dialog, whatever queues the machine has: with none, the
    // platform's dialog says so itself (its notice is closed); with some, the
    // test chooses none of them (Cancel). Either way no page is printed and
    // nothing more is reported.
    DWORD needed = 0, count = 0;
    // With no buffer, EnumPrintersA only reports the bytes it would need; any nonzero amount means
    // at least one queue exists.
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed, &count);
    bool queues = needed > 0;
    DataSheetRPT* tool = ReportWithRedChart();
    ASSERT_NE(tool, nullptr);
    DialogDriver driver;
    driver.ExpectCaption("Report Preview").Press(PrintId).ExpectOpen().Press(CloseId);
    // OK closes the platform's no-printer notice; Cancel declines every queue.
    driver.ExpectCaption("Print").Press(queues ? IDCANCEL : IDOK);
    tool->PrintButton->RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
}

TEST_F(ReportDialogs, ProfileToolConfiguresPrintsAndSavesAReport)
{
    WriteLayout(300, 200, 400);
    std::string output;
    // The script's dialog ids match this file's: 1010 and 1005 are the lists, 1 is IDOK, 1024 is
    // PrintId, and 2 is IDCANCEL, which closes the preview.
    int code = RunProfileTool(dir_.path(), "report.txt",
                              "env 1\n"
                              "driver 40 Torvel.dll 0 \"Line chart\"\n"
                              "driver 80 Dravik.dll 0 \"Data sheet\"\n"
                              "driver 82 Quillon.dll 0 \"Data sheet report\"\n"
                              "chart Kiln 2 150 0 120\n"
                              "place 80 400 20\n"
                              "datafield Operator\n"
                              "place 82 500 20\n"
                              "dialog \"Capture Device List\" pick 1010 Kiln press 1\n"
                              "dialog \"Select Data Sheet\" pick 1005 \"Data Sheet\" press 1\n"
                              "reportconfig chart datasheet path report.rpx layoutbutton printbutton\n"
                              "reportprinter printed.bmp\n"
                              "dialog \"Report Preview\" press 1024\n"
                              "dialog \"Report Preview\" press 2\n"
                              "reportprint\n"
                              "save report.prf\n",
                              &output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("report: chart Kiln, data sheet Data Sheet, layout \"report.rpx\", buttons: layout placed, "
                          "print placed"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("report printed to printed.bmp"), std::string::npos) << output;

    // The printed page: the caption at its place on a page of the screen's size.
    std::vector<uint8_t> page = testsupport::ReadFileBytes(dir_.file("printed.bmp"));
    // 54 bytes are a BMP file header plus its info header; width and height are read from offsets
    // 18 and 22.
    ASSERT_GT(page.size(), 54u);
    int32_t w = 0, h = 0;
    std::memcpy(&w, &page[18], 4);
    std::memcpy(&h, &page[22], 4);
    EXPECT_EQ(BmpPixel(page, 0, 0), RGB(0, 0, 0));
    // A 40 x 20 box at page point (20, 200), scaled to the bitmap's size.
    EXPECT_TRUE(HasInk(page, RECT{20 * w / 660, 200 * h / 880, 20 * w / 660 + 40, 200 * h / 880 + 20}));

    // Saved with its links and buttons.
    ASSERT_EQ(LoadProfile(dir_.file("report.prf").c_str(), nullptr), 1);
    DataSheetRPT* report = nullptr;
    // The last report in the array is the one kept.
    for (APPTool* t : APToolArray)
        if (auto* r = dynamic_cast<DataSheetRPT*>(t)) report = r;
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->Chart, nullptr);
    // Object codes 40 and 80 are the chart and data-sheet driver numbers from the script.
    EXPECT_EQ(report->Chart->ObC, 40);
    ASSERT_NE(report->DataSheet, nullptr);
    EXPECT_EQ(report->DataSheet->ObC, 80);
    EXPECT_STREQ(report->LayoutPath, "report.rpx");
    ASSERT_NE(report->PrintButton, nullptr);
    EXPECT_NE(report->LayoutButton, nullptr);
    // The reloaded print button must still point its capture at the reloaded chart.
    EXPECT_EQ(report->PrintButton->CaptureTool, report->Chart);
}
