// The report layout editor on real windows: elements on the reduced page,
// the grid and the selection frame by pixels, selecting and dragging with
// mouse messages sent to the drawing area, and layout files saved and loaded
// through the editor's menu and the file dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datasheetrpt.h"
#include "dialogdriver.h"
#include "dslayout.h"
#include "dsxml.h"
#include "kavrun_process.h"
#include "layoutfixture.h"
#include "rptelements.h"
#include "testsupport.h"

namespace {

using namespace rpttest;
using testsupport::Boxes;
using testsupport::DialogDriver;

// Finds the editor's drawing area by its window class; a null result fails the ASSERT in Edit.
HWND CanvasOf(HWND editor) { return FindWindowExA(editor, nullptr, LayoutCanvas::ClassName, nullptr); }

// Coordinates pass through int16_t before packing, so a negative point keeps its sign in the
// 16-bit word: x = -30 becomes 0xFFE2, which the canvas must read back as -30, not as 65506.
void Mouse(HWND canvas, UINT message, WPARAM keys, int x, int y)
{
    SendMessageA(canvas, message, keys, MAKELPARAM(WORD(int16_t(x)), WORD(int16_t(y))));
}

// Adds to LayoutFixture an Edit helper that runs the caller's steps inside the real editor,
// between its opening and its Close command.
class LayoutEditor : public LayoutFixture {
protected:
    // Opens the editor, runs `steps` on it and its drawing area, closes it.
    void Edit(const std::function<void(HWND editor, HWND canvas)>& steps)
    {
        // Each call gets a fresh driver, so scripts from one Edit never match the windows of
        // another.
        DialogDriver driver;
        driver.ExpectCaption("Datasheet Layout")
            .Do([&](HWND editor) {
                HWND canvas = CanvasOf(editor);
                ASSERT_TRUE(canvas);
                // Painting computes each element's on-screen Rect, which the steps read; before
                // this paint the rects do not yet reflect the element positions.
                UpdateWindow(canvas);
                steps(editor, canvas);
            })
            .Do(Menu(CDslayout::CmdClose));
        // Blocks until the Close step ends the editor; AllOpened then fails if the editor never
        // appeared.
        RunLayoutEditor(window_, report_);
        EXPECT_TRUE(driver.AllOpened());
    }
};

TEST_F(LayoutEditor, ElementsMapToTheReducedPageAndFollowTheMouse)
{
    DSFieldElement* lot = Field("Lot", 330, 440, true);
    Edit([&](HWND, HWND canvas) {
        // The editor draws the 660 x 880 page at 480 x 640, so page (330, 440) lands at 330 * 480
        // / 660 = 240 and 440 * 640 / 880 = 320.
        EXPECT_EQ(RptOutWidth, 480);
        EXPECT_EQ(lot->Rect.left, 240);
        EXPECT_EQ(lot->Rect.top, 320);
        // A press exactly on the left or the top edge is no hit.
        for (POINT edge : {POINT{240, 325}, POINT{245, 320}}) {
            Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, edge.x, edge.y);
            Mouse(canvas, WM_LBUTTONUP, 0, edge.x, edge.y);
            EXPECT_FALSE(lot->Selected) << edge.x << "," << edge.y;
        }
        // Grabbed one pixel inside its corner: the outline snaps to the grid
        // while dragging, the drop is where the button goes up.
        Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, 241, 321);
        // Pressed at (241, 321), one pixel inside the corner (240, 320), so the grab offset is (1,
        // 1); the press alone must select the field.
        ASSERT_TRUE(lot->Selected);
        Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, 14, 26);
        EXPECT_EQ(lot->Rect.left, 10 - 1);
        EXPECT_EQ(lot->Rect.top, 30 - 1);
        Mouse(canvas, WM_LBUTTONUP, 0, 14, 26);
        // On release the rect is the drop point less the grab offset, (13, 25), with no snapping.
        EXPECT_EQ(lot->Rect.left, 13);
        EXPECT_EQ(lot->Rect.top, 25);
        // Canvas (100, 100) is page (137, 137): 137.5 cut.
        UpdateWindow(canvas);
        Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, lot->Rect.left + 1, lot->Rect.top + 1);
        // Released at (101, 101), the corner lands at canvas (100, 100).
        Mouse(canvas, WM_LBUTTONUP, 0, 101, 101);
        EXPECT_EQ(lot->X, 137);
        EXPECT_EQ(lot->Y, 137);
        // Past the left and top edges the point is negative, not huge: the
        // element stops at the edge.
        UpdateWindow(canvas);
        Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, lot->Rect.left + 1, lot->Rect.top + 1);
        Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, -30, -20);
        Mouse(canvas, WM_LBUTTONUP, 0, -30, -20);
        // The drop point less the grab offset is negative on both axes, and the position is
        // expected to clamp to page 0, 0.
        EXPECT_EQ(lot->X, 0);
        EXPECT_EQ(lot->Y, 0);
        // A button going up without a press on the canvas moves nothing.
        Mouse(canvas, WM_LBUTTONUP, 0, 300, 300);
        EXPECT_EQ(lot->X, 0);
    });
}

TEST_F(LayoutEditor, PlainPressGrabsTheFirstElementShiftPressSelectsAllUnderThePoint)
{
    DSFieldElement* first = Field("WWWWWW", 100, 100, true);
    DSFieldElement* second = Field("WWWWWW", 105, 105, true);
    DSFieldElement* hidden = Field("WWWWWW", 100, 100, false);
    Edit([&](HWND, HWND canvas) {
        // The long names make both fields wide enough to overlap; the ASSERT confirms the point is
        // inside the second field as well.
        int x = first->Rect.left + 12, y = first->Rect.top + 8;   // inside both shown fields
        ASSERT_TRUE(second->HitTest(x, y));
        // Both flags are set beforehand to see which ones the plain press leaves alone.
        second->Selected = 1;
        hidden->Selected = 1;
        Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Mouse(canvas, WM_LBUTTONUP, 0, x, y);
        // The plain press selects only the first hit element in chain order; flags of later
        // elements stay as they were.
        EXPECT_TRUE(first->Selected);
        EXPECT_TRUE(second->Selected) << "elements after the grabbed one keep their flags";

        // Cleared so that the Shift press must set it itself.
        second->Selected = 0;
        Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, x, y);
        EXPECT_TRUE(first->Selected);
        EXPECT_TRUE(second->Selected);
        EXPECT_FALSE(hidden->Selected) << "an element not in use is never hit";
        // A Shift press starts no drag.
        int firstX = first->X;
        // Moved 100 pixels with the button still held; the element's page position must not
        // change.
        Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, x + 100, y + 100);
        EXPECT_EQ(first->X, firstX);
        Mouse(canvas, WM_LBUTTONUP, 0, x, y);

        // An element not in use does not move, even when flagged.
        hidden->Selected = 1;
        Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        // Flagged again after the press, so it carries the flag when the button goes up 200 pixels
        // away.
        hidden->Selected = 1;
        Mouse(canvas, WM_LBUTTONUP, 0, x + 200, y + 200);
        EXPECT_EQ(hidden->X, 100);
        EXPECT_EQ(hidden->Y, 100);
    });
}

TEST_F(LayoutEditor, CanvasShowsTheGridAndFramesTheSelectedElement)
{
    DSFieldElement* lot = Field("Lot", 330, 440, true);
    auto grab = [](HWND canvas, testsupport::Dib& dib) {
        // Invalidating with erase forces a full repaint, so the copy shows the current Selected
        // flags and not an earlier drawing.
        InvalidateRect(canvas, nullptr, TRUE);
        UpdateWindow(canvas);
        HDC dc = GetDC(canvas);
        BitBlt(dib.dc(), 0, 0, dib.width(), dib.height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(canvas, dc);
        // Flushes queued GDI work so the DIB's memory holds the copied pixels before they are
        // read.
        GdiFlush();
    };
    Edit([&](HWND, HWND canvas) {
        testsupport::Dib dib(480, 400);
        grab(canvas, dib);
        const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), grey = RGB(0x80, 0x80, 0x80);
        // Grid dots are black at every multiple of 10 on both axes, and the points between them
        // are white.
        for (POINT dot : {POINT{0, 0}, POINT{10, 0}, POINT{0, 10}, POINT{10, 10}, POINT{470, 390}, POINT{120, 250}})
            EXPECT_EQ(dib.pixel(dot.x, dot.y), black) << dot.x << "," << dot.y;
        for (POINT gap : {POINT{5, 5}, POINT{11, 10}, POINT{10, 11}, POINT{1, 0}, POINT{465, 385}})
            EXPECT_EQ(dib.pixel(gap.x, gap.y), white) << gap.x << "," << gap.y;
        // 48 x 40 dots in the grabbed part, and the text of the field.
        RECT grid = {0, 0, 480, 300};
        // The grid rect stops at y = 300, above the field at y = 320, so its count holds only
        // dots: 48 columns (x 0 to 470) by 30 rows (y 0 to 290).
        EXPECT_EQ(dib.extent(black, grid).count, 48 * 30);
        // A box around the field's rect at (240, 320); the field's text alone puts black pixels in
        // it.
        RECT around = {230, 310, 300, 350};
        EXPECT_GT(dib.extent(black, around).count, 8) << "the field's text";
        EXPECT_EQ(dib.extent(grey, around).count, 0) << "no frame while not selected";

        lot->Selected = 1;
        grab(canvas, dib);
        testsupport::Dib::Extent frame = dib.extent(grey, around);
        EXPECT_GT(frame.count, 20);
        // The grey frame is expected within one pixel of the field's rect.
        EXPECT_LE(std::abs(frame.left - lot->Rect.left), 1);
        EXPECT_LE(std::abs(frame.top - lot->Rect.top), 1);
        EXPECT_GT(dib.extent(RGB(0xC0, 0xC0, 0xC0), around).count, 4) << "the silver right and bottom lines";
    });
}

// The layout of the save test, as the file holds it.
const char* const GoldenLayout =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
    "<?xml-stylesheet href=\"Heat Treat Info.xsl\"?>\r\n"
    "<Data-Sheet>\r\n"
    "<Data-Sheet-Title>Title</Data-Sheet-Title>\r\n"
    "<Data-Sheet-Field>\r\n"
    "<FieldName>Operator</FieldName>\r\n"
    "<XLOC>100</XLOC>\r\n"
    "<YLOC>200</YLOC>\r\n"
    "<TextJust>0</TextJust>\r\n"
    "<TextColor>65280</TextColor>\r\n"
    "<FontHeight>0</FontHeight>\r\n"
    "<FontWeight>0</FontWeight>\r\n"
    "<FontItalic>0</FontItalic>\r\n"
    "<InUse>1</InUse>\r\n"
    "<FontFace></FontFace>\r\n"
    "<SysData>Smith</SysData>\r\n"
    "<FieldCaption>\r\n"
    "<XLOC>20</XLOC>\r\n"
    "<YLOC>200</YLOC>\r\n"
    "<TextJust>0</TextJust>\r\n"
    "<TextColor>0</TextColor>\r\n"
    "<FontHeight>0</FontHeight>\r\n"
    "<FontWeight>0</FontWeight>\r\n"
    "<FontItalic>0</FontItalic>\r\n"
    "<FontFace></FontFace>\r\n"
    "<Value>Name:</Value>\r\n"
    "</FieldCaption>\r\n"
    "</Data-Sheet-Field>\r\n"
    "<Data-Sheet-Field>\r\n"
    "<FieldName>Batch</FieldName>\r\n"
    "<XLOC>0</XLOC>\r\n"
    "<YLOC>-5</YLOC>\r\n"
    "<TextJust>0</TextJust>\r\n"
    "<TextColor>0</TextColor>\r\n"
    "<FontHeight>0</FontHeight>\r\n"
    "<FontWeight>0</FontWeight>\r\n"
    "<FontItalic>0</FontItalic>\r\n"
    "<InUse>0</InUse>\r\n"
    "<FontFace></FontFace>\r\n"
    "<SysData>Batch</SysData>\r\n"
    "</Data-Sheet-Field>\r\n"
    "<ReportDataImage>\r\n"
    "<XLOC>30</XLOC>\r\n"
    "<YLOC>400</YLOC>\r\n"
    "<Value>chart.bmp</Value>\r\n"
    "</ReportDataImage>\r\n"
    "</Data-Sheet>\r\n";

TEST_F(LayoutEditor, SavedLayoutLoadsBackAndSavesTheSameBytes)
{
    // Colour 0x00FF00 appears in the golden file's TextColor as its decimal value, 65280.
    DSFieldElement* op = Field("Operator", 100, 200, true, "Smith");
    op->TextColor = 0x00FF00;
    op->Caption = new DSCaptionElement(window_, 20, 200, 80, 20, report_, "Name:");
    // Not in use and without test data: the golden file gives its SysData as the field name and
    // keeps the negative YLOC.
    Field("Batch", 0, -5, false);
    Field("", 50, 50, true);   // a field without a name writes nothing
    // chart.bmp is written in the test directory under the name the image element holds.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir_.file("chart.bmp"), BitmapFile(620, 340, 24, RGB(255, 0, 0))));
    auto* image = new DSImageElement(window_, 30, 400, 446, 248, report_, "chart.bmp");
    image->AttachTo(report_);

    std::string first = dir_.file("first.rpx"), second = dir_.file("second.rpx");
    DialogDriver driver;
    // Save, clear the elements, load back, save again: the second file equals the first only if
    // loading restored everything that saving wrote.
    driver.ExpectCaption("Datasheet Layout")
        .Do(Menu(CDslayout::CmdSave))
        .Do([&](HWND) { report_->ClearElements(); })
        .Do(Menu(CDslayout::CmdLoad))
        .Do(Menu(CDslayout::CmdSave))
        .Do(Menu(CDslayout::CmdClose));
    // The three file dialogs are answered in queue order: the first save, the load from that same
    // file, and the second save.
    testsupport::ChooseFile(driver, "Save As", first);
    testsupport::ChooseFile(driver, "Save As", first);
    testsupport::ChooseFile(driver, "Save As", second);
    RunLayoutEditor(window_, report_);
    ASSERT_TRUE(driver.AllOpened());

    // The golden text is compared byte for byte, CRLF line ends included.
    EXPECT_EQ(testsupport::ReadFileText(first), GoldenLayout);
    EXPECT_EQ(testsupport::ReadFileText(second), GoldenLayout) << "loaded and saved again";
    DSFieldElement* loaded = report_->FindField("Operator");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Text(), "Smith");
    ASSERT_TRUE(loaded->Caption);
    EXPECT_STREQ(loaded->Caption->CaptionText, "Name:");
    EXPECT_TRUE(loaded->Caption->InUse);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LayoutEditor, SaveAsksBeforeReplacingAndReportsWhatItCannotWrite)
{
    Field("Operator", 100, 200, true);
    std::string kept = dir_.file("kept.rpx");
    // A small existing file, so that saving to it asks the replace question.
    ASSERT_TRUE(testsupport::WriteFileBytes(kept, {'o', 'l', 'd'}));
    // A directory named like a layout file: the replace question can be answered Yes, yet the
    // write must still fail.
    CreateDirectoryA(dir_.file("folder.rpx").c_str(), nullptr);
    // Each case gives the path, the answer queued for the next message box, whether SaveTo must
    // report a write, and the start of the text expected in the last box.
    struct Case {
        std::string path;
        int answer;
        bool written;
        const char* box;
    } cases[] = {
        {kept, IDNO, false, "File already exists, Ok to replace"},
        {dir_.file("missing\\new.rpx"), IDOK, false, "Cannot write the layout file "},
        {dir_.file("folder.rpx"), IDYES, false, "Cannot write the layout file "},
        {kept, IDYES, true, "File already exists, Ok to replace"},
    };
    // The editor is constructed here rather than through RunLayoutEditor, so the script can call
    // SaveTo on the same object while its dialog is open.
    CDslayout editor(window_, report_);
    DialogDriver driver;
    driver.ExpectCaption("Datasheet Layout")
        .Do([&](HWND) {
            for (const Case& c : cases) {
                testsupport::ClearBoxes();
                // The answer is queued before each call, so whichever box SaveTo raises takes it.
                testsupport::QueueBoxAnswer(c.answer);
                EXPECT_EQ(editor.SaveTo(c.path), c.written) << c.path;
                ASSERT_FALSE(Boxes().empty()) << c.path;
                // Only the start of the text is compared, since the write-failure box goes on past
                // the given prefix.
                EXPECT_EQ(Boxes().back().text.substr(0, std::string(c.box).size()), c.box) << c.path;
            }
        })
        .Do(Menu(CDslayout::CmdClose));
    editor.DoModal(window_);
    // The No answer left the file alone and the last case replaced it, so it now holds exactly the
    // current layout's text.
    EXPECT_EQ(testsupport::ReadFileText(kept), LayoutText(report_));
}

TEST_F(LayoutEditor, PrintReportRendersThePageBitmapAndKeepsTheEditorScale)
{
    Field("Operator", 100, 200, true);
    Edit([&](HWND editor, HWND) {
        // Rendering uses the page scale, yet the editor's 480 x 640 scale must be back once the
        // command returns.
        SendMessageA(editor, WM_COMMAND, CDslayout::CmdRender, 0);
        EXPECT_EQ(RptOutWidth, 480);
        EXPECT_EQ(RptOutHeight, 640);
    });
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(page_);
    ASSERT_GT(bytes.size(), 54u);
    // Offsets 18 and 22 of the bitmap headers hold width and height: the page is rendered at 660 x
    // 880.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(&bytes[18]), 660);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(&bytes[22]), 880);
}

}  // namespace

namespace {

// The report's "Layout Report" button and the configuration dialog's "Setup
// Report Layout..." both open the editor for that report.
TEST_F(LayoutEditor, LayoutButtonAndConfigurationOpenTheEditor)
{
    enum { SetupLayoutId = 1024 };
    DSFieldElement* lot = Field("Lot", 330, 440, true);
    DialogDriver driver;
    // Each opening checks that painting set the rect, then empties it, so the second opening must
    // compute it afresh rather than pass on a stale value.
    auto drawn = [&](HWND editor) {
        UpdateWindow(CanvasOf(editor));
        EXPECT_EQ(lot->Rect.left, 240) << "drawn on the editor's page";
        lot->Rect = RECT{};
    };
    // Three windows in order: the editor from the button, the configuration dialog, and the editor
    // opened by its setup button, which must close before the configuration dialog is cancelled.
    driver.ExpectCaption("Datasheet Layout").Do(drawn).Do(Menu(CDslayout::CmdClose));
    driver.ExpectCaption("Data Sheet Report Configuration").Press(SetupLayoutId).Press(IDCANCEL);
    driver.ExpectCaption("Datasheet Layout").Do(drawn).Do(Menu(CDslayout::CmdClose));
    ReportButton button(report_, window_, 10, 10, 60, 30, "Layout Report", ReportButton::LayoutKind);
    // The layout button's command opens the first editor; DefineProperties then opens the
    // configuration dialog.
    button.RunCmd(window_, 0, 0, 0, 0, WM_LBUTTONDOWN);
    report_->DefineProperties(nullptr, report_, nullptr, window_);
    EXPECT_TRUE(driver.AllOpened());
}

// The profile tool opens the editor for the report placed last and answers
// its dialogs: an element file imported, the layout saved, the elements listed.
TEST_F(LayoutEditor, ProfileToolOpensTheEditorAndAnswersItsDialogs)
{
    std::string text = ElementFileText("Sheet", {"Operator", "Batch"});
    ASSERT_TRUE(testsupport::WriteFileBytes(dir_.file("sheet.elx"), std::vector<uint8_t>(text.begin(), text.end())));
    std::string output;
    // The script's lines are handled by the tool in order; its exit code must be 0, with its
    // output printed on failure.
    int code = RunProfileTool(dir_.path(), "layout.txt",
                              "driver 82 Quillon.dll 0 \"Data sheet report\"\n"
                              "place 82 300 20\n"
                              "dialog \"Datasheet Layout\" press 40001\n"
                              "dialog \"Data Sheet Elements\" press 40007\n"
                              "dialog \"Save As\" text 1148 sheet.elx press 1\n"
                              "dialog \"Data Sheet Elements\" press 1\n"
                              "dialog \"Datasheet Layout\" press 40005\n"
                              "dialog \"Save As\" text 1148 saved.rpx press 1\n"
                              "dialog \"Datasheet Layout\" press 40004\n"
                              "layouteditor\n",
                              &output);
    ASSERT_EQ(code, 0) << output;
    // The listing must hold a line for each imported field.
    EXPECT_NE(output.find("field \"Operator\" 0 0 0 \"Operator\""), std::string::npos) << output;
    EXPECT_NE(output.find("field \"Batch\" 0 0 0 \"Batch\""), std::string::npos) << output;
    std::string saved = testsupport::ReadFileText(dir_.file("saved.rpx"));
    EXPECT_NE(saved.find("<FieldName>Batch</FieldName>"), std::string::npos) << saved;
}

}  // namespace
