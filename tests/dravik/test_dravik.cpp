// The data-sheet builder plug-in's input dialog and its reading of data-sheet
// files, through the plug-in as a profile loads it.
#include <memory>

#include "dravikfixture.h"
#include "dsfiles.h"
#include "dsxml.h"
#include "idlg.h"

using dravtest::DataSheet;
using testsupport::Boxes;
using testsupport::DialogDriver;

// Each case opens the dialog modally on the fixture window and lets a fresh driver script answer
// it. Run is expected to return the button pressed: 1 (IDOK) after typing, and 2 (IDCANCEL) when
// nothing is typed.
TEST_F(DataSheet, InputDialogShowsAndReadsEachKind)
{
    // Only the expected value that matches the dialog's ValueKind is checked. shown is what the
    // value edit holds when the dialog opens.
    struct Case {
        const char* what;
        CIdlg dialog;
        const char* typed;   // null: read what it shows, then Cancel
        std::string shown;
        short shortValue;
        float floatValue;
        std::string text;
    };
    const std::string fifty(50, 'w');
    // Cases are built on the heap and reached only through pointers, so no Case, and no CIdlg
    // inside one, is copied or moved after construction.
    std::vector<std::unique_ptr<Case>> cases;
    auto add = [&](Case* c) { cases.emplace_back(c); };
    // A float is expected to show with one decimal, 12.34 as 12.3 and 5 as 5.0. A cancelled dialog
    // keeps the full starting value.
    add(new Case{"float 12.34", CIdlg(12.34f, "Weight"), nullptr, "12.3", 0, 12.34f, ""});
    add(new Case{"float 5", CIdlg(5.0f, "Weight"), nullptr, "5.0", 0, 5.0f, ""});
    add(new Case{"float 1234.5", CIdlg(1234.5f, "Weight"), nullptr, "1234.5", 0, 1234.5f, ""});
    // The typed cases expect only the first five characters to survive: 123456 reads as 12345 and
    // 3.14159 as 3.141. Text with no number reads as 0.
    add(new Case{"short, six digits typed", CIdlg(short(7), "Count"), "123456", "7", 12345, 0, ""});
    add(new Case{"short, negative", CIdlg(short(7), "Count"), "-42", "7", -42, 0, ""});
    add(new Case{"short, no number", CIdlg(short(7), "Count"), "abc", "7", 0, 0, ""});
    add(new Case{"float, long typed", CIdlg(1.0f, "Weight"), "3.14159", "1.0", 0, 3.141f, ""});
    // Fifty characters typed are expected to read back as 38.
    add(new Case{"text, 50 typed", CIdlg("old", "Operator"), fifty.c_str(), "old", 0, 0,
                 std::string(38, 'w')});
    add(new Case{"text, cancelled", CIdlg("old", "Operator"), nullptr, "old", 0, 0, "old"});
    for (auto& k : cases) {
        DialogDriver driver;
        std::string shown, prompt;
        // ReadText captures the edit's text when the dialog opens. The Do step takes the first
        // child of class Static, whose text must equal the dialog's Prompt.
        auto& script = driver.ExpectCaption("Input Parameter").ReadText(CIdlg::ValueId, &shown).Do([&](HWND d) {
            char text[64] = {};
            GetWindowTextA(FindWindowExA(d, nullptr, "Static", nullptr), text, sizeof text);
            prompt = text;
        });
        // When the case has text, it is typed and OK is pressed; otherwise Cancel, which must
        // leave the value as it started.
        if (k->typed) script.Type(CIdlg::ValueId, k->typed).Press(IDOK);
        else script.Press(IDCANCEL);
        EXPECT_EQ(k->dialog.Run(window_), k->typed ? 1 : 2) << k->what;
        EXPECT_EQ(shown, k->shown) << k->what;
        EXPECT_EQ(prompt, k->dialog.Prompt) << k->what;
        switch (k->dialog.ValueKind) {
        case CIdlg::ShortKind: EXPECT_EQ(k->dialog.ShortValue, k->shortValue) << k->what; break;
        case CIdlg::FloatKind: EXPECT_FLOAT_EQ(k->dialog.FloatValue, k->floatValue) << k->what; break;
        default: EXPECT_EQ(k->dialog.TextValue, k->text) << k->what; break;
        }
    }
}

// Three files must each fail: a missing one, an empty one, and one with a tab inside a tag on its
// third line. Each must leave the element list empty and show exactly one message box.
TEST_F(DataSheet, ReadingReportsMissingAndMalformedFiles)
{
    testsupport::WriteFileBytes("empty.dtx", {});
    std::string bad = "<?xml version=\"1.0\"?>\r\n<Data-Sheet>\r\n<Field\tName>\r\n";
    testsupport::WriteFileBytes("bad.dtx", std::vector<uint8_t>(bad.begin(), bad.end()));
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& k : {Case{"missing.dtx", "Data Error in file "},
                          Case{"empty.dtx", "Data Error in file "},
                          Case{"bad.dtx", "Error processing input line 3"}}) {
        // Boxes are cleared per case so the count covers only this read.
        testsupport::ClearBoxes();
        EXPECT_FALSE(ReadDataSheetFile(nullptr, k.path)) << k.path;
        EXPECT_TRUE(ReadElements().empty());
        ASSERT_EQ(Boxes().size(), 1u) << k.path;
        // rfind with position 0 can only match at the start, so this checks that the box text
        // begins with the message.
        EXPECT_EQ(Boxes()[0].text.rfind(k.message, 0), 0u) << Boxes()[0].text;
        // Both data errors are expected to show the prefix alone, with nothing appended.
        if (k.message[0] == 'D') {
            EXPECT_EQ(Boxes()[0].text, k.message) << "exactly as it stands";
        }
    }
}


// A first write to a new name asks nothing. Later writes show a Yes/No box, and the queued answer
// decides: IDNO keeps the old text and returns false, IDYES replaces it.
TEST_F(DataSheet, ElementAndLayoutFilesAreReplacedOnlyWhenTheUserSaysSo)
{
    const std::string first = ElementFileText("First", {"A"});
    const std::string second = ElementFileText("Second", {"A", "B"});
    EXPECT_TRUE(WriteAskingToReplace(nullptr, "sheet.elx", first)) << "a new file: no question";
    EXPECT_TRUE(Boxes().empty());
    testsupport::QueueBoxAnswer(IDNO);
    EXPECT_FALSE(WriteAskingToReplace(nullptr, "sheet.elx", second));
    EXPECT_EQ(testsupport::ReadFileText("sheet.elx"), first);
    testsupport::QueueBoxAnswer(IDYES);
    EXPECT_TRUE(WriteAskingToReplace(nullptr, "sheet.elx", second));
    EXPECT_EQ(testsupport::ReadFileText("sheet.elx"), second);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "File already exists, Ok to replace");
    EXPECT_EQ(Boxes()[1].caption, "");
    // The low four bits of a MessageBox style hold the button set.
    EXPECT_EQ(Boxes()[1].style & 0xF, UINT(MB_YESNO));
}

// Two Save As dialogs are scripted in order. The first, for LoadReportFile, gets the file name and
// OK; the second, for ImportElementFile, is cancelled.
TEST_F(DataSheet, LayoutFileChosenInTheFileDialogIsRead)
{
    DSElementDesc image;
    image.Kind = DSImageKind;
    image.Value = "chart.bmp";
    std::string text = LayoutFileText({image});
    testsupport::WriteFileBytes("page.rpx", std::vector<uint8_t>(text.begin(), text.end()));
    DialogDriver driver;
    driver.ExpectCaption("Save As")
        .Do([](HWND d) {
            // The name goes into whichever of the two controls the dialog has.
            HWND name = GetDlgItem(d, 1152);
            if (!name) name = GetDlgItem(d, 1148);
            SetWindowTextA(name, "page.rpx");
        })
        .Press(IDOK);
    driver.ExpectCaption("Save As").Press(IDCANCEL);
    ASSERT_TRUE(LoadReportFile(window_));
    ASSERT_EQ(ReadElements().size(), 1u);
    EXPECT_EQ(ReadElements()[0].Value, "chart.bmp");
    EXPECT_FALSE(ImportElementFile(window_)) << "cancelled";
    EXPECT_EQ(ReadElements().size(), 1u) << "a cancelled import leaves the list";
}
