// The template dialog bases Dlg and Dlg1 on their real templates.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogdriver.h"
#include "dlg.h"
#include "testsupport.h"

using testsupport::DialogDriver;
using testsupport::Dib;

namespace {

// The test executable's module, which holds the test templates.
HINSTANCE Here() { return GetModuleHandleA(nullptr); }

// Reads at most 7 characters and converts them with atoi, so "-3" gives -3 and text without
// leading digits gives 0.
int ReadInt(HWND window, int id)
{
    char text[8] = {};
    GetDlgItemTextA(window, id, text, sizeof text);
    return std::atoi(text);
}

// The inner page, on Dlg1: edits a value of its own.
class AdvancedPage : public Dlg1 {
public:
    // Holds a reference to the caller's int, so that int must outlive the page.
    AdvancedPage(int& target) : Dlg1("IDD_TESTDLG1"), target_(target) {}
    // TRUE makes SetDlgItemInt write the value as signed.
    void InitDlg(HWND window) override { SetDlgItemInt(window, 1001, target_, TRUE); }
    bool DoOk(HWND window) override
    {
        // The base DoOk runs first; then field 1001 is written to the target, and the page always
        // accepts.
        Dlg1::DoOk(window);
        target_ = ReadInt(window, 1001);
        return true;
    }

private:
    int& target_;
};

// A set-up dialog on Dlg: shows a value, refuses a negative one, writes it back
// on OK. "More..." (1003) opens a nested dialog: an AdvancedPage on Dlg1, or
// another ValueDialog on Dlg.
class ValueDialog : public Dlg {
public:
    enum class Nested { Page, SameBase };

    // With innerTarget null, pressing 1003 opens no nested dialog.
    ValueDialog(int& target, Nested nested = Nested::Page, int* innerTarget = nullptr)
        : Dlg("IDD_TESTDLG"), target_(target), nested_(nested), innerTarget_(innerTarget)
    {
    }

    std::vector<unsigned> commands;   // ids of clicks (notification 0), in order
    // lParam of each left-button click: the click position packed by MAKELPARAM.
    std::vector<LPARAM> clicks;
    // Stays -1 unless a nested dialog ran; otherwise holds that dialog's ShowDialog result.
    int innerResult = -1;

    void InitDlg(HWND window) override { SetDlgItemInt(window, 1000, target_, TRUE); }
    bool DoControls(HWND window, WPARAM command) override
    {
        // Only notification code 0 (a button click) is recorded, so other notifications do not
        // crowd the list.
        if (HIWORD(command) == 0) commands.push_back(LOWORD(command));
        // The nested dialog runs modally inside the outer DoControls, before the base handler sees
        // the 1003 command.
        if (LOWORD(command) == 1003 && innerTarget_) {
            if (nested_ == Nested::Page) {
                AdvancedPage page(*innerTarget_);
                innerResult = page.ShowDialog(GetModuleHandleA(nullptr), window);
            } else {
                ValueDialog inner(*innerTarget_);
                innerResult = inner.ShowDialog(GetModuleHandleA(nullptr), window);
            }
        }
        // Every command, OK and Cancel included, ends in the base handler, which decides whether
        // the dialog closes.
        return Dlg::DoControls(window, command);
    }
    bool DoOk(HWND window) override
    {
        // A negative value makes DoOk return false, which keeps the dialog open; only a value of 0
        // or more is written to the target.
        Dlg::DoOk(window);
        int value = ReadInt(window, 1000);
        if (value < 0) return false;   // invalid: stay open
        target_ = value;
        return true;
    }
    // Returning true marks the click as handled; the fnDlgProc test expects TRUE for
    // WM_LBUTTONDOWN.
    bool OnLButton(HWND window, LPARAM position) override
    {
        clicks.push_back(position);
        return true;
    }

private:
    int& target_;
    Nested nested_;
    int* innerTarget_;
};

// The ways a dialog can be closed, one per test instance.
enum class Closer { Ok, Cancel, Escape, CloseBox, ApplyThenCancel };

struct CloseCase {
    const char* name;
    Closer closer;
    int expected;
};

class DlgClose : public testing::TestWithParam<CloseCase> {};

TEST_P(DlgClose, ReturnsOneAfterOkAndZeroOtherwise)
{
    const CloseCase& c = GetParam();
    int value = 12;
    DialogDriver driver;
    // Type enters "34" in field 1000 before the chosen closer runs.
    auto& script = driver.ExpectTemplate(Here(), "IDD_TESTDLG").Type(1000, "34");
    switch (c.closer) {
    case Closer::Ok: script.Press(IDOK); break;
    case Closer::Cancel: script.Press(IDCANCEL); break;
    case Closer::Escape: script.PressEscape(); break;
    case Closer::CloseBox: script.CloseBox(); break;
    // 1004 does not close the dialog; the Cancel that follows still gives 0 and leaves the value
    // untouched.
    case Closer::ApplyThenCancel: script.Press(1004).Press(IDCANCEL); break;
    }
    ValueDialog dialog(value);
    EXPECT_EQ(c.expected, dialog.ShowDialog(Here(), nullptr));
    EXPECT_EQ(c.expected ? 34 : 12, value);
    // pseudoThis is a static that is expected to point at the last Dlg shown, even after it has
    // closed.
    EXPECT_EQ(&dialog, Dlg::pseudoThis);
    // Every command passes through DoControls, OK and Cancel included.
    ASSERT_FALSE(dialog.commands.empty());
    // Escape and the close box reach DoControls as IDCANCEL, so the last command is IDCANCEL for
    // every path except OK.
    EXPECT_EQ(unsigned(c.expected ? IDOK : IDCANCEL), dialog.commands.back());
}

INSTANTIATE_TEST_SUITE_P(Closers, DlgClose,
                         testing::Values(CloseCase{"Ok", Closer::Ok, 1}, CloseCase{"Cancel", Closer::Cancel, 0},
                                         CloseCase{"Escape", Closer::Escape, 0},
                                         CloseCase{"CloseBox", Closer::CloseBox, 0},
                                         CloseCase{"ApplyThenCancel", Closer::ApplyThenCancel, 0}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Dlg1 with no overrides returns 1 for OK and 0 for Cancel. It keeps its own pseudoThis, separate
// from Dlg's.
TEST(DlgBase, BaseHandlersGiveOneForOkAndZeroForCancel)
{
    for (int button : {IDOK, IDCANCEL}) {
        DialogDriver driver;
        driver.ExpectCaption("Advanced Setup").Press(button);
        Dlg1 plain("IDD_TESTDLG1");
        EXPECT_EQ(button == IDOK ? 1 : 0, plain.ShowDialog(Here(), nullptr));
        EXPECT_EQ(&plain, Dlg1::pseudoThis);
    }
}

// The Do step runs after the refused OK and before ShowDialog returns, so returned is still false
// there; stillOpen therefore proves the dialog stayed on screen.
TEST(DlgBase, RefusedOkKeepsTheDialogOpen)
{
    int value = 5;
    bool returned = false;
    bool stillOpen = false;
    DialogDriver driver;
    driver.ExpectTemplate(Here(), "IDD_TESTDLG")
        .Type(1000, "-3")
        .Press(IDOK)
        .ExpectOpen()
        .Do([&](HWND dialog) { stillOpen = IsWindowVisible(dialog) && !returned; })
        .Type(1000, "8")
        .Press(IDOK);
    ValueDialog dialog(value);
    int result = dialog.ShowDialog(Here(), nullptr);
    returned = true;
    EXPECT_EQ(1, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(8, value);
}

// fnDlgProc is called directly. The 1004 click is reported as not handled (FALSE), the button-down
// as handled (TRUE) through OnLButton, and an unknown message as FALSE.
TEST(DlgBase, OtherCommandsAreReportedAsNotHandled)
{
    int value = 1;
    INT_PTR apply = -1, click = -1, unknown = -1;
    DialogDriver driver;
    driver.ExpectTemplate(Here(), "IDD_TESTDLG")
        .Do([&](HWND dialog) {
            apply = Dlg::fnDlgProc(dialog, WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1004)));
            click = Dlg::fnDlgProc(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
            unknown = Dlg::fnDlgProc(dialog, WM_USER + 7, 0, 0);
        })
        .Press(IDCANCEL);
    ValueDialog dialog(value);
    EXPECT_EQ(0, dialog.ShowDialog(Here(), nullptr));
    EXPECT_EQ(FALSE, apply);
    EXPECT_EQ(TRUE, click);
    EXPECT_EQ(FALSE, unknown);
    // The direct 1004 call still reaches DoControls, so it is recorded before the closing
    // IDCANCEL.
    EXPECT_THAT(dialog.commands, testing::ElementsAre(1004u, unsigned(IDCANCEL)));
    EXPECT_THAT(dialog.clicks, testing::ElementsAre(MAKELPARAM(15, 25)));
}

// A template that cannot be found makes ShowDialog return 0, as Cancel does. It shows one "Error"
// box owned by the parent, whose text starts " Dialog Creation Error " followed by a nonzero
// number.
TEST(DlgBase, MissingTemplateShowsTheCreationErrorAndActsAsCancel)
{
    testsupport::ClearBoxes();
    HWND parent = testsupport::MakeTestWindow();
    int value = 3;
    ValueDialog dialog(value);
    // The name is replaced after construction, so ShowDialog looks up a template that does not
    // exist.
    CopyText(dialog.TemplateName, "IDD_NOSUCH");
    EXPECT_EQ(0, dialog.ShowDialog(Here(), parent));
    ASSERT_EQ(1u, testsupport::Boxes().size());
    const auto& box = testsupport::Boxes()[0];
    EXPECT_EQ("Error", box.caption);
    EXPECT_EQ(parent, box.owner);
    unsigned error = 0;
    // sscanf extracts the number after the prefix; find == 0 then checks that the text begins with
    // the prefix, leading space included.
    EXPECT_EQ(1, std::sscanf(box.text.c_str(), " Dialog Creation Error %u", &error)) << box.text;
    EXPECT_EQ(0, box.text.find(" Dialog Creation Error ")) << box.text;
    EXPECT_NE(0u, error);
    EXPECT_EQ(3, value);
    DestroyWindow(parent);
}

// A 36-character name keeps only its first 29 characters ("...Z012"), and a copied object keeps
// the same name.
TEST(DlgBase, TemplateNameIsCutToTwentyNineCharacters)
{
    Dlg dialog("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ012", dialog.TemplateName);
    Dlg copy = dialog;
    EXPECT_STREQ(dialog.TemplateName, copy.TemplateName);
}

// Pressing 1003 runs the whole inner page before the outer script goes on. The inner page returns
// 1 and writes 5, then the outer dialog takes 9 and closes with 1.
TEST(DlgBase, Dlg1InsideDlgReturnsItsOwnResultAndTheOuterGoesOn)
{
    int outer = 1, inner = 2;
    int innerSeenByOuter = -1;
    DialogDriver driver;
    // This Do step runs after the nested page has closed, so it sees the 5 the page wrote.
    driver.ExpectCaption("Value Setup").Press(1003).Do([&](HWND) { innerSeenByOuter = inner; }).Type(1000, "9").Press(IDOK);
    driver.ExpectCaption("Advanced Setup").Type(1001, "5").Press(IDOK);
    ValueDialog dialog(outer, ValueDialog::Nested::Page, &inner);
    EXPECT_EQ(1, dialog.ShowDialog(Here(), nullptr));
    EXPECT_EQ(1, dialog.innerResult);
    EXPECT_EQ(5, innerSeenByOuter);
    EXPECT_EQ(9, outer);
    EXPECT_EQ(5, inner);
    // Dlg::pseudoThis still points at the outer dialog, because the inner page is a Dlg1 and uses
    // that class's own static.
    EXPECT_EQ(&dialog, Dlg::pseudoThis);
    EXPECT_THAT(dialog.commands, testing::ElementsAre(1003u, unsigned(IDOK)));
}

// A ValueDialog opened inside another ValueDialog must not take over the outer one's messages. The
// inner Cancel returns 0 and keeps inner at 2, and the outer dialog records only its own two
// commands.
TEST(DlgBase, DialogOfTheSameBaseInsideKeepsEachObjectsMessages)
{
    int outer = 1, inner = 2;
    DialogDriver driver;
    driver.ExpectTemplate(Here(), "IDD_TESTDLG").Press(1003).Type(1000, "9").Press(IDOK);
    // Both scripts name the same template. As the results show, the first queued drives the outer
    // dialog and the second drives the inner one.
    driver.ExpectTemplate(Here(), "IDD_TESTDLG").Type(1000, "5").Press(IDCANCEL);
    ValueDialog dialog(outer, ValueDialog::Nested::SameBase, &inner);
    EXPECT_EQ(1, dialog.ShowDialog(Here(), nullptr));
    EXPECT_EQ(0, dialog.innerResult);
    EXPECT_EQ(9, outer);
    EXPECT_EQ(2, inner);
    EXPECT_THAT(dialog.commands, testing::ElementsAre(1003u, unsigned(IDOK)));
}

// Custom draw through the notification answer (DWLP_MSGRESULT): row 1 of the
// list view is drawn grey on silver, as the driver dialog draws loaded rows.
class RowsDialog : public Dlg {
public:
    // "#104" names the numeric template 104 through the string form.
    RowsDialog() : Dlg("#104") {}
    void InitDlg(HWND window) override
    {
        // One 200-pixel column and three rows, "driver 0" to "driver 2".
        HWND list = GetDlgItem(window, 1006);
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 200;
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 3; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "driver %d", i);
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    // Answers go back through SetNotifyResult rather than the return value, which is always true.
    bool OnNotify(HWND window, UINT, WPARAM, LPARAM second) override
    {
        auto* header = reinterpret_cast<NMHDR*>(second);
        if (header->idFrom != 1006 || header->code != NM_CUSTOMDRAW) return true;
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(second);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            // Asks the list for the per-item stage; without this answer no CDDS_ITEMPREPAINT
            // arrives and no silver is drawn.
            SetNotifyResult(window, CDRF_NOTIFYITEMDRAW);
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            if (draw->nmcd.dwItemSpec == 1) {
                draw->clrText = 0x808080;
                draw->clrTextBk = 0xC0C0C0;
            }
            // Tells the list to use the changed colours for this item.
            SetNotifyResult(window, CDRF_NEWFONT);
        }
        return true;
    }
};

// The list is printed into a white bitmap and the silver pixels are counted; a positive count
// shows the item stage ran. Selecting row 2 afterwards checks that no earlier answer was still in
// place to refuse the change.
TEST(DlgBase, NotificationAnswersGoThroughTheDialogResult)
{
    int silver = -1;
    bool selected = false;
    DialogDriver driver;
    driver.ExpectCaption("Draw Test")
        .Do([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, 1006);
            RECT r;
            GetClientRect(list, &r);
            Dib dib(r.right, r.bottom, RGB(255, 255, 255));
            SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT | PRF_ERASEBKGND);
            silver = dib.count(0xC0C0C0);
        })
        .Select(1006, "driver 2")
        .Do([&](HWND dialog) {
            selected = SendDlgItemMessageA(dialog, 1006, LVM_GETITEMSTATE, 2, LVIS_SELECTED) != 0;
        })
        .Press(IDOK);
    RowsDialog dialog;
    EXPECT_EQ(1, dialog.ShowDialog(Here(), nullptr));
    EXPECT_GT(silver, 0) << "the item stage was never asked for";
    EXPECT_TRUE(selected) << "a stale answer refused the selection change";
}

// Paint handling: the base OnPaint and an override that forgets to paint both
// leave the dialog valid, so it keeps working (WM_PAINT does not repeat).
class LazyPaint : public Dlg1 {
public:
    LazyPaint() : Dlg1("IDD_TESTDLG1") {}
    int paints = 0;
    // Counts each paint but draws nothing.
    void OnPaint(HWND) override { ++paints; }
};

// InvalidateRect followed by UpdateWindow sends WM_PAINT at once. GetUpdateRect returning false
// afterwards means the region was validated, for the base handler and for the override that draws
// nothing.
TEST(DlgBase, PaintingLeavesTheDialogValid)
{
    bool baseValid = false, lazyValid = false;
    {
        DialogDriver driver;
        driver.ExpectCaption("Advanced Setup")
            .Do([&](HWND dialog) {
                InvalidateRect(dialog, nullptr, TRUE);
                UpdateWindow(dialog);
                baseValid = !GetUpdateRect(dialog, nullptr, FALSE);
            })
            .Press(IDOK);
        Dlg1 plain("IDD_TESTDLG1");
        EXPECT_EQ(1, plain.ShowDialog(Here(), nullptr));
    }
    DialogDriver driver;
    driver.ExpectCaption("Advanced Setup")
        .Do([&](HWND dialog) {
            InvalidateRect(dialog, nullptr, TRUE);
            UpdateWindow(dialog);
            lazyValid = !GetUpdateRect(dialog, nullptr, FALSE);
        })
        .Press(IDOK);
    LazyPaint lazy;
    EXPECT_EQ(1, lazy.ShowDialog(Here(), nullptr));
    EXPECT_TRUE(baseValid);
    EXPECT_TRUE(lazyValid);
    EXPECT_GT(lazy.paints, 0);
}

}  // namespace
