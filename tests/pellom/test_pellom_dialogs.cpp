// The event dialogs through their real templates: "Event Controller Setup"
// (from the controller's Setup Controller command) and "Select Event
// Recorder" (from SelectEventInfo, as the LED set-up reaches it).
#include "dialogdriver.h"
#include "pellomfixture.h"

using pellomtest::EventTest;
using testsupport::Boxes;
using testsupport::DialogDriver;

namespace {

// Drives the two event dialogs with scripted steps: each DialogDriver queues reads, selections,
// typing and button presses for the dialog the following call opens, and the test then checks both
// what the dialog showed and what the controller kept. The setup dialog is reached through DoLMenu
// with CmdSetup or through DefineProperties, the recorder dialog through SelectEventInfo, which
// fills an APTEv record. The ids are those of the two templates, so AddId and ClassesId can share
// 1012 because they belong to different dialogs. Enabled tells whether a control of the open
// dialog accepts input.
enum {
    LogNameId = 1004, ClassListId = 1009, AddId = 1012, DeleteId = 1010, ClassNameId = 1008, LoggedId = 1006,
    AudibleId = 1007, SoundFileId = 1002, TestId = 1013, ControllersId = 1005, ClassesId = 1012,
};

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

}  // namespace

TEST_F(EventTest, SetupShowsTheClassesAndAddsOneWithTheNextKey)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    DialogDriver driver;
    std::vector<std::string> classes;
    std::string logName = "?";
    bool deleteEnabled = true;
    driver.ExpectCaption("Event Controller Setup")
        .ReadList(ClassListId, &classes)
        .ReadText(LogNameId, &logName)
        .Do([&](HWND d) { deleteEnabled = Enabled(d, DeleteId); })
        .Press(AddId)
        .Type(ClassNameId, "Door open and a much longer name")
        .Type(SoundFileId, "door.wav")
        .Check(LoggedId, true)
        .Type(LogNameId, "plant.log")
        .Press(IDOK);
    // The list shows only Critical, the log name is empty, and Delete is disabled while no class
    // is selected.
    c->DoLMenu(nullptr, ZNEventControl::CmdSetup, 0);
    EXPECT_EQ(classes, std::vector<std::string>{"Critical"});
    EXPECT_EQ(logName, "");
    EXPECT_FALSE(deleteEnabled);

    ASSERT_EQ(c->ClassCount(), 2);
    ZNEventClass* added = c->ClassChain->Next;
    EXPECT_EQ(added->ClassKey, 1);
    // The new class gets key 1, and its name is cut to 18 characters, Door open and a mu.
    EXPECT_STREQ(added->ClassName, "Door open and a mu") << "cut to 18 characters";
    EXPECT_STREQ(added->SoundFile, "door.wav");
    EXPECT_EQ(added->Logged, 1);
    EXPECT_EQ(added->Audible, 0) << "the audible box was never set in this dialog";
    EXPECT_STREQ(c->LogFileName, "plant.log");
    // OK stores the log name, and the log is opened after the dialog closes.
    EXPECT_NE(c->LogStream, nullptr) << "the log opens after the dialog";
}

TEST_F(EventTest, SetupChangesTheSelectedClassAndKeepsUntouchedFlags)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    ZNEventClass* quiet = c->AddEventClass(0, 1, "quiet.wav", 1, 0, "Quiet");
    DialogDriver driver;
    bool audibleShown = false, loggedShown = true, deleteEnabled = false;
    std::string sound;
    driver.ExpectCaption("Event Controller Setup")
        .Select(ClassListId, "Quiet")
        .Do([&](HWND d) {
            audibleShown = IsDlgButtonChecked(d, AudibleId) == BST_CHECKED;
            loggedShown = IsDlgButtonChecked(d, LoggedId) == BST_CHECKED;
            deleteEnabled = Enabled(d, DeleteId);
        })
        .ReadText(SoundFileId, &sound)
        .Press(IDOK);
    // DefineProperties opens the same setup dialog.
    c->DefineProperties(nullptr, c, nullptr, nullptr);
    EXPECT_TRUE(audibleShown);
    EXPECT_FALSE(loggedShown);
    EXPECT_TRUE(deleteEnabled);
    EXPECT_EQ(sound, "quiet.wav");
    // OK without touching the boxes leaves Audible 1 and Logged 0 as they were, and the selected
    // class becomes key 1.
    EXPECT_EQ(quiet->Audible, 1);
    EXPECT_EQ(quiet->Logged, 0);
    EXPECT_EQ(c->SelectedClassKey, 1);
    EXPECT_EQ(c->LogStream, nullptr) << "no log name, no log";
}

TEST_F(EventTest, SetupRefusesABlankNameAndDeletesAtOnce)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    c->AddEventClass(0, 1, "", 1, 1, "Spare");
    DialogDriver driver;
    driver.ExpectCaption("Event Controller Setup")
        .Type(LogNameId, "never.log")
        .Press(AddId)
        .Press(IDOK)   // blank: refused, the dialog stays
        .ExpectOpen()
        .Select(ClassListId, "Spare")
        .Press(DeleteId)
        .Press(IDCANCEL);
    c->DefineProperties(nullptr, c, nullptr, nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Title Cannot be blank");
    EXPECT_EQ(Boxes()[0].caption, "Error");
    EXPECT_STREQ(c->LogFileName, "") << "nothing stored, not even the log name";
    ASSERT_EQ(c->ClassCount(), 1) << "a deleted class stays deleted after Cancel";
    EXPECT_STREQ(c->ClassChain->ClassName, "Critical");
}

TEST_F(EventTest, SetupTestPlaysTheStoredSoundLoopingAndStopsIt)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    std::string sound = SoundFile("test.wav");
    CopyText(c->ClassChain->SoundFile, sound.c_str());
    DialogDriver driver;
    driver.ExpectCaption("Event Controller Setup")
        .Press(TestId)   // no class selected: nothing
        .Select(ClassListId, "Critical")
        .SetText(SoundFileId, "other.wav")   // the edit is not what Test plays
        .Press(TestId)
        .Press(TestId)
        .Press(IDCANCEL);
    c->DefineProperties(nullptr, c, nullptr, nullptr);
    ASSERT_EQ(pellomtest::Sounds().played.size(), 1u);
    EXPECT_EQ(pellomtest::Sounds().played[0].path, sound);
    EXPECT_TRUE(pellomtest::Sounds().played[0].loop);
    EXPECT_EQ(pellomtest::Sounds().stops, 1);
    EXPECT_STREQ(c->ClassChain->SoundFile, sound.c_str()) << "Cancel drops the edit";
}

TEST_F(EventTest, SelectRecorderFillsTheEventRecordAfterOkOnly)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    c->AddEventClass(0, 1, "", 1, 1, "Warning");

    // Each case picks an entry or cancels, with the result, key and names expected afterwards.
    struct Case {
        const char* choice;   // null: Cancel
        bool result;
        int key;
        const char* className;
        const char* controller;
    };
    const Case cases[] = {
        {"Critical", true, 0, "Critical", "Sound Event,Log"},
        {"Warning", true, 1, "Warning", "Sound Event,Log"},
        {"(none)", true, -1, "", ""},
        {nullptr, false, 55, "before", "before"},
    };
    for (const Case& k : cases) {
        APTEv info = {};
        info.ClassKey = 55;
        CopyText(info.ClassName, "before");
        CopyText(info.ControllerName, "before");
        DialogDriver driver;
        std::vector<std::string> controllers, classes;
        auto& script = driver.ExpectCaption("Select Event Recorder")
                           .ReadList(ControllersId, &controllers)
                           .ReadList(ClassesId, &classes);
        if (k.choice) script.Select(ClassesId, k.choice).Press(IDOK);
        else script.Press(IDCANCEL);
        EXPECT_EQ(c->SelectEventInfo(nullptr, &info), k.result) << (k.choice ? k.choice : "cancel");
        EXPECT_EQ(controllers, std::vector<std::string>{"Sound Event,Log"});
        EXPECT_EQ(classes, (std::vector<std::string>{"(none)", "Critical", "Warning"}));
        EXPECT_EQ(info.ClassKey, k.key);
        EXPECT_STREQ(info.ClassName, k.className);
        EXPECT_STREQ(info.ControllerName, k.controller);
    }

    // Without classes the list is empty and OK gives no class.
    while (c->ClassChain) c->ClassChain->Detach(c);
    APTEv info = {};
    DialogDriver driver;
    std::vector<std::string> classes = {"?"};
    // With no classes the list is empty, without even (none), and OK still gives key -1.
    driver.ExpectCaption("Select Event Recorder").ReadList(ClassesId, &classes).Press(IDOK);
    EXPECT_TRUE(c->SelectEventInfo(nullptr, &info));
    EXPECT_TRUE(classes.empty());
    EXPECT_EQ(info.ClassKey, -1);
    EXPECT_STREQ(info.ClassName, "");
}

TEST_F(EventTest, SelectRecorderTellsClassesApartByLetterCase)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    c->AddEventClass(0, 1, "", 1, 1, "Warning");
    ZNEventClass* upper = c->AddEventClass(0, 1, "", 1, 1, "WARNING");
    ASSERT_NE(upper, nullptr);
    APTEv info = {};
    std::vector<std::string> classes;
    DialogDriver driver;
    // Index 3 is WARNING after (none), Critical and Warning; the chosen entry must map to its own
    // key, not to Warning's.
    driver.ExpectCaption("Select Event Recorder").ReadList(ClassesId, &classes).SelectIndex(ClassesId, 3).Press(IDOK);
    EXPECT_TRUE(c->SelectEventInfo(nullptr, &info));
    ASSERT_EQ(classes, (std::vector<std::string>{"(none)", "Critical", "Warning", "WARNING"}));
    EXPECT_EQ(info.ClassKey, upper->ClassKey) << "the entry of exactly that text";
    EXPECT_STREQ(info.ClassName, "WARNING");
}
