// The palettes and set-up dialogs of the system objects, and the password
// buttons, driven through their real templates.
#include "sysfixture.h"

#include <algorithm>
#include <cstring>

#include "apotext.h"
#include "dialogdriver.h"
#include "password.h"
#include "profile.h"
#include "rqthread.h"
#include "sysbgobj.h"
#include "sysbtn1.h"
#include "sysbtn2.h"
#include "sysgraphic.h"
#include "sysled.h"
#include "undo.h"

using namespace systest;
using testsupport::DialogDriver;

namespace {

// An empty subclass, so these tests have their own suite name and share SystemTest's setup.
class SystemDialogs : public SystemTest {};

// Whether `needle` occurs in `bytes`.
bool Contains(const std::vector<uint8_t>& bytes, const std::string& needle)
{
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

}  // namespace

TEST_F(SystemDialogs, PaletteAddsOneObjectPerButton)
{
    HWND canvas = testsupport::MakeTestWindow("canvas");
    ZNEnvironment = 0;
    struct Case {
        int button;
        const char* name;
        int32_t type;
        int kindOrIndex;     // button kind, lamp index; unused for the password buttons
        bool text;
    };
    // Each row gives a palette button id, the description and type id the new object must carry,
    // its kind or lamp index, and whether it gets a text; rows are pressed in order, so cases[i]
    // checks ::array[i].
    const Case cases[] = {
        {1003, "Set Layer", 0x2000045, 0, true},   {1004, "Set Comm", 0x2000045, 1, true},
        {1005, "Start Poll", 0x2000045, 2, true},  {1006, "Stop Poll", 0x2000045, 3, true},
        {1007, "Help", 0x2000045, 4, true},        {1008, "Password", 0x2000061, 0, true},
        {1009, "Layer (PW)", 0x2000062, 0, true},  {1032, "Comm In", 0x2000044, 0, false},
        {1031, "Comm Out", 0x2000044, 1, false},
    };
    DialogDriver driver;
    auto& script = driver.ExpectCaption("Add System Tools");
    for (const Case& c : cases) script.Press(c.button);
    script.Press(1005);   // twice: a second button on the first
    script.Do([](HWND palette) {
        // The check runs on the palette handle passed to the callback, between the presses before
        // and after it.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(palette, 1002))) << "the Led button is hidden";
    });
    script.Press(IDCANCEL);
    // The script is prepared before this call, which opens the palette that the driver answers.
    GetSysTools(canvas);

    // Nine rows plus the second Start Poll press give 10 objects.
    ASSERT_EQ(::array.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        APPOBJ* o = ::array[i];
        EXPECT_EQ(o->ObC, c.type) << c.name;
        EXPECT_STREQ(o->ObDesc, c.name);
        EXPECT_EQ(o->X, 100);
        EXPECT_EQ(o->Y, 100);
        EXPECT_EQ(o->Width, 60);
        EXPECT_EQ(o->Height, 30);
        EXPECT_EQ(o->TextCount(), c.text ? 1 : 0) << c.name;
        if (auto* b = dynamic_cast<WSYSBTN1*>(o)) {
            EXPECT_EQ(b->ButtonKind, c.kindOrIndex) << c.name;
        } else if (auto* l = dynamic_cast<WSYSLED1*>(o); l && o->ObC == 0x2000044) {
            EXPECT_EQ(l->LedIndex, c.kindOrIndex) << c.name;
        }
    }
    EXPECT_EQ(static_cast<WSYSBTN1*>(::array[2])->ButtonTarget, 32795) << "the editing host's Poll Start";
    EXPECT_EQ(::array.back()->ObC, 0x2000045);
    // The last object is the second Start Poll; a TextChain different from the first's shows the
    // two do not share one text.
    EXPECT_NE(::array.back()->TextChain, ::array[2]->TextChain) << "each with its own text";

    // The new communication lamps switch at once, without a save and load.
    auto* in = static_cast<WSYSLED1*>(::array[7]);
    auto* out = static_cast<WSYSLED1*>(::array[8]);
    CommInLedSet(canvas, 1);
    CommOutLedSet(canvas, 1);
    EXPECT_EQ(in->LedState, 1);
    EXPECT_EQ(out->LedState, 1);

    DialogDriver graphics;
    // 1024 and then 1025 add a rectangle and a line, which become the last two objects in the
    // list.
    graphics.ExpectCaption("Basic Graphic Objects").Press(1024).Press(1025).Press(IDCANCEL);
    GetSysBGO(canvas);
    auto* rect = dynamic_cast<WSYSBKRect*>(::array[::array.size() - 2]);
    auto* line = dynamic_cast<WSYSLine*>(::array.back());
    ASSERT_NE(rect, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(rect->ObDesc, "BackGround");
    EXPECT_EQ(rect->RectColor, 0xC0C0C0u);
    EXPECT_EQ(line->LineStart.x, 100);
    EXPECT_EQ(line->LineStart.y, 100);
    // The line spans the default box: from (100, 100) to (100 + 60, 100 + 30), that is (160, 130).
    EXPECT_EQ(line->LineEnd.x, 160);
    EXPECT_EQ(line->LineEnd.y, 130);
    EXPECT_EQ(line->LineWidth, 1);
    EXPECT_EQ(line->LineLayer, -1);
    DestroyWindow(canvas);
}

TEST_F(SystemDialogs, SetApplicationLayer)
{
    // Once pushed, ::array owns it, so ClearAll in TearDown deletes it.
    auto* help = new WSYSBTN1(nullptr, 0, 0, 60, 30, "Help", WSYSBTN1::Help);
    help->ButtonTarget = 2;
    help->OnColor = 0x111111;
    help->OffColor = 0x222222;
    ::array.push_back(help);
    {
        DialogDriver driver;
        std::string shown;
        // ReadText captures the field before it is changed, so shown holds the stored target 2 as
        // text.
        driver.ExpectCaption("Set Application Layer").ReadText(1000, &shown).SetText(1000, "-1").Press(IDOK);
        // This call opens the dialog that the script above answers.
        help->DefineIOMessage(nullptr, help, nullptr, nullptr);
        EXPECT_EQ(shown, "2");
    }
    EXPECT_EQ(help->ButtonTarget, -1);
    {
        DialogDriver driver;
        driver.ExpectCaption("Set Application Layer").SetText(1000, "7").Press(IDCANCEL);
        help->DefineIOMessage(nullptr, help, nullptr, nullptr);
    }
    EXPECT_EQ(help->ButtonTarget, -1) << "Cancel keeps the layer";
    EXPECT_EQ(help->OnColor, 0x111111u);
    EXPECT_EQ(help->OffColor, 0x222222u);
    {
        DialogDriver driver;
        driver.ExpectCaption("Set Application Layer").SetText(1000, "abc").Press(IDOK);
        help->DefineIOMessage(nullptr, help, nullptr, nullptr);
    }
    // The field held "abc", which is stored as 0.
    EXPECT_EQ(help->ButtonTarget, 0) << "no number is layer 0";

    // The colours come from the colour chooser; OK stores them, Cancel does not.
    {
        // 1027 and 1028 each open a nested Color dialog whose fields 706, 707 and 708 take red,
        // green and blue, as the RGB checks after the next block show.
        DialogDriver driver;
        auto& script = driver.ExpectCaption("Set Application Layer");
        script.Press(1027);
        driver.ExpectCaption("Color").SetText(706, "0").SetText(707, "200").SetText(708, "0").Press(IDOK);
        script.Press(1028);
        driver.ExpectCaption("Color").SetText(706, "200").SetText(707, "0").SetText(708, "0").Press(IDOK);
        script.Press(IDCANCEL);
        help->DefineIOMessage(nullptr, help, nullptr, nullptr);
    }
    EXPECT_EQ(help->OnColor, 0x111111u) << "Cancel after choosing keeps the colours";
    EXPECT_EQ(help->OffColor, 0x222222u);
    {
        DialogDriver driver;
        auto& script = driver.ExpectCaption("Set Application Layer");
        script.Press(1027);
        driver.ExpectCaption("Color").SetText(706, "0").SetText(707, "200").SetText(708, "0").Press(IDOK);
        script.Press(1028);
        driver.ExpectCaption("Color").SetText(706, "200").SetText(707, "0").SetText(708, "0").Press(IDOK);
        script.Press(IDOK);
        help->DefineIOMessage(nullptr, help, nullptr, nullptr);
    }
    EXPECT_EQ(help->OnColor, RGB(0, 200, 0)) << "open colour: lit";
    EXPECT_EQ(help->OffColor, RGB(200, 0, 0)) << "close colour: dark";

    // "Define" on a Set Comm button opens nothing (an unexpected dialog would fail).
    WSYSBTN1 comm(nullptr, 0, 0, 60, 30, "Set Comm", WSYSBTN1::SetComm);
    comm.DefineIOMessage(nullptr, &comm, nullptr, nullptr);
}

TEST_F(SystemDialogs, SetApplicationLayerSwatchesShowTheColours)
{
    WSYSBTN1 layer(nullptr, 0, 0, 60, 30, "Set Layer", WSYSBTN1::SetLayer);
    layer.OnColor = RGB(0, 0, 200);
    layer.OffColor = RGB(0, 150, 0);
    // The swatch colours must differ from the button face, or a swatch that never painted would
    // still pass.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(face, layer.OnColor);
    ASSERT_NE(face, layer.OffColor);
    COLORREF openShown = 0, closeShown = 0, openChosen = 0, closeChosen = 0, openKept = 0;
    {
        DialogDriver driver;
        auto& script = driver.ExpectCaption("Set Application Layer");
        script.Do([&](HWND d) {
            // ControlPixel repaints the swatch and reads it at the default point (4, 4).
            openShown = testsupport::ControlPixel(d, CSysbtn1::OpenSwatch);
            closeShown = testsupport::ControlPixel(d, CSysbtn1::CloseSwatch);
        });
        script.Press(CSysbtn1::OpenButton);
        driver.ExpectCaption("Color").SetText(706, "200").SetText(707, "0").SetText(708, "0").Press(IDOK);
        script.Do([&](HWND d) { openChosen = testsupport::ControlPixel(d, CSysbtn1::OpenSwatch); });
        script.Press(CSysbtn1::CloseButton);
        driver.ExpectCaption("Color").SetText(706, "0").SetText(707, "0").SetText(708, "90").Press(IDOK);
        script.Do([&](HWND d) {
            closeChosen = testsupport::ControlPixel(d, CSysbtn1::CloseSwatch);
            // Read after the close colour was chosen, to show that choosing one colour leaves the
            // other swatch as it was.
            openKept = testsupport::ControlPixel(d, CSysbtn1::OpenSwatch);
        });
        script.Press(IDCANCEL);
        layer.DefineIOMessage(nullptr, &layer, nullptr, nullptr);
    }
    EXPECT_EQ(openShown, RGB(0, 0, 200)) << "the button's lit colour";
    EXPECT_EQ(closeShown, RGB(0, 150, 0)) << "the button's dark colour";
    EXPECT_EQ(openChosen, RGB(200, 0, 0));
    EXPECT_EQ(closeChosen, RGB(0, 0, 90));
    EXPECT_EQ(openKept, RGB(200, 0, 0));
    EXPECT_EQ(layer.OnColor, RGB(0, 0, 200)) << "Cancel stores nothing";
}

TEST_F(SystemDialogs, LineSetupSetsWidthAndMargins)
{
    WSYSLine line(nullptr, 100, 100, 60, 30, "Line");
    struct Case {
        const char* typed;
        int width;
    };
    // All three cases run on the same line: a typed width is kept as typed, a negative or
    // non-numeric one becomes 0, and both selection margins follow as width + 5, so 4 gives 9 and
    // 0 gives 5.
    for (const Case& c : {Case{"4", 4}, Case{"-3", 0}, Case{"wide", 0}}) {
        DialogDriver driver;
        driver.ExpectCaption("Line Setup").SetText(1000, c.typed).Press(IDOK);
        line.DefineIOMessage(nullptr, &line, nullptr, nullptr);
        EXPECT_EQ(line.LineWidth, c.width) << c.typed;
        EXPECT_EQ(line.SelMarginX, c.width + 5) << c.typed;
        EXPECT_EQ(line.SelMarginY, c.width + 5) << c.typed;
    }
}

TEST_F(SystemDialogs, PasswordDefinedThenChecked)
{
    HWND host = testsupport::MakeTestWindow("host");
    auto* pw = new WSYSBTN2(host, 0, 0, 60, 30, "Password");
    auto* protect = new WSYSBTN3(host, 100, 0, 60, 30, "Layer (PW)");
    ::array.push_back(pw);
    ::array.push_back(protect);

    // A new button's empty password accepts an empty entry.
    {
        DialogDriver driver;
        driver.ExpectCaption("System Password").Press(IDOK);
        pw->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONDOWN);
    }
    EXPECT_EQ(PasswordAccepted, 1);

    // Defining withdraws the acceptance; eight typed characters keep seven.
    {
        DialogDriver driver;
        // Type enters the text key by key; the stored password is therefore "Secret1", the one
        // accepted further down, while "secret1" differs only in case.
        driver.ExpectCaption("System Password").Type(1000, "Secret12").Press(IDOK);
        pw->DefineIOMessage(nullptr, pw, nullptr, host);
    }
    EXPECT_EQ(PasswordAccepted, 0);
    // The field holds the hashed form, so the typed text does not appear in it.
    EXPECT_TRUE(password::IsHashed(pw->Password));
    EXPECT_EQ(std::string(pw->Password).find("Secret"), std::string::npos);

    // Protected layer without acceptance: "Not Authorized", layer unchanged.
    {
        DialogDriver driver;
        driver.ExpectCaption("Set Protected Layer").SetText(1000, "4").Press(IDOK);
        protect->DefineIOMessage(nullptr, protect, nullptr, host);
    }
    // Setting the protected layer needs no acceptance; only pressing the button checks it.
    EXPECT_EQ(protect->ProtectedLayer, 4);
    // Cleared so the count below covers only this press.
    testsupport::ClearBoxes();
    protect->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONDOWN);
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Not Authorized");
    EXPECT_EQ(CurrentLayer, -1);

    // Wrong, then empty, then right: the dialog stays open until the right one.
    testsupport::ClearBoxes();
    {
        DialogDriver driver;
        // ExpectOpen checks that the dialog is still up after each rejected entry.
        driver.ExpectCaption("System Password")
            .Type(1000, "secret1").Press(IDOK).ExpectOpen()
            .SetText(1000, "").Press(IDOK).ExpectOpen()
            .Type(1000, "Secret1").Press(IDOK);
        pw->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONDOWN);
    }
    // One box for each rejected entry, the wrong-case one and the empty one; only the first box's
    // text and empty caption are checked.
    ASSERT_EQ(testsupport::Boxes().size(), 2u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Invalid Password");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "");
    EXPECT_EQ(PasswordAccepted, 1);

    // Cancel in the check dialog keeps an acceptance.
    {
        DialogDriver driver;
        driver.ExpectCaption("System Password").Type(1000, "wrong").Press(IDCANCEL);
        pw->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONDOWN);
    }
    EXPECT_EQ(PasswordAccepted, 1);

    protect->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONUP);
    EXPECT_EQ(CurrentLayer, -1) << "the release does nothing";
    protect->RunCmd(host, -1, -1, 0, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(CurrentLayer, 4);
    // AppState is set to 2 before drawing; SetUp and TearDown put it back to 0.
    AppState = 2;
    protect->Draw(host, 0, 0, -1, -1);
    EXPECT_EQ(protect->LedState, 1) << "lit while its layer is shown";
    pw->Draw(host, 0, 0, -1, -1);
    EXPECT_EQ(pw->LedState, 0) << "the password button lights on layer -1 only";

    // The saved profile never holds the typed password; a load withdraws the acceptance.
    std::vector<uint8_t> bytes = SaveAndLoad();
    EXPECT_FALSE(Contains(bytes, "Secret"));
    EXPECT_EQ(PasswordAccepted, 0);
    // After the load the objects are new ones read from the file, so the button is looked up again
    // instead of through pw.
    auto buttons = All<WSYSBTN2>();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(password::Matches(buttons[0]->Password, "Secret1"));
    EXPECT_FALSE(password::Matches(buttons[0]->Password, "Secret"));
    DestroyWindow(host);
}

TEST_F(SystemDialogs, OldPlainPasswordStillUnlocksAndIsHashedOnSave)
{
    auto* pw = new WSYSBTN2(nullptr, 0, 0, 60, 30, "Password");
    // Five bytes copy "open" with its NUL.
    std::memcpy(pw->Password, "open", 5);   // as written before passwords were hashed
    ::array.push_back(pw);
    // Written out and read back as an old writer left it.
    std::vector<uint8_t> bytes = Save();
    EXPECT_FALSE(Contains(bytes, "open")) << "hashed at the save";
    // The records are walked to find the password button's record; its password field lies 280
    // bytes from the record's start, and the ten bytes written cover the whole field.
    auto records = testsupport::ProfileRecords(bytes);
    // Put the clear text back into the record, as an old profile holds it.
    for (const auto& r : records)
        if (r.type == 0x2000061) std::memcpy(&bytes[r.at + 280], "open\0\0\0\0\0\0", 10);
    LoadBytes(bytes);
    auto buttons = All<WSYSBTN2>();
    ASSERT_EQ(buttons.size(), 1u);
    // Read as clear text, the field stays unhashed until the next save.
    EXPECT_FALSE(password::IsHashed(buttons[0]->Password));
    {
        DialogDriver driver;
        driver.ExpectCaption("System Password").Type(1000, "open").Press(IDOK);
        buttons[0]->RunCmd(nullptr, -1, -1, 0, 0, WM_LBUTTONDOWN);
    }
    EXPECT_EQ(PasswordAccepted, 1);
    // The second save hashes the clear field in place, which the checks on buttons[0] confirm.
    std::vector<uint8_t> again = Save("again.prf");
    EXPECT_FALSE(Contains(again, "open"));
    EXPECT_TRUE(password::IsHashed(buttons[0]->Password));
    EXPECT_TRUE(password::Matches(buttons[0]->Password, "open"));
}

TEST_F(SystemDialogs, FailedHashingWritesNoClearTextAndKeepsTheFile)
{
    auto* pw = new WSYSBTN2(nullptr, 0, 0, 60, 30, "Password");
    std::memcpy(pw->Password, "open", 5);   // an old profile's password in clear
    ::array.push_back(pw);
    const std::string path = dir.file("screen.prf");
    const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    // A known earlier file shows whether the failed save left the file on disk untouched.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, earlier));
    // The undo snapshot is deleted first, so any snapshot read afterwards is the one SaveforUndo
    // writes here.
    DeleteFileA(UNDO_FILE_NAME);

    // The random source is replaced by one that always fails, so hashing cannot get its salt; the
    // earlier source is kept and put back right after the two saves, before any assertion can
    // return early.
    password::RandomSource working = password::SetRandomSource([](unsigned char*, unsigned long) { return false; });
    int saved = SaveProfile(path.c_str(), nullptr);
    SaveforUndo();
    password::SetRandomSource(working);

    EXPECT_EQ(saved, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), earlier) << "the file on disk stays as it was";
    // No path + ".tmp" file may remain after the failed save.
    EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(Contains(testsupport::ReadFileBytes(UNDO_FILE_NAME), "open")) << "nor in the undo snapshot";
    std::vector<std::string> boxes;
    for (const auto& box : testsupport::Boxes()) boxes.push_back(box.text);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "The screen's password could not be protected, so it was not written.");
    EXPECT_EQ(boxes[1], "Error Writing Velkin for output");
    EXPECT_STREQ(pw->Password, "open") << "kept to be hashed at a later save";

    // Once hashing works again the save goes through, hashed.
    std::vector<uint8_t> bytes = Save();
    EXPECT_FALSE(Contains(bytes, "open"));
    EXPECT_TRUE(password::IsHashed(pw->Password));
    EXPECT_TRUE(password::Matches(pw->Password, "open"));
}

TEST(PasswordField, FormsAndLimits)
{
    // A 10-byte field, the size the profile record's password field takes.
    char field[10] = {};
    EXPECT_TRUE(password::Matches(field, "")) << "empty accepts empty";
    EXPECT_FALSE(password::Matches(field, "x"));
    // A ten-character input fills the field as a nine-character string and its NUL.
    ASSERT_TRUE(password::Hash("abcdefghij", field));
    EXPECT_EQ(field[9], '\0');
    EXPECT_EQ(std::strlen(field), 9u) << "one terminated string: no NUL inside";
    EXPECT_TRUE(password::Matches(field, "abcdefg")) << "only seven characters count";
    EXPECT_TRUE(password::Matches(field, "abcdefgXYZ"));
    EXPECT_FALSE(password::Matches(field, "abcdef"));
    char other[10] = {};
    ASSERT_TRUE(password::Hash("abcdefg", other));
    // field and other were hashed from inputs sharing their first seven characters, so a
    // difference in bytes 1 to 4 comes from the salt, not the input.
    EXPECT_NE(std::memcmp(field + 1, other + 1, 4), 0) << "a salt of its own each time";
    // A stored password of nine characters can never be matched by seven typed.
    char nine[10] = {'n', 'i', 'n', 'e', 'c', 'h', 'a', 'r', 's', 0};
    EXPECT_FALSE(password::Matches(nine, "ninecha"));
    // Harden turns the plain nine-character field into the hashed form; seven typed characters
    // still cannot match it.
    ASSERT_TRUE(password::Harden(nine));
    EXPECT_TRUE(password::IsHashed(nine));
    EXPECT_FALSE(password::Matches(nine, "ninecha"));
}
