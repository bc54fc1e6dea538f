// The dialog layer: modal dialogs from numbered and named templates, their
// handlers, resizing and bitmap buttons, driven through the real templates.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "dialogdriver.h"
#include "dlg/bitmapbutton.h"
#include "dlg/dialog.h"
#include "testsupport.h"
#include "win/scoped.h"

using testsupport::DialogDriver;
using testsupport::Dib;

namespace {

// The test executable's module, which holds the numbered and named templates.
HINSTANCE Here() { return GetModuleHandleA(nullptr); }

// Defaults "pump", false and "Alpha". These are the values the dialog shows at start and the
// values every closer other than OK must leave unchanged.
struct Settings {
    std::string name = "pump";
    bool flag = false;
    std::string choice = "Alpha";
};

// A set-up dialog on template 101: works on copies, writes back after OK.
class SettingsDialog : public dlg::Dialog {
public:
    // Uses numbered template 101.
    explicit SettingsDialog(Settings& target) : Dialog(101), target_(target) {}

    std::vector<std::pair<int, int>> commands;   // (id, code) of other commands
    // How many times button 1004 was pressed.
    int applies = 0;

protected:
    // Fills edit 1000 and check box 1001 from the target. It puts the same three entries into
    // combo 1002 and list 1003, then selects the target's choice in the combo.
    bool OnInit() override
    {
        SetText(1000, target_.name);
        SetCheck(1001, target_.flag);
        for (const char* entry : {"Alpha", "Beta", "Gamma"}) {
            SendDlgItemMessageA(hwnd(), 1002, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            SendDlgItemMessageA(hwnd(), 1003, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
        // A start index of -1 makes CB_SELECTSTRING search the whole combo list.
        SendDlgItemMessageA(hwnd(), 1002, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(target_.choice.c_str()));
        return true;
    }
    // On OK the controls are copied to the target before the base handler ends the dialog, so only
    // OK writes back.
    bool OnCommand(int id, int code, HWND control) override
    {
        if (id == IDOK) {
            // Text(id, n) reads at most n characters; the named-template test shows "abcdefgh"
            // read with 5 as "abcde".
            target_.name = Text(1000, 31);
            target_.flag = Checked(1001);
            target_.choice = Text(1002, 19);
        } else if (id == 1004) {
            ++applies;
        } else if (id != IDCANCEL) {
            commands.push_back({id, code});
        }
        // The base handler decides whether the dialog ends: OK and Cancel end it with their own
        // id, and 1004 and selection changes leave it open.
        return Dialog::OnCommand(id, code, control);
    }

private:
    Settings& target_;
};

enum class Closer { Ok, Cancel, Escape, CloseBox };

struct CloseCase {
    const char* name;
    Closer closer;
    int expected;
    bool writesBack;
};

class LayerClose : public testing::TestWithParam<CloseCase> {};

// DoModal returns the closing id. Escape and the close box end with IDCANCEL, like Cancel, and
// only OK changes the settings.
TEST_P(LayerClose, EndsWithTheClosingIdAndWritesBackOnlyAfterOk)
{
    const CloseCase& c = GetParam();
    Settings settings;
    const Settings before = settings;

    DialogDriver driver;
    // ExpectTemplate matches the dialog by module and numbered template rather than by caption.
    auto& script = driver.ExpectTemplate(Here(), 101)
                       .SetText(1000, "valve 7")
                       .Check(1001, true)
                       .Select(1002, "Gamma");
    switch (c.closer) {
    case Closer::Ok: script.Press(IDOK); break;
    case Closer::Cancel: script.Press(IDCANCEL); break;
    case Closer::Escape: script.PressEscape(); break;
    case Closer::CloseBox: script.CloseBox(); break;
    }

    SettingsDialog dialog(settings);
    EXPECT_EQ(c.expected, dialog.DoModal(nullptr));
    if (c.writesBack) {
        EXPECT_EQ("valve 7", settings.name);
        EXPECT_TRUE(settings.flag);
        EXPECT_EQ("Gamma", settings.choice);
    } else {
        EXPECT_EQ(before.name, settings.name);
        EXPECT_EQ(before.flag, settings.flag);
        EXPECT_EQ(before.choice, settings.choice);
    }
    // The window handle is cleared once the modal loop ends.
    EXPECT_EQ(nullptr, dialog.hwnd());
}

INSTANTIATE_TEST_SUITE_P(Closers, LayerClose,
                         testing::Values(CloseCase{"Ok", Closer::Ok, IDOK, true},
                                         CloseCase{"Cancel", Closer::Cancel, IDCANCEL, false},
                                         CloseCase{"Escape", Closer::Escape, IDCANCEL, false},
                                         CloseCase{"CloseBox", Closer::CloseBox, IDCANCEL, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Two 1004 presses and a list selection reach OnCommand while the dialog stays open; only the
// final Cancel closes it.
TEST(Layer, OtherCommandsReachTheHandlerAndKeepTheDialogOpen)
{
    Settings settings;
    std::string shownName;
    std::vector<std::string> listed;
    DialogDriver driver;
    driver.ExpectCaption("Layer Test")
        .ReadText(1000, &shownName)
        .ReadList(1003, &listed)
        .Press(1004)
        .Press(1004)
        .Select(1003, "Beta")
        .ExpectOpen()
        .Press(IDCANCEL);

    SettingsDialog dialog(settings);
    EXPECT_EQ(IDCANCEL, dialog.DoModal(nullptr));
    EXPECT_EQ("pump", shownName);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), listed);
    EXPECT_EQ(2, dialog.applies);
    bool sawSelChange = false;
    // The selection change in list 1003 arrives as a command from that list with code
    // LBN_SELCHANGE.
    for (auto& command : dialog.commands)
        if (command.first == 1003 && command.second == LBN_SELCHANGE) sawSelChange = true;
    EXPECT_TRUE(sawSelChange);
}

// A string-named template in the old DIALOG format, with the driver finding it
// by template.
class NamedDialog : public dlg::Dialog {
public:
    NamedDialog() : Dialog("IDD_TESTNAMED") {}
    std::string typed;

protected:
    bool OnCommand(int id, int code, HWND control) override
    {
        if (id == IDOK) typed = Text(1000, 5);
        return Dialog::OnCommand(id, code, control);
    }
};

TEST(Layer, StringNamedTemplateOfTheCallingModule)
{
    // ThisModule gives the module of the calling code, which here is the test executable;
    // HasTemplate finds a named template there and reports a missing one as absent.
    EXPECT_EQ(Here(), dlg::ThisModule());
    EXPECT_TRUE(dlg::HasTemplate(Here(), "IDD_TESTNAMED"));
    EXPECT_FALSE(dlg::HasTemplate(Here(), "IDD_NOSUCH"));

    // ReadDialogTemplate gives the caption and the control ids in template order.
    auto info = testsupport::ReadDialogTemplate(Here(), "IDD_TESTNAMED");
    ASSERT_TRUE(info.found);
    EXPECT_EQ("Named Test", info.caption);
    EXPECT_EQ((std::vector<int>{1000, IDOK, IDCANCEL}), info.ids);

    DialogDriver driver;
    driver.ExpectTemplate(Here(), "IDD_TESTNAMED").Type(1000, "abcdefgh").Press(IDOK);
    NamedDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_EQ("abcde", dialog.typed);   // read with a limit of 5 characters
}

// A missing named template makes DoModal return -1 and leaves ERROR_RESOURCE_NAME_NOT_FOUND as the
// thread's last error.
TEST(Layer, MissingTemplateIsReportedAsMinusOne)
{
    class Missing : public dlg::Dialog {
    public:
        Missing() : Dialog("IDD_NOSUCH") {}
    } dialog;
    EXPECT_EQ(-1, dialog.DoModal(nullptr));
    EXPECT_EQ(DWORD(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
}

// Custom draw answered through DWLP_MSGRESULT: row 1 gets its own background.
class DrawDialog : public dlg::Dialog {
public:
    // Public so the test can count pixels of exactly this colour.
    static constexpr COLORREF RowColor = RGB(0, 128, 255);
    DrawDialog() : Dialog(104) {}

protected:
    bool OnInit() override
    {
        HWND list = Item(1006);
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH;
        column.cx = 200;
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 3; ++i) {
            std::string text = "row " + std::to_string(i);
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = &text[0];
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        return true;
    }
    // Returning true makes the layer pass result back as the notification's answer; returning
    // false leaves the notification unanswered.
    bool OnNotify(int id, NMHDR* header, LRESULT& result) override
    {
        if (id != 1006 || header->code != NM_CUSTOMDRAW) return false;
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            // Requesting item notifications is what makes the list send CDDS_ITEMPREPAINT for each
            // row.
            result = CDRF_NOTIFYITEMDRAW;
            return true;
        }
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            if (draw->nmcd.dwItemSpec == 1) {
                draw->clrText = RGB(0, 0, 0);
                draw->clrTextBk = RowColor;
            }
            // Tells the list to use the changed colours; other rows get the same answer with their
            // colours unchanged.
            result = CDRF_NEWFONT;
            return true;
        }
        // Any other stage or notification is left unanswered.
        return false;
    }
};

// Prints the window's client area into a white bitmap of the same size through WM_PRINTCLIENT and
// returns the number of pixels of the given colour.
int CountInClient(HWND window, COLORREF color)
{
    RECT r;
    GetClientRect(window, &r);
    Dib dib(r.right, r.bottom, RGB(255, 255, 255));
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT | PRF_ERASEBKGND);
    return dib.count(color);
}

// Colour pixels in row 1 show that the prepaint answer reached the list. Selecting row 2
// afterwards checks that notifications the dialog leaves unanswered do not block the change.
TEST(Layer, NotifyAnswersReachTheControl)
{
    int colored = -1;
    bool selected = false;
    DialogDriver driver;
    driver.ExpectCaption("Draw Test")
        .Do([&](HWND dialog) { colored = CountInClient(GetDlgItem(dialog, 1006), DrawDialog::RowColor); })
        .Select(1006, "row 2")
        .Do([&](HWND dialog) {
            selected = SendDlgItemMessageA(dialog, 1006, LVM_GETITEMSTATE, 2, LVIS_SELECTED) != 0;
        })
        .Press(IDOK);
    DrawDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_GT(colored, 0) << "the item stage was never asked for: the prepaint answer was lost";
    EXPECT_TRUE(selected) << "an unanswered notification must not refuse the change";
}

class ColorDialog : public dlg::Dialog {
public:
    static constexpr COLORREF EditColor = RGB(0, 200, 0);
    // The brush is created once, with the dialog object, and the wrapper owns it, so each
    // WM_CTLCOLOREDIT can return the same brush.
    ColorDialog() : Dialog(101), brush_(CreateSolidBrush(EditColor)) {}
    int paints = 0;

protected:
    // Only edit 1000 gets the green background. Returning nullptr leaves every other control on
    // default colours, which is why list 1003 shows no green.
    HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override
    {
        if (message != WM_CTLCOLOREDIT || GetDlgCtrlID(control) != 1000) return nullptr;
        // SetBkColor colours the background behind the text; the returned brush paints the rest of
        // the edit.
        SetBkColor(dc, EditColor);
        return brush_;
    }
    bool OnPaint() override
    {
        ++paints;
        return true;   // claims the paint without painting: the layer validates
    }

private:
    win::Brush brush_;
};

TEST(Layer, ColourAnswersAndPaintClaimsWithoutPainting)
{
    int editGreen = -1, listGreen = -1;
    DialogDriver driver;
    driver.ExpectCaption("Layer Test")
        .Do([&](HWND dialog) {
            InvalidateRect(dialog, nullptr, TRUE);
            UpdateWindow(dialog);
            editGreen = CountInClient(GetDlgItem(dialog, 1000), ColorDialog::EditColor);
            listGreen = CountInClient(GetDlgItem(dialog, 1003), ColorDialog::EditColor);
        })
        .Press(IDOK);
    ColorDialog dialog;
    // The script ran at all, so WM_PAINT did not come back for ever.
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_GT(dialog.paints, 0);
    EXPECT_GT(editGreen, 0);
    EXPECT_EQ(0, listGreen);
}

// Uses template 102. List 1006 grows with the dialog in both directions, while button 3 and Cancel
// move down by the height gained.
class ResizeDialog : public dlg::Dialog {
public:
    ResizeDialog() : Dialog(102) {}

protected:
    bool OnInit() override
    {
        // Runs in OnInit, once the controls exist.
        SetupResizing({{1006, dlg::Resizer::SizeX | dlg::Resizer::SizeY},
                       {3, dlg::Resizer::MoveY},
                       {IDCANCEL, dlg::Resizer::MoveY}});
        return true;
    }
};

// Converts a child's screen rectangle into the dialog's client coordinates; a RECT is mapped as
// its two corner points.
RECT ChildRect(HWND dialog, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Growing the dialog by 100 by 60 must stretch the list by exactly that much, move the two buttons
// down 60 with unchanged width, make the starting size the minimum track size, and leave a size
// grip in the bottom-right corner of the client area. WS_CLIPCHILDREN must also be set.
TEST(Layer, ResizableDialogMovesAndSizesItsControls)
{
    RECT list0 = {}, list1 = {}, refresh0 = {}, refresh1 = {}, cancel0 = {}, cancel1 = {}, grip = {}, client = {};
    SIZE window0 = {};
    MINMAXINFO limits = {};
    LONG_PTR style = 0, gripStyle = 0;
    HWND gripWindow = nullptr;
    DialogDriver driver;
    driver.ExpectCaption("Resize Test")
        .Do([&](HWND dialog) {
            list0 = ChildRect(dialog, GetDlgItem(dialog, 1006));
            refresh0 = ChildRect(dialog, GetDlgItem(dialog, 3));
            cancel0 = ChildRect(dialog, GetDlgItem(dialog, IDCANCEL));
            RECT w;
            GetWindowRect(dialog, &w);
            window0 = {w.right - w.left, w.bottom - w.top};
            style = GetWindowLongPtrA(dialog, GWL_STYLE);
            // SWP_NOMOVE keeps the position and changes only the size; the child rectangles are
            // read back right after the call.
            SetWindowPos(dialog, nullptr, 0, 0, window0.cx + 100, window0.cy + 60, SWP_NOMOVE | SWP_NOZORDER);
            list1 = ChildRect(dialog, GetDlgItem(dialog, 1006));
            refresh1 = ChildRect(dialog, GetDlgItem(dialog, 3));
            cancel1 = ChildRect(dialog, GetDlgItem(dialog, IDCANCEL));
            // WM_GETMINMAXINFO is sent directly to read the minimum track size the dialog reports.
            SendMessageA(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            // The size grip is looked up as a child window of class ScrollBar.
            gripWindow = FindWindowExA(dialog, nullptr, "ScrollBar", nullptr);
            if (gripWindow) {
                grip = ChildRect(dialog, gripWindow);
                gripStyle = GetWindowLongPtrA(gripWindow, GWL_STYLE);
            }
            GetClientRect(dialog, &client);
        })
        .Press(IDCANCEL);
    ResizeDialog dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal(nullptr));

    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_EQ(list0.left, list1.left);
    EXPECT_EQ(list0.top, list1.top);
    EXPECT_EQ(list0.right + 100, list1.right);
    EXPECT_EQ(list0.bottom + 60, list1.bottom);
    for (auto pair : {std::make_pair(refresh0, refresh1), std::make_pair(cancel0, cancel1)}) {
        EXPECT_EQ(pair.first.left, pair.second.left);
        EXPECT_EQ(pair.first.right, pair.second.right);
        EXPECT_EQ(pair.first.top + 60, pair.second.top);
    }
    EXPECT_EQ(window0.cx, limits.ptMinTrackSize.x);
    EXPECT_EQ(window0.cy, limits.ptMinTrackSize.y);
    ASSERT_NE(nullptr, gripWindow);
    EXPECT_TRUE(gripStyle & SBS_SIZEGRIP) << "no size grip";
    EXPECT_EQ(client.right, grip.right);
    EXPECT_EQ(client.bottom, grip.bottom);
}

// Two 16 x 16 images: 0 red, 1 blue.
HIMAGELIST MakeImages()
{
    // A 24-bit list with room for the two images and no growth step.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
    win::WindowDC screen(nullptr);
    for (COLORREF color : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
        // The inner scope ends the selection and the memory DC before ImageList_Add takes the
        // bitmap.
        win::Bitmap bitmap(CreateCompatibleBitmap(screen, 16, 16));
        {
            win::MemoryDC dc(screen);
            win::Select select(dc, bitmap);
            win::Brush brush(CreateSolidBrush(color));
            RECT all = {0, 0, 16, 16};
            FillRect(dc, &all, brush);
        }
        ImageList_Add(images, bitmap, nullptr);
    }
    return images;
}

class BitmapDialog : public dlg::Dialog {
public:
    // Uses template 103.
    BitmapDialog() : Dialog(103) {}
    dlg::BitmapButton button;
    int clicks = 0;

protected:
    bool OnInit() override
    {
        // As the state test below shows, this argument set draws image 0 (red) when normal, pushed
        // or focused, and image 1 (blue) when disabled.
        button.Attach(hwnd(), 1020, MakeImages(), 0, -1, -1, 1);
        // Registers the button with the dialog so that the dialog's WM_DRAWITEM is passed on to
        // it.
        AddBitmapButton(button);
        return true;
    }
    bool OnCommand(int id, int code, HWND control) override
    {
        if (id == 1020) ++clicks;
        return Dialog::OnCommand(id, code, control);
    }
};

// The button is sized to its image plus Border on each side. Printing it draws red through the
// dialog, and one press is counted once.
TEST(Layer, BitmapButtonTakesItsImageSizeAndDrawsItsStates)
{
    RECT size = {};
    COLORREF routed = 0;
    struct Drawn {
        UINT state;
        COLORREF center, corner;
    };
    std::vector<Drawn> drawn;
    DialogDriver driver;
    driver.ExpectCaption("Bitmap Test")
        .Do([&](HWND dialog) {
            HWND button = GetDlgItem(dialog, 1020);
            GetClientRect(button, &size);
            // Painted through the dialog's WM_DRAWITEM.
            Dib dib(size.right, size.bottom, RGB(255, 255, 255));
            SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dib.dc()), PRF_CLIENT);
            routed = dib.pixel(size.right / 2, size.bottom / 2);
        })
        .Press(1020)
        .Press(IDOK);
    BitmapDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_EQ(1, dialog.clicks);
    EXPECT_EQ(16 + 2 * dlg::BitmapButton::Border, size.right);
    EXPECT_EQ(16 + 2 * dlg::BitmapButton::Border, size.bottom);
    EXPECT_EQ(RGB(255, 0, 0), routed);

    // The states, drawn directly.
    HWND parent = testsupport::MakeTestWindow();
    HWND buttonWindow = CreateWindowA("BUTTON", "", WS_CHILD | BS_PUSHBUTTON, 0, 0, 40, 30, parent,
                                      reinterpret_cast<HMENU>(7), GetModuleHandleA(nullptr), nullptr);
    dlg::BitmapButton button;
    // The button is attached to a plain test window and drawn by calling DrawItem directly,
    // without a dialog.
    ASSERT_TRUE(button.Attach(parent, 7, MakeImages(), 0, -1, -1, 1, false));
    struct StateCase {
        UINT state;
        COLORREF center;
    } cases[] = {{0, RGB(255, 0, 0)}, {ODS_SELECTED, RGB(255, 0, 0)}, {ODS_DISABLED, RGB(0, 0, 255)},
                 {ODS_FOCUS, RGB(255, 0, 0)}};
    for (const StateCase& c : cases) {
        Dib dib(40, 30, RGB(255, 255, 255));
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 7;
        item.hwndItem = buttonWindow;
        item.hDC = dib.dc();
        item.rcItem = {0, 0, 40, 30};
        item.itemState = c.state;
        EXPECT_TRUE(button.DrawItem(&item));
        EXPECT_EQ(c.center, dib.pixel(20, 15)) << "state " << c.state;
        // The corner pixel differs from the image colour, so a border is drawn around the image.
        EXPECT_NE(c.center, dib.pixel(0, 0)) << "state " << c.state << ": no border";
        // Pushed draws the image one pixel further right and down.
        int left = 40;
        for (int x = 0; x < 40; ++x)
            if (dib.pixel(x, 15) == c.center) {
                left = x;
                break;
            }
        // The image is centred in 40 pixels: (40 - 16) / 2 = 12 is its left edge, and pushed gives
        // 13.
        EXPECT_EQ(12 + (c.state == ODS_SELECTED ? 1 : 0), left) << "state " << c.state;
    }
    // An item whose window is not the attached button is refused with false.
    DRAWITEMSTRUCT other = {};
    other.CtlType = ODT_BUTTON;
    other.hwndItem = parent;
    EXPECT_FALSE(button.DrawItem(&other));
    DestroyWindow(parent);
}

// LoadImageList cuts the bitmap resource into 16-pixel-wide images and treats silver as
// transparent. Image 1 drawn over green shows blue in the middle, while its silver frame lets the
// green through. A missing resource gives null.
TEST(Layer, ImageListFromABitmapResourceWithTransparentSilver)
{
    HIMAGELIST images = dlg::LoadImageList(Here(), "TWOIMAGES", 16, RGB(192, 192, 192));
    ASSERT_NE(nullptr, images);
    EXPECT_EQ(2, ImageList_GetImageCount(images));
    Dib dib(16, 16, RGB(0, 255, 0));
    ImageList_Draw(images, 1, dib.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(RGB(0, 0, 255), dib.pixel(8, 8));
    EXPECT_EQ(RGB(0, 255, 0), dib.pixel(0, 0)) << "the silver frame is transparent";
    ImageList_Destroy(images);
    EXPECT_EQ(nullptr, dlg::LoadImageList(Here(), "NOSUCH", 16, 0));
}

}  // namespace
