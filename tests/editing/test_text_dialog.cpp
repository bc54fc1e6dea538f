// "Text Setup" driven through its template: new texts, editing and deleting
// an object's texts, Cancel, Drag To Place handed over to the mouse, the Font
// button's common font dialog, and a text that keeps font, colour and
// justification through a saved profile.
#include <cstdlib>
#include <cstring>

#include "apotext.h"
#include "commands.h"
#include "dialogdriver.h"
#include "editing_fixture.h"
#include "globals.h"
#include "mouse.h"
#include "profile.h"
#include "profilebytes.h"
#include "testsupport.h"
#include "textplace.h"
#include "undo.h"
#include "wled.h"
#include "wtext.h"

namespace {

// Short names for the CWtext control ids used by the dialog scripts.
enum {
    TextList = CWtext::TextList, Justify = CWtext::JustifyList, TextEdit = CWtext::TextEdit,
    XField = CWtext::XField, YField = CWtext::YField, Drag = CWtext::DragButton, Delete = CWtext::DeleteButton,
    ColorButton = CWtext::ColorButton, FontButton = CWtext::FontButton,
};

// This yields null when the entry is not an APOText.
APOText* TextOf(APPBase* owner, int index) { return dynamic_cast<APOText*>(owner->TextAt(index)); }

// A text as the record it is saved as; its id (numbered anew by every save
// and snapshot), its chain link and the rectangle of its last drawing left out.
std::vector<uint8_t> Image(const APOText* t)
{
    // The object's first 192 bytes are copied raw, so `t` must be non-null and the record must
    // begin at the object's address. The four zeroed ranges let images of the same text compare
    // equal across snapshots.
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(t), reinterpret_cast<const uint8_t*>(t) + 192);
    std::fill(bytes.begin(), bytes.begin() + 4, 0);
    std::fill(bytes.begin() + 36, bytes.begin() + 40, 0);
    std::fill(bytes.begin() + 56, bytes.begin() + 60, 0);
    std::fill(bytes.begin() + 72, bytes.begin() + 88, 0);
    return bytes;
}

enum { ColorRed = 706, ColorGreen = 707, ColorBlue = 708 };

// The colour dialog that the Color button opens: a colour typed and OK, or Cancel.
void PickColour(testsupport::DialogDriver& driver, int r, int g, int b)
{
    // This script belongs to a separate driver. It answers the Color dialog only when a Color
    // press in the text dialog opens it.
    driver.ExpectCaption("Color")
        .SetText(ColorRed, std::to_string(r))
        .SetText(ColorGreen, std::to_string(g))
        .SetText(ColorBlue, std::to_string(b))
        .Press(IDOK);
}

using FontBox = testsupport::DialogDriver;

// What the common font dialog offers: a TrueType face other than `avoid`
// (TrueType faces offer every style and size), a style by its weight and
// italic flag (as the dialog keeps them with each entry, whatever the
// language), a size in points; then OK or Cancel.
void ChooseFontIn(testsupport::DialogDriver& driver, const std::string& avoid, int weight, bool italic,
                  const char* points, int button, std::string* face)
{
    driver.ExpectFontDialog()
        .SelectFirst(FontBox::FontFaceBox,
                     [avoid](const std::string& name, LPARAM data) {
                         // A face qualifies when the low word of its item data carries the
                         // TrueType flag, it is not `avoid`, and its name does not begin with '@'.
                         // The chosen name is written to *face.
                         return (LOWORD(data) & TRUETYPE_FONTTYPE) && name != avoid && name[0] != '@';
                     },
                     face)
        .SelectFirst(FontBox::FontStyleBox,
                     [=](const std::string&, LPARAM data) {
                         // A style entry matches when its low word equals the weight and its high
                         // word is nonzero exactly when italic is wanted.
                         return LOWORD(data) == weight && (HIWORD(data) != 0) == italic;
                     })
        .Select(FontBox::FontSizeBox, points)
        .Press(button);
}

// The font fields of a text's record: height, weight, italic and face.
struct RecordFont {
    int16_t height, weight;
    uint8_t italic;
    std::string face;
    bool operator==(const RecordFont& o) const
    {
        return height == o.height && weight == o.weight && italic == o.italic && face == o.face;
    }
};
std::ostream& operator<<(std::ostream& out, const RecordFont& f)
{
    return out << f.face << " " << f.height << " weight " << f.weight << (f.italic ? " italic" : "");
}
RecordFont FontOf(const APOText* t)
{
    const uint8_t* record = reinterpret_cast<const uint8_t*>(t);
    RecordFont f;
    std::memcpy(&f.height, record + 140, 2);
    std::memcpy(&f.weight, record + 146, 2);
    f.italic = record[148];
    // The face is read up to its NUL or 32 bytes, whichever comes first.
    f.face.assign(reinterpret_cast<const char*>(record + 150), strnlen(reinterpret_cast<const char*>(record + 150), 32));
    return f;
}

// The height the font dialog gives a size in points on this screen.
int16_t HeightOfPoints(int points)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // MulDiv rounds points × dpi / 72, and the result is negated. For example, 12 points at 96 dpi
    // gives 12 × 96 / 72 = 16, so the height is -16.
    return int16_t(-MulDiv(points, dpi, 72));
}

class TextDialogTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // Every test starts with one selected owner at (100, 80), sized 60 by 40, whose texts the
        // dialog edits.
        owner = AddObject("O", true, 100, 80, 60, 40);
        JustSet = false;
        DefaultJustify = 0x25;
        GSnap = false;
    }
    void TearDown() override
    {
        // A placement left armed by Drag To Place is ended here so the next test does not inherit
        // it.
        CancelTextPlacement();
        JustSet = false;
        EditingTest::TearDown();
    }
    // A text of the owner: free at (dx, dy) when `free`, else in its box.
    APOText* Give(const char* text, bool free, int dx = 0, int dy = 0, uint32_t colour = 0)
    {
        auto* t = new APOText(dx, dy, owner, text, window);
        // A free text gets flags 0x20 and place mode 1; a boxed one gets 0x29 and 0.
        t->SetTextJustify(free ? 0x20 : 0x29, free ? 1 : 0);
        t->OffsetX = dx;
        t->OffsetY = dy;
        t->TextColor = colour;
        t->Attach(owner);
        return t;
    }
    LogObject* owner = nullptr;
};

}  // namespace

TEST_F(TextDialogTest, NewTextTakesTheFieldsOnOk)
{
    struct Case {
        const char* name;
        std::function<void(testsupport::DialogDriver::Script&)> steps;
        const char* text;
        uint32_t flags;
        bool justSet;
    } cases[] = {
        {"plain", [](auto& s) { s.Type(TextEdit, "AB"); }, "AB", 0x29, false},
        {"justified", [](auto& s) { s.Type(TextEdit, "CD").Select(Justify, "Left Center"); }, "CD", 0x24, false},
        // The remembered justification counts, whatever the list shows.
        {"remembered justification", [](auto& s) { s.Type(TextEdit, "EF"); }, "EF", 0x24, true},
        // A pasted text longer than the field is cut at the field.
        {"too long",
         [](auto& s) { s.SetText(TextEdit, "0123456789012345678901234567890123456789ABCDEFGH"); },
         "012345678901234567890123456789012345678", 0x29, false},
    };
    // Each case starts from an owner with no texts and a default justification of 0x24. It differs
    // from the 0x29 a plain new text gets, so the remembered case shows whether JustSet is
    // honoured.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->FreeTexts();
        JustSet = c.justSet;
        DefaultJustify = 0x24;
        testsupport::DialogDriver driver;
        // The script runs when ArrayOnText opens the template. It first reads the X field, which
        // shows 0 for a new text.
        auto& script = driver.ExpectTemplate(hLibMain, CWtext::TemplateId);
        std::string shown;
        script.ReadText(XField, &shown);
        c.steps(script);
        script.Press(IDOK);
        ArrayOnText(window);
        EXPECT_TRUE(driver.AllOpened());
        EXPECT_EQ(shown, "0");
        ASSERT_EQ(owner->TextCount(), 1);
        APOText* t = TextOf(owner, 0);
        // In the long case 48 characters are pasted and only the first 39 are kept.
        EXPECT_STREQ(t->Text, c.text);
        EXPECT_EQ(t->DrawFlags, c.flags);
        EXPECT_EQ(t->PlaceMode, 0);
        EXPECT_EQ(UndoSaved, 1) << "the snapshot follows the command";
    }
    owner->FreeTexts();
}

TEST_F(TextDialogTest, EditModeShowsChangesAndDeletesTextsOnOk)
{
    // One is free at (12, 7) and Two sits in the box; the list shows them in attach order.
    Give("One", true, 12, 7, RGB(1, 2, 3));
    Give("Two", false);
    testsupport::DialogDriver driver, colours;
    PickColour(colours, 200, 10, 20);
    std::vector<std::string> texts;
    std::string x, y;
    bool deleteEnabled = false;
    // Delete starts disabled. Choosing a text enables it; Two is deleted and One is rewritten.
    driver.ExpectTemplate(hLibMain, CWtext::TemplateId)
        .ReadList(TextList, &texts)
        .Do([&](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, Delete))); })
        .Select(TextList, "Two")
        .Press(Delete)
        .Select(TextList, "One")
        .ReadText(XField, &x)
        .ReadText(YField, &y)
        .Do([&](HWND d) { deleteEnabled = IsWindowEnabled(GetDlgItem(d, Delete)); })
        .SetText(TextEdit, "Uno")
        .Select(Justify, "Top Left")
        .Press(ColorButton)
        .Press(IDOK);
    ArrayOnUpdateText(window);
    EXPECT_EQ(texts, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(x, "12");
    EXPECT_EQ(y, "7");
    EXPECT_TRUE(deleteEnabled);
    ASSERT_EQ(owner->TextCount(), 1);
    APOText* t = TextOf(owner, 0);
    EXPECT_STREQ(t->Text, "Uno");
    // Choosing Top Left gives 0x20 and returns One from free placement to the box.
    EXPECT_EQ(t->DrawFlags, 0x20u);
    EXPECT_EQ(t->PlaceMode, 0) << "a chosen justification puts the text back in the box";
    EXPECT_EQ(t->TextColor, RGB(200, 10, 20));
}

TEST_F(TextDialogTest, CancelLeavesTheTextsAsTheyWere)
{
    Give("One", true, 12, 7, RGB(1, 2, 3));
    Give("Two", false);
    // The images are taken before the dialog. Cancel must restore both texts, including the
    // deleted Two.
    std::vector<uint8_t> one = Image(TextOf(owner, 0)), two = Image(TextOf(owner, 1));
    testsupport::DialogDriver driver, colours;
    PickColour(colours, 9, 9, 9);
    driver.ExpectTemplate(hLibMain, CWtext::TemplateId)
        .Select(TextList, "Two")
        .Press(Delete)
        .Select(TextList, "One")
        .SetText(TextEdit, "Changed")
        .Select(Justify, "Center Center")
        .Press(ColorButton)
        .Press(IDCANCEL);
    ArrayOnUpdateText(window);
    ASSERT_EQ(owner->TextCount(), 2);
    EXPECT_EQ(Image(TextOf(owner, 0)), one);
    EXPECT_EQ(Image(TextOf(owner, 1)), two);
}

TEST_F(TextDialogTest, DragToPlaceHandsTheTextToTheMouse)
{
    // Cancel after Drag To Place keeps the prepared text: the mouse places it.
    testsupport::DialogDriver driver;
    // "Hi" is prepared, handed to Drag, and the dialog is cancelled: the text is not attached yet,
    // and the canvas waits for the mouse.
    driver.ExpectTemplate(hLibMain, CWtext::TemplateId).Type(TextEdit, "Hi").Press(Drag).Press(IDCANCEL);
    ArrayOnText(window);
    EXPECT_EQ(owner->TextCount(), 0);
    EXPECT_EQ(AppCommand, EditTextArmed);
    ASSERT_NE(pTObjFrame, nullptr);
    // The frame starts at the owner's top-left corner.
    EXPECT_EQ(pTObjFrame->Frame.left, 100);
    EXPECT_EQ(pTObjFrame->Frame.top, 80);
    EXPECT_EQ(TextOwner, owner);
    EXPECT_EQ(SCommand, 0);

    int mode = AppCommand;
    // Pressing inside the frame starts the drag. Releasing at (150, 90) gives offsets 150 - 100 =
    // 50 and 90 - 80 = 10 from the owner.
    DoLButtonDown(window, MK_LBUTTON, POINT{120, 85}, &mode, 0, -1, -1, 0, 0);
    EXPECT_EQ(mode, EditTextDragging);
    DoMouseMove(window, MK_LBUTTON, POINT{140, 88}, &mode, 0, -1, -1, 0, 0);
    DoLButtonUp(window, 0, POINT{150, 90}, &mode, 0, -1, -1, 0, 0);
    EXPECT_EQ(mode, EditSelect);
    ASSERT_EQ(owner->TextCount(), 1);
    APOText* t = TextOf(owner, 0);
    EXPECT_STREQ(t->Text, "Hi");
    EXPECT_EQ(t->OffsetX, 50);
    EXPECT_EQ(t->OffsetY, 10);
    EXPECT_EQ(t->PlaceMode, 1);
    EXPECT_EQ(t->DrawFlags, 0x20u);
    EXPECT_EQ(pTObjFrame, nullptr) << "the frame goes when the placement ends";
    EXPECT_EQ(PlaceText, nullptr);
    EXPECT_EQ(SCommand, 2);
}

TEST_F(TextDialogTest, EditModeCancelAfterDragToPlaceTakesTheDragBack)
{
    // Both texts are changed and dragged while the dialog is open; the cancel must undo all of it.
    Give("One", false, 0, 0, RGB(1, 2, 3));
    Give("Two", true, 12, 7, RGB(4, 5, 6));
    std::vector<uint8_t> one = Image(TextOf(owner, 0)), two = Image(TextOf(owner, 1));
    testsupport::DialogDriver driver, colours;
    PickColour(colours, 9, 9, 9);
    int armed = -1;
    driver.ExpectTemplate(hLibMain, CWtext::TemplateId)
        .Select(TextList, "One")
        .SetText(TextEdit, "Moved")
        .Press(ColorButton)
        .Press(Drag)
        .Select(TextList, "Two")
        .SetText(TextEdit, "Also")
        .Press(Drag)
        .Do([&](HWND) { armed = AppCommand; })
        .Press(IDCANCEL);
    // AppCommand is set first, so the check below shows Cancel restoring it after Drag armed the
    // canvas.
    AppCommand = EditSelect;
    ArrayOnUpdateText(window);
    EXPECT_EQ(armed, EditTextArmed) << "Drag To Place arms the canvas while the dialog is open";
    ASSERT_EQ(owner->TextCount(), 2);
    EXPECT_EQ(Image(TextOf(owner, 0)), one) << "text, font, colour and placement as they were";
    EXPECT_EQ(Image(TextOf(owner, 1)), two);
    EXPECT_EQ(AppCommand, EditSelect);
    EXPECT_EQ(PlaceText, nullptr);
    EXPECT_EQ(TextOwner, nullptr);
    EXPECT_EQ(pTObjFrame, nullptr);
    // A press and release on the canvas places nothing.
    int mode = AppCommand;
    // With the placement taken back, a click on empty canvas must leave both texts unchanged.
    DoLButtonDown(window, MK_LBUTTON, POINT{300, 200}, &mode, 0, -1, -1, 0, 0);
    DoLButtonUp(window, 0, POINT{300, 200}, &mode, 0, -1, -1, 0, 0);
    EXPECT_EQ(Image(TextOf(owner, 0)), one);
    EXPECT_EQ(Image(TextOf(owner, 1)), two);
}

TEST_F(TextDialogTest, PlacementPreparedAgainReleasesTheFirst)
{
    // The second preparation replaces the first, and PlaceText then holds "Second".
    for (const char* text : {"First", "Second"}) {
        testsupport::DialogDriver driver;
        driver.ExpectTemplate(hLibMain, CWtext::TemplateId).Type(TextEdit, text).Press(Drag).Press(IDCANCEL);
        ArrayOnText(window);
    }
    ASSERT_NE(PlaceText, nullptr);
    EXPECT_STREQ(PlaceText->Text, "Second");
    // The owner deleted while its text waits: the placement ends with it.
    int mode = 0;
    // The owner is still selected, so the delete removes it, and the pending placement must end
    // with it.
    ArrayOnDelete(window, &mode, 0, 0);
    EXPECT_EQ(PlaceText, nullptr);
    EXPECT_EQ(TextOwner, nullptr);
    EXPECT_EQ(pTObjFrame, nullptr);
    // The owner no longer exists.
    owner = nullptr;
}

TEST_F(TextDialogTest, EditModeWithoutAChosenTextDeletesAndPlacesNothing)
{
    Give("One", false);
    testsupport::DialogDriver driver;
    // The Delete button is disabled while no text is chosen, so its click is sent straight to the
    // dialog as WM_COMMAND. Neither it nor Drag may touch One.
    driver.ExpectTemplate(hLibMain, CWtext::TemplateId)
        .SetText(TextEdit, "Loose")
        .Do([](HWND d) { SendMessageA(d, WM_COMMAND, MAKEWPARAM(Delete, BN_CLICKED), 0); })
        .Press(Drag)
        .Press(IDOK);
    ArrayOnUpdateText(window);
    ASSERT_EQ(owner->TextCount(), 1);
    EXPECT_STREQ(TextOf(owner, 0)->Text, "One");
    EXPECT_EQ(PlaceText, nullptr);
}

TEST_F(TextDialogTest, TextKeepsFontColourAndJustificationThroughASavedProfile)
{
    testsupport::TempDir dir;
    // The fixture's owner is removed, leaving the LED as the only object, selected.
    Clear();
    auto* led = new WLED1(window, 10, 10, 40, 30, "SQUARE");
    led->IsSelected = 1;
    ::array.push_back(led);
    testsupport::DialogDriver driver, colours;
    PickColour(colours, 0, 128, 255);
    driver.ExpectTemplate(hLibMain, CWtext::TemplateId)
        .Type(TextEdit, "Flow")
        .Select(Justify, "Right Center")
        .Press(ColorButton)
        .Press(IDOK);
    ArrayOnText(window);
    ASSERT_EQ(led->TextCount(), 1);
    APOText* made = TextOf(led, 0);
    EXPECT_EQ(made->TextColor, RGB(0, 128, 255));
    // Right Center gives 0x26, and the new text takes the application font's face.
    EXPECT_EQ(made->DrawFlags, 0x26u);
    EXPECT_STREQ(made->FontFace, AppLogFont.lfFaceName);

    // The size is recorded before the save, to compare with the reloaded text.
    const int16_t height = made->FontHeight, width = made->CharWidth;

    std::string first = dir.file("first.prf"), second = dir.file("second.prf");
    ASSERT_EQ(SaveProfile(first.c_str(), window), 1);
    // The load destroys the LED and its text and makes them anew.
    ASSERT_EQ(LoadProfile(first.c_str(), window), 1);
    ASSERT_EQ(::array.size(), 1u);
    APOText* loaded = TextOf(::array[0], 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->Text, "Flow");
    EXPECT_EQ(loaded->TextColor, RGB(0, 128, 255));
    EXPECT_EQ(loaded->DrawFlags, 0x26u);
    EXPECT_EQ(loaded->FontHeight, height);
    EXPECT_EQ(loaded->CharWidth, width);
    ASSERT_EQ(SaveProfile(second.c_str(), window), 1);
    // Saving the reloaded canvas again must yield the same records as the first save.
    EXPECT_EQ(SameRecords(testsupport::ReadFileBytes(first), testsupport::ReadFileBytes(second)), "same");
}

TEST_F(TextDialogTest, FontDialogChoiceIsWrittenIntoTheTextOnlyAfterItsOk)
{
    struct Case {
        const char* name;
        bool edit;           // edit the owner's text, else make a new one
        int weight;
        bool italic;
        const char* points;
        int button;          // how the font dialog ends
    } cases[] = {
        {"new text, bold italic 12", false, 700, true, "12", IDOK},
        {"edited text, bold 20", true, 700, false, "20", IDOK},
        {"edited text, font dialog cancelled", true, 700, true, "36", IDCANCEL},
        {"new text, font dialog cancelled", false, 700, false, "36", IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->FreeTexts();
        RecordFont before;
        // `before` is the edited text's font, or for a new text the application font with italic
        // 0. Because the font dialog avoids that face, any OK choice must change it.
        if (c.edit) before = FontOf(Give("Tag", false));
        else before = RecordFont{int16_t(AppLogFont.lfHeight), int16_t(AppLogFont.lfWeight), 0, AppLogFont.lfFaceName};
        testsupport::DialogDriver driver, fonts;
        std::string face;
        ChooseFontIn(fonts, before.face, c.weight, c.italic, c.points, c.button, &face);
        auto& script = driver.ExpectTemplate(hLibMain, CWtext::TemplateId);
        if (c.edit) script.Select(TextList, "Tag");
        else script.Type(TextEdit, "New");
        script.Press(FontButton).Press(IDOK);
        if (c.edit) ArrayOnUpdateText(window);
        else ArrayOnText(window);
        EXPECT_TRUE(driver.AllOpened());
        EXPECT_TRUE(fonts.AllOpened());
        ASSERT_EQ(owner->TextCount(), 1);
        APOText* t = TextOf(owner, 0);
        EXPECT_STREQ(t->Text, c.edit ? "Tag" : "New");
        RecordFont expected = before;
        if (c.button == IDOK) {
            // After OK the record holds the chosen size's height, weight, italic flag and face;
            // after Cancel it keeps `before`.
            expected = RecordFont{HeightOfPoints(std::atoi(c.points)), int16_t(c.weight), c.italic, face};
            EXPECT_NE(face, before.face);
        }
        EXPECT_EQ(FontOf(t), expected);
    }
    owner->FreeTexts();
}
