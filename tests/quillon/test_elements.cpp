// The elements dialog, opened from the layout editor's menu and driven
// through its real template: the two field lists, captions and test data
// through the input dialog, element files imported through the file dialog,
// and test charts read (and checked) from real bitmap files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datasheetrpt.h"
#include "dialogdriver.h"
#include "dslayout.h"
#include "dsxml.h"
#include "elementsdlg.h"
#include "layoutfixture.h"
#include "rptelements.h"
#include "testsupport.h"

namespace {

using namespace rpttest;
using testsupport::Boxes;
using testsupport::DialogDriver;

// Collects the text of every entry in list box `id`, top to bottom, so a test can compare a whole
// list at once; the expected vectors below are in alphabetical order, the order the tests expect
// the dialog to keep.
std::vector<std::string> Lines(HWND dialog, int id)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, id);
    // The count is read once, before the loop, so the list must not change while it is read; each
    // entry is copied into a 128-byte buffer.
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[128] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        lines.push_back(text);
    }
    return lines;
}

// Returns a control's current text, at most 255 characters, since GetDlgItemTextA cuts longer text
// to fit the buffer.
std::string TextOf(HWND dialog, int id)
{
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

using Strings = std::vector<std::string>;

// Adds to LayoutFixture a DialogDriver whose scripts are matched by caption to windows as they
// open. A test queues its steps through Open(), queues any further dialogs, then calls Run(),
// which runs the editor and checks that every expected window appeared.
class ElementsDialog : public LayoutFixture {
protected:
    // Expects the layout editor and its elements dialog (opened from the
    // menu); returns the elements dialog's script, which closes it with OK
    // once the caller's steps are added and Run() is called.
    DialogDriver::Script& Open()
    {
        // The editor's script is queued first because the editor opens first; its first step opens
        // the elements dialog from the menu, and only after that dialog closes does the second
        // step close the editor.
        driver_.ExpectCaption("Datasheet Layout").Do(Menu(CDslayout::CmdElements)).Do(Menu(CDslayout::CmdClose));
        return driver_.ExpectCaption("Data Sheet Elements");
    }
    void Run(DialogDriver::Script& elements)
    {
        // OK goes last in the script, after every step the caller added, so those steps run while
        // the dialog is still open.
        elements.Press(IDOK);
        // Blocks until the editor is closed; the queued scripts drive every window in the
        // meantime.
        RunLayoutEditor(window_, report_);
        EXPECT_TRUE(driver_.AllOpened());
    }
    // Walks the report's chain from its head, so images come back in chain order; the chart test
    // relies on that order when it picks images[0] and images[2].
    std::vector<DSImageElement*> Images() const
    {
        std::vector<DSImageElement*> images;
        for (DSElement* e = report_->Chain; e; e = e->Next)
            if (e->ElementKind == DSElement::ImageKind) images.push_back(static_cast<DSImageElement*>(e));
        return images;
    }

    DialogDriver driver_;
};

TEST_F(ElementsDialog, FieldsMoveBetweenTheListsAndOnAndOffTheReport)
{
    Field("Gamma", 0, 0, false);
    DSFieldElement* beta = Field("Beta", 0, 0, true);
    DSFieldElement* alpha = Field("Alpha", 0, 0, false);
    // A wrong count is planted before the dialog opens; the first step expects the dialog to have
    // recounted it as 3, one for each field in the chain.
    report_->ElementCount = 7;
    DialogDriver::Script& s = Open();
    s.Do([&](HWND d) {
        EXPECT_EQ(Lines(d, CDialog2::RecordListId), (Strings{"Alpha", "Gamma"}));
        EXPECT_EQ(Lines(d, CDialog2::ReportListId), (Strings{"Beta"}));
        EXPECT_EQ(report_->ElementCount, 3);
    });
    // Pressing "put on" with nothing chosen in the record list must leave both lists unchanged.
    s.Press(CDialog2::PutOnId).Do([&](HWND d) {
        EXPECT_EQ(Lines(d, CDialog2::ReportListId), (Strings{"Beta"})) << "nothing chosen, nothing moves";
    });
    s.Select(CDialog2::RecordListId, "Alpha").Press(CDialog2::PutOnId).Do([&](HWND d) {
        EXPECT_EQ(Lines(d, CDialog2::RecordListId), (Strings{"Gamma"}));
        EXPECT_EQ(Lines(d, CDialog2::ReportListId), (Strings{"Alpha", "Beta"}));
        EXPECT_TRUE(alpha->InUse);
    });
    // Choosing a field in the report list fills the name, test data and caption boxes from that
    // field.
    s.Select(CDialog2::ReportListId, "Beta").Do([&](HWND d) {
        EXPECT_EQ(TextOf(d, CDialog2::ElementNameId), "Beta");
        EXPECT_EQ(TextOf(d, CDialog2::TestDataId), "Beta") << "a field without test data shows its name";
        EXPECT_EQ(TextOf(d, CDialog2::CaptionId), "");
    });
    // Taking Alpha off puts it back in the record list at its sorted place and clears its InUse
    // flag.
    s.Select(CDialog2::ReportListId, "Alpha").Press(CDialog2::TakeOffId).Do([&](HWND d) {
        EXPECT_EQ(Lines(d, CDialog2::RecordListId), (Strings{"Alpha", "Gamma"}));
        EXPECT_EQ(Lines(d, CDialog2::ReportListId), (Strings{"Beta"}));
        EXPECT_FALSE(alpha->InUse);
    });
    Run(s);
    // Checked after OK: the field that was never moved stays in use.
    EXPECT_TRUE(beta->InUse);
}

TEST_F(ElementsDialog, CaptionsAndTestDataComeFromTheInputDialog)
{
    DSFieldElement* lot = Field("Lot", 100, 100, true);
    DialogDriver::Script& s = Open();
    // The three input dialogs queued below answer the first caption, the second caption and the
    // test-data command in that order; deleting test data opens no dialog.
    s.Select(CDialog2::ReportListId, "Lot")
        .Do(Menu(CDialog2::CmdAddCaption))
        .Do([&](HWND d) {
            EXPECT_EQ(TextOf(d, CDialog2::CaptionId), "Lot:");
            ASSERT_TRUE(lot->Caption);
            EXPECT_STREQ(lot->Caption->CaptionText, "Lot:");
            EXPECT_TRUE(lot->Caption->InUse) << "shown as its field is";
        })
        .Do(Menu(CDialog2::CmdAddCaption))   // answered with Cancel
        .Do([&](HWND d) {
            EXPECT_EQ(TextOf(d, CDialog2::CaptionId), "");
            ASSERT_TRUE(lot->Caption);
            EXPECT_STREQ(lot->Caption->CaptionText, "");
            // Counts captions across every element in DSElementList; exactly one means the second
            // caption replaced the first object rather than being added beside it.
            long captions = std::count_if(DSElementList.begin(), DSElementList.end(),
                                          [](DSElement* e) { return e->ElementKind == DSElement::CaptionKind; });
            EXPECT_EQ(captions, 1) << "the replaced caption is gone from the page";
        })
        .Do(Menu(CDialog2::CmdAddTestData))
        .Do([&](HWND d) {
            EXPECT_EQ(TextOf(d, CDialog2::TestDataId), "42.5");
            EXPECT_EQ(lot->Text(), "42.5");
        })
        .Do(Menu(CDialog2::CmdDeleteTestData))
        .Do([&](HWND d) {
            EXPECT_EQ(TextOf(d, CDialog2::TestDataId), "");
            EXPECT_EQ(lot->Text(), "");
        });
    driver_.ExpectCaption("Input Parameter").Type(1004, "Lot:").Press(IDOK);
    // Text is typed, then Cancel is pressed; the step after it expects an empty caption, neither
    // the typed text nor "Lot:".
    driver_.ExpectCaption("Input Parameter").Type(1004, "typed, then cancelled").Press(IDCANCEL);
    driver_.ExpectCaption("Input Parameter").Type(1004, "42.5").Press(IDOK);
    Run(s);
}

TEST_F(ElementsDialog, ImportReplacesEveryElementAndACancelledChoiceChangesNothing)
{
    // The old field, its caption and an image are all on the report before the import, so the test
    // can show that the import removes every kind of element.
    DSFieldElement* old = Field("Old", 10, 10, true, "data");
    old->Caption = new DSCaptionElement(window_, 0, 10, 80, 20, report_, "Old:");
    (new DSImageElement(window_, 30, 400, 446, 248, report_, "chart.bmp"))->AttachTo(report_);
    std::string sheet = dir_.file("sheet.elx");
    // The names are written unsorted, so the sorted record list can be told apart from the chain,
    // which keeps file order.
    std::string text = ElementFileText("Sheet", {"Delta", "Alpha", "Gamma", "Beta"});
    ASSERT_TRUE(testsupport::WriteFileBytes(sheet, std::vector<uint8_t>(text.begin(), text.end())));

    std::vector<DSElement*> imported;
    DialogDriver::Script& s = Open();
    s.Do(Menu(CDialog2::CmdImport))
        .Do([&](HWND d) {
            EXPECT_EQ(Lines(d, CDialog2::RecordListId), (Strings{"Alpha", "Beta", "Delta", "Gamma"}));
            EXPECT_TRUE(Lines(d, CDialog2::ReportListId).empty());
            // Pointers are kept so the cancelled second import can be checked by identity: the
            // very same elements, not merely the same names.
            for (DSElement* e = report_->Chain; e; e = e->Next) imported.push_back(e);
        })
        .Do(Menu(CDialog2::CmdImport))   // cancelled
        .Do([&](HWND d) {
            std::vector<DSElement*> now;
            for (DSElement* e = report_->Chain; e; e = e->Next) now.push_back(e);
            EXPECT_EQ(now, imported);
            EXPECT_EQ(Lines(d, CDialog2::RecordListId).size(), 4u);
        });
    // The first file dialog is answered with the sheet path and the second is cancelled, matching
    // the two import commands in order.
    testsupport::ChooseFile(driver_, "Save As", sheet);
    driver_.ExpectCaption("Save As").Press(IDCANCEL);
    Run(s);

    ASSERT_EQ(imported.size(), 4u);
    EXPECT_EQ(DSElementList.size(), 4u) << "the old field, its caption and the image are gone";
    EXPECT_TRUE(Images().empty());
    // The chain's first element is Delta, first in the file, although the record list shows it
    // third.
    auto* first = static_cast<DSFieldElement*>(imported[0]);
    EXPECT_STREQ(first->FieldName, "Delta");
    EXPECT_FALSE(first->InUse);
    EXPECT_EQ(first->X, 0);
    EXPECT_EQ(report_->ElementCount, 4);
}

TEST_F(ElementsDialog, TestChartsAreReadWhenWholeAndRefusedOtherwise)
{
    // Returns the path it wrote; writing the same name twice overwrites the file with identical
    // bytes, giving two cases for one file.
    auto write = [this](const char* name, std::vector<uint8_t> bytes) {
        EXPECT_TRUE(testsupport::WriteFileBytes(dir_.file(name), bytes));
        return dir_.file(name);
    };
    std::vector<uint8_t> cut = BitmapFile(40, 20, 24, RGB(255, 0, 0));
    // Halving the file keeps the headers but cuts the pixel data short.
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> zero = BitmapFile(40, 20, 24, RGB(255, 0, 0));
    // Offset 2 is the file-size field of the bitmap file header, set to zero here.
    Put32(zero, 2, 0);
    std::vector<uint8_t> colours = BitmapFile(8, 8, 8, RGB(0, 0, 255));
    // Offset 46 is the information header's colour count, set far beyond the 256 colours that 8
    // bits can index.
    Put32(colours, 46, 5000);
    std::vector<uint8_t> table = BitmapFile(8, 8, 8, RGB(0, 0, 255));
    Put32(table, 10, 54 + 16);   // pixel data inside the 256-entry table it claims
    struct Case {
        std::string path;
        bool read;
    } cases[] = {
        {write("chart24.bmp", BitmapFile(620, 340, 24, RGB(255, 0, 0))), true},
        {write("chart24.bmp", BitmapFile(620, 340, 24, RGB(255, 0, 0))), true},
        {write("chart8.bmp", BitmapFile(64, 32, 8, RGB(0, 0, 255))), true},
        {write("cut.bmp", cut), false},
        {write("zero.bmp", zero), false},
        {write("colours.bmp", colours), false},
        {write("table.bmp", table), false},
    };
    DialogDriver::Script& s = Open();
    for (const Case& c : cases) {
        // The check runs after the file dialog has been answered, so the location box is expected
        // to show the chosen path even for a file that is then refused.
        s.Press(CDialog2::ChartButtonId).Do([&c](HWND d) { EXPECT_EQ(TextOf(d, CDialog2::ChartLocationId), c.path); });
        testsupport::ChooseFile(driver_, "Open", c.path);
    }
    Run(s);

    std::vector<DSImageElement*> images = Images();
    ASSERT_EQ(images.size(), 3u) << "the same chart twice gives two images; bad ones none";
    for (DSImageElement* image : images) {
        EXPECT_TRUE(image->InUse);
        EXPECT_EQ(image->X, 100);
        EXPECT_EQ(image->Y, 100);
    }
    // images[0] is the first 24-bit chart and images[2] the 8-bit one, since the two 24-bit charts
    // come first in chain order.
    EXPECT_EQ(images[0]->Picture.BitCount, 24);
    EXPECT_EQ(images[0]->Picture.Info.size(), 40u) << "no colour table at 24 bits";
    EXPECT_EQ(images[2]->Picture.BitCount, 8);
    // The 8-bit picture keeps the 40-byte information header plus 256 four-byte table entries: 40
    // + 1024 = 1064 bytes.
    EXPECT_EQ(images[2]->Picture.Info.size(), 40u + 256 * 4);
    EXPECT_EQ(images[2]->Picture.Width, 64);
    // Each of the four refused files is expected to raise one recorded message box with this text.
    long refused = std::count_if(Boxes().begin(), Boxes().end(),
                                 [](const testsupport::RecordedBox& b) { return b.text == "Size Error in bitmap"; });
    EXPECT_EQ(refused, 4);
}

}  // namespace
