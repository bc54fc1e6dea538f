// The event controller: placement through the plug-in, events from an event
// LED into the log and the sound player, the faults it must survive, and the
// round trip of a controller, its classes and a linked LED through a profile.
#include <cstring>

#include "appref.h"
#include "displayfixture.h"
#include "fileio.h"
#include "kavrun_process.h"
#include "globals.h"
#include "menuarray.h"
#include "pellomfixture.h"
#include "profile.h"
#include "registry.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "wledev.h"

using pellomtest::EventTest;
using pellomtest::Sounds;
using testsupport::Boxes;

namespace {

// Exercises the Pellom event controller end to end. A created controller is placed and its class
// chain edited. An event LED in run mode drives PutEvent into the log file and the recorded
// sounds. Bad log names and missing sounds each raise one message box while events go on, and a
// profile save and load must bring back the classes, keys, log and the LED's link. ClassNames
// walks ClassChain through Next so a whole chain order fits in one assertion. Stamp is the prefix
// each expected log line starts with, and since whole files are compared an event's time must come
// out as exactly this text under EventTest.
const char* const Stamp = "03-07-2026,09:05:02 ";

std::vector<std::string> ClassNames(const ZNEventControl* c)
{
    std::vector<std::string> names;
    for (ZNEventClass* k = c->ClassChain; k; k = k->Next) names.push_back(k->ClassName);
    return names;
}

}  // namespace

TEST_F(EventTest, PluginRegistersItsMenuEntryAndPlacesANewController)
{
    const MenuClass* entry = nullptr;
    for (const MenuClass* m : MenuArray)
        if (m && m->TypeId == 37u) entry = m;
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->Caption, "Event Controller");
    HMODULE plugin = GetModuleHandleA("Pellom.dll");
    ASSERT_NE(plugin, nullptr);
    // The plug-in's create entry is not exported by name, so a lookup by name has to fail.
    EXPECT_EQ(GetProcAddress(plugin, "APToolCreate"), nullptr) << "entry points by ordinal only";

    // Creation calls with type ids other than the controller's 37 must place nothing, so the tool
    // list stays empty.
    for (int other : {38, 40, 80, 0x2000032}) ToolCreateTable[entry_](other);
    EXPECT_TRUE(APToolArray.empty());

    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    // 384 here and 176 for a class are also the record sizes the profile test expects in the saved
    // file.
    EXPECT_EQ(c->ObSize, 384);
    EXPECT_EQ(c->ObC, 37);
    EXPECT_STREQ(c->ObDesc, "ZNEvtCtl");
    EXPECT_EQ(c->ToolKind, EventToolKind);
    EXPECT_STREQ(c->ToolName, "Sound Event,Log");
    EXPECT_STREQ(c->LogFileName, "");
    EXPECT_EQ(c->X, 32);
    EXPECT_EQ(c->Y, 20);
    EXPECT_EQ(c->ToolRect.right, 64);
    EXPECT_EQ(c->ToolRect.bottom, 45);
    EXPECT_NE(c->Bitmap, nullptr);
    EXPECT_NE(c->DataConnector, nullptr);
    EXPECT_EQ(c->LogStream, nullptr);

    // One default class; keys are never reused.
    ASSERT_EQ(ClassNames(c), std::vector<std::string>{"Critical"});
    ZNEventClass* critical = c->ClassChain;
    EXPECT_EQ(critical->ClassKey, 0);
    EXPECT_STREQ(critical->SoundFile, "Windows XP Battery Critical.wav");
    EXPECT_EQ(critical->Audible, 1);
    EXPECT_EQ(critical->Logged, 1);
    EXPECT_EQ(critical->Loop, 0);
    EXPECT_EQ(critical->ObSize, 176);
    EXPECT_STREQ(critical->ObDesc, "ZNE Class");
    EXPECT_EQ(c->ClassCounter, 1);
    // Keys come from ClassCounter, not from the chain: after the default class it is 1, Warning
    // takes 1, and once Warning is detached Info still gets 2 while the chain reads Critical,
    // Info.
    ZNEventClass* added = c->AddEventClass(0, 1, "a.wav", 0, 1, "Warning");
    EXPECT_EQ(added->ClassKey, 1);
    added->Detach(c);
    EXPECT_EQ(c->AddEventClass(0, 1, "b.wav", 0, 1, "Info")->ClassKey, 2);
    EXPECT_EQ(ClassNames(c), (std::vector<std::string>{"Critical", "Info"}));
}

TEST_F(EventTest, EventLedConditionLogsTheExactLineAndPlaysTheClassSound)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    std::string log = "events.log";
    // The log is opened only by OpenLog, so the name has to be set before it.
    CopyText(c->LogFileName, log.c_str());
    c->OpenLog();
    std::string sound = SoundFile("alarm.wav");
    CopyText(c->ClassChain->SoundFile, sound.c_str());

    // An event LED on a device's alarm byte, its "Condition True" linked to class 0.
    disptest::FakeDevice device;
    CDvTermination terminal;
    CopyText(terminal.Caption, "Alarm 1");
    CDvTermAct termAct;
    termAct.CDvTrm = &terminal;
    WLed0003 led(nullptr, 20, 20, 30, 30, "Alarm");
    // Ties the LED to byte 3 of the fake device; writing 1 there further down turns its condition
    // true.
    disptest::Bind(&led, &device, 3, 1);
    led.CDvTAct = &termAct;
    // Only the Condition True slot is linked, to this controller and key 0, the default Critical
    // class.
    LEDCondition& onTrue = led.EvList->Cond[LEDEvTypeList::CondTrue];
    onTrue.Tool = c;
    onTrue.EventKey = 0;

    // With the byte still 0 the condition is false, so this first draw must neither log nor play.
    led.Draw(nullptr, 0, 0, -1, -1);   // off: nothing
    device.Bytes()[3] = 1;
    led.Draw(nullptr, 0, 0, -1, -1);
    // The line is the stamp, the condition name, the terminal's caption and a trailing space, then
    // CR LF.
    EXPECT_EQ(testsupport::ReadFileText(log), std::string(Stamp) + "Condition True Alarm 1 \r\n");
    ASSERT_EQ(Sounds().played.size(), 1u);
    EXPECT_EQ(Sounds().played[0].path, sound);
    EXPECT_FALSE(Sounds().played[0].loop);
    // A class without Loop is not kept marked as playing once its sound has started.
    EXPECT_EQ(c->ClassChain->Playing, 0);

    // A looping class stays marked until a run-mode click stops every sound.
    c->ClassChain->Loop = 1;
    led.Draw(nullptr, 0, 0, -1, -1);
    ASSERT_EQ(Sounds().played.size(), 2u);
    EXPECT_TRUE(Sounds().played[1].loop);
    EXPECT_EQ(c->ClassChain->Playing, 1);
    // 513 is WM_LBUTTONDOWN; one click stops the sound once and clears Playing.
    c->RunCmd(nullptr, -1, -1, 0, 0, 513);
    EXPECT_EQ(Sounds().stops, 1);
    EXPECT_EQ(c->ClassChain->Playing, 0);
    // The two-line log is kept so the draws below can be checked to add nothing.
    std::string twoLines = testsupport::ReadFileText(log);

    // Editing (AppState 0 or 1): nothing is announced. Unknown keys: nothing.
    for (uint8_t state : {0, 1}) {
        AppState = state;
        led.Draw(nullptr, 0, 0, -1, -1);
    }
    AppState = 2;
    onTrue.EventKey = 7;
    led.Draw(nullptr, 0, 0, -1, -1);
    // Neither the editing draws nor key 7, which matches no class, add a line, a sound or a
    // message box.
    EXPECT_EQ(testsupport::ReadFileText(log), twoLines);
    EXPECT_EQ(Sounds().played.size(), 2u);
    EXPECT_TRUE(Boxes().empty());
    led.CDvTAct = nullptr;
    led.CDvTOwner = nullptr;
}

TEST_F(EventTest, LogLinesAreBoundedAndAnEmptyLogNameOnlySounds)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    std::string sound = SoundFile("crit.wav");
    CopyText(c->ClassChain->SoundFile, sound.c_str());
    char text[] = "Condition True T1 ";
    // With LogFileName empty, PutEvent plays the class sound and opens no stream.
    c->PutEvent(0, text);   // no log name: the sound only
    EXPECT_EQ(Sounds().played.size(), 1u);
    EXPECT_EQ(c->LogStream, nullptr);

    std::string log = "long.log";
    CopyText(c->LogFileName, log.c_str());
    c->OpenLog();
    std::string longText(1000, 'x');
    // A 1000-character text is cut to EventTextMax characters before the stamp and CR LF are
    // written around it.
    c->PutEvent(0, &longText[0]);
    EXPECT_EQ(testsupport::ReadFileText(log), std::string(Stamp) + std::string(EventTextMax, 'x') + "\r\n");
}

TEST_F(EventTest, MissingSoundStillLogsAndIsReportedOnce)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    std::string log = "events.log";
    CopyText(c->LogFileName, log.c_str());
    c->OpenLog();
    CopyText(c->ClassChain->SoundFile, "gone.wav");
    char text[] = "Condition True T1 ";
    // Two events with a sound file that cannot be found: both lines are logged, nothing plays, and
    // only the first raises a box naming the file.
    c->PutEvent(0, text);
    c->PutEvent(0, text);
    EXPECT_TRUE(Sounds().played.empty());
    std::string line = std::string(Stamp) + text + "\r\n";
    EXPECT_EQ(testsupport::ReadFileText(log), line + line);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("gone.wav"), std::string::npos) << Boxes()[0].text;
}

TEST_F(EventTest, ALogThatCannotBeOpenedIsReportedAndEventsGoOn)
{
    // A missing folder, a folder, and a device: none is a file to append to.
    for (std::string name : {"no such folder\\events.log", ".", "NUL"}) {
        // Boxes and recorded sounds are reset for each name so the counts below belong to this
        // iteration alone.
        testsupport::ClearBoxes();
        Sounds() = {};
        ZNEventControl* c = Create();
        ASSERT_NE(c, nullptr);
        CopyText(c->LogFileName, name.c_str());
        // Each name fails in OpenLog with the same box and a null LogStream, and PutEvent
        // afterwards still plays the sound.
        c->OpenLog();
        EXPECT_EQ(c->LogStream, nullptr) << name;
        ASSERT_EQ(Boxes().size(), 1u) << name;
        EXPECT_EQ(Boxes()[0].text, "Error opening file");
        EXPECT_EQ(Boxes()[0].caption, "Error");
        std::string sound = SoundFile("crit.wav");
        CopyText(c->ClassChain->SoundFile, sound.c_str());
        char text[] = "Condition True T1 ";
        c->PutEvent(0, text);
        EXPECT_EQ(Sounds().played.size(), 1u) << name;
    }
}

TEST_F(EventTest, EventInfoNamesTheFirstClassWithTheKey)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    // Adds Warning with key 1 beside Critical's 0.
    c->AddEventClass(0, 1, "", 1, 1, "Warning");
    APTEv info = {};
    CopyText(info.ClassName, "old");
    CopyText(info.ControllerName, "old");
    // An unknown key returns false and sets only ClassKey; both names keep their old text.
    EXPECT_FALSE(c->GetEventInfo(nullptr, &info, 9));
    EXPECT_EQ(info.ClassKey, 9);
    EXPECT_STREQ(info.ClassName, "old");
    EXPECT_STREQ(info.ControllerName, "old");
    // A known key fills the class's name, and the controller's ToolName as ControllerName.
    EXPECT_TRUE(c->GetEventInfo(nullptr, &info, 1));
    EXPECT_EQ(info.ClassKey, 1);
    EXPECT_STREQ(info.ClassName, "Warning");
    EXPECT_STREQ(info.ControllerName, "Sound Event,Log");
}

TEST_F(EventTest, ProfileRoundTripKeepsClassesKeysLogAndTheLinkedLed)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    std::string log = "round.log";
    CopyText(c->LogFileName, log.c_str());
    // Keys run Critical 0, Warning 1, Info 2, then Note 3 after Warning is gone, so ClassCounter
    // reaches 4.
    c->AddEventClass(0, 1, "warn.wav", 0, 1, "Warning");
    ZNEventClass* info = c->AddEventClass(0, 1, "info.wav", 1, 0, "Info");
    info->Loop = 1;
    // New classes go to the chain's end, so the head's Next is Warning here.
    c->ClassChain->Next->Detach(c);   // "Warning" goes: key 1 is not reused
    c->AddEventClass(0, 1, "note.wav", 1, 1, "Note");
    c->SelectedClassKey = 2;
    // One text is attached so the load can be checked to keep it, as TextCount 1.
    c->AddText(const_cast<char*>("Events"), nullptr, 0, 0);

    auto* led = new WLed0004(nullptr, 100, 40, 30, 30, "Run");
    // The LED's rise slot points at the controller with key 3, Note; after loading it must point
    // at the loaded controller.
    led->EvList->Cond[LEDEvTypeList::CondRise].Tool = c;
    led->EvList->Cond[LEDEvTypeList::CondRise].EventKey = 3;
    AddToarray(led);

    std::string path = "events.prf";
    ASSERT_EQ(SaveProfile(path.c_str(), nullptr), 1);
    auto records = testsupport::ProfileRecords(testsupport::ReadFileBytes(path));
    std::vector<int32_t> types = testsupport::RecordTypes(records);
    // Records are in file order; from the controller's type 37 the next four are its three classes
    // (38) and its data connector (22).
    auto at = std::find(types.begin(), types.end(), 37);
    ASSERT_NE(at, types.end());
    EXPECT_EQ(std::vector<int32_t>(at, at + 5), (std::vector<int32_t>{37, 38, 38, 38, 22}))
        << "the controller, its classes in chain order, its connector";
    EXPECT_EQ(records[size_t(at - types.begin())].size, 384);
    EXPECT_EQ(records[size_t(at - types.begin()) + 1].size, 176);

    ASSERT_EQ(LoadProfile(path.c_str(), nullptr), 1);
    // The message is streamed only when the check fails, and then a box exists to read.
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* loaded = dynamic_cast<ZNEventControl*>(APToolArray[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ClassNames(loaded), (std::vector<std::string>{"Critical", "Info", "Note"}));
    ZNEventClass* k = loaded->ClassChain;
    EXPECT_EQ(k->Next->ClassKey, 2);
    EXPECT_STREQ(k->Next->SoundFile, "info.wav");
    EXPECT_EQ(k->Next->Audible, 1);
    EXPECT_EQ(k->Next->Logged, 0);
    EXPECT_EQ(k->Next->Loop, 1);
    EXPECT_EQ(k->Next->Next->ClassKey, 3);
    EXPECT_EQ(k->Next->Next->Controller, loaded);
    // ClassCounter is restored from the profile rather than rebuilt from the chain, so the next
    // key after load is 4 and none is reused.
    EXPECT_EQ(loaded->ClassCounter, 4);
    EXPECT_EQ(loaded->AddEventClass(0, 1, "", 1, 1, "Later")->ClassKey, 4);
    EXPECT_EQ(loaded->SelectedClassKey, 2);
    EXPECT_STREQ(loaded->LogFileName, log.c_str());
    // Loading a profile that names a log opens that log.
    EXPECT_NE(loaded->LogStream, nullptr) << "the log opens with the profile";
    EXPECT_NE(loaded->DataConnector, nullptr);
    EXPECT_EQ(loaded->TextCount(), 1);
    EXPECT_NE(loaded->Bitmap, nullptr);
    EXPECT_EQ(loaded->Width, 33);
    EXPECT_EQ(loaded->Height, 22);

    // The LED comes back in the display array with its rise link resolved to the new controller
    // object.
    ASSERT_EQ(::array.size(), 1u);
    auto* ledBack = dynamic_cast<WLed0004*>(::array[0]);
    ASSERT_NE(ledBack, nullptr);
    EXPECT_EQ(ledBack->EvList->Cond[LEDEvTypeList::CondRise].Tool, loaded);
    EXPECT_EQ(ledBack->EvList->Cond[LEDEvTypeList::CondRise].EventKey, 3);
}

TEST_F(EventTest, DamagedClassRecordsAreCutToTheirFields)
{
    // A class record whose texts fill their fields has them terminated.
    std::string path = "class.rec";
    // Header of a 176-byte class record of type 38; the fields written after it total 120 bytes,
    // so the header takes 56.
    testsupport::Bytes b = testsupport::RecordHeader(176, 38, "ZNE Class", 5, 37, 1);
    // Two words of a marker value, key 7 and 16 zero bytes come before the 64-byte sound file
    // field, which is filled with no terminator.
    b.u32(0xDEADBEEF).u32(0xDEADBEEF).i32(7).zeros(16);
    b.text(std::string(64, 's').c_str(), 64);
    b.u8(1).u8(1).u8(1).u8(1).u8(1);
    // The 20-byte class name is also filled to its last byte.
    b.text(std::string(20, 'n').c_str(), 20);
    b.zeros(3);
    ASSERT_EQ(b.size(), 176u);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.get()));
    HANDLE file = testsupport::OpenRead(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ZNEventClass loaded(file, nullptr);
    CloseHandle(file);
    // Whatever the file holds in those words, Next, Controller and Playing come back zero.
    EXPECT_EQ(loaded.Next, nullptr);
    EXPECT_EQ(loaded.Controller, nullptr);
    EXPECT_EQ(loaded.Playing, 0);
    EXPECT_EQ(loaded.ClassKey, 7);
    // Each filled text is terminated in its last byte, so 63 of 64 and 19 of 20 characters remain.
    EXPECT_EQ(std::strlen(loaded.SoundFile), 63u);
    EXPECT_EQ(std::strlen(loaded.ClassName), 19u);
}

// The profile tool stands in for the host: a controller with a log and
// classes, an event LED linked to one of them, saved and loaded back.
TEST_F(EventTest, ProfileToolSetsUpControllerAndLinksAnEventLed)
{
    std::string output;
    // The script loads Pellom.dll as a driver, places a controller of type 37, sets its log, adds
    // Alarm and Cleared, places an LED and links two of its conditions before saving; the third
    // flag of each eventclass line reads back as Loop, and the two event lines end as the rise
    // link to key 1 and the fall link to key 2.
    int code = RunProfileTool(dir_.path(), "events.txt",
                              "driver 10 Pellom.dll 0 \"Event recorder\"\n"
                              "place 37 400 40\n"
                              "eventlog tool.log\n"
                              "eventclass Alarm alarm.wav 1 1 1\n"
                              "eventclass Cleared alarm.wav 0 1 0\n"
                              "place 0x2000046 260 40 40 40\n"
                              "event 2 1\n"
                              "event 3 2\n"
                              "save tool.prf\n",
                              &output);
    ASSERT_EQ(code, 0) << output;
    ASSERT_EQ(LoadProfile("tool.prf", nullptr), 1);
    ASSERT_EQ(APToolArray.size(), 1u);
    auto* c = dynamic_cast<ZNEventControl*>(APToolArray[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->LogFileName, "tool.log");
    EXPECT_EQ(ClassNames(c), (std::vector<std::string>{"Critical", "Alarm", "Cleared"}));
    EXPECT_EQ(c->FindClass(1)->Loop, 1);
    EXPECT_EQ(c->FindClass(2)->Loop, 0);
    ASSERT_EQ(::array.size(), 1u);
    auto* led = dynamic_cast<WLed0004*>(::array[0]);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->EvList->Cond[LEDEvTypeList::CondRise].Tool, c);
    EXPECT_EQ(led->EvList->Cond[LEDEvTypeList::CondRise].EventKey, 1);
    EXPECT_EQ(led->EvList->Cond[LEDEvTypeList::CondFall].EventKey, 2);
    // Conditions the script did not name stay unlinked.
    EXPECT_EQ(led->EvList->Cond[LEDEvTypeList::CondTrue].Tool, nullptr);
}

// While the controller is moved its dotted outline follows it: the outline
// at the old place is taken away (drawn again over itself) and drawn at the
// new one.
TEST_F(EventTest, MovingTheControllerDrawsItsDottedOutlineAtTheNewPlaceOnly)
{
    ZNEventControl* c = Create();
    ASSERT_NE(c, nullptr);
    testsupport::TestScreen screen("event outline", 320, 240);
    screen.Clear();
    // Dark dots on the border of `r`, and on its inside.
    auto dots = [&](RECT r, bool inside) {
        const testsupport::Dib& shot = screen.Grab();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                bool border = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
                if (border != inside && shot.pixel(x, y) != RGB(255, 255, 255)) ++n;
            }
        return n;
    };
    // MoveToPos puts the tool's top-left at the point, so ToolRect spans Width and Height from
    // there.
    c->MoveToPos(screen.hwnd(), 40, 50, -1, -1, 0, 0);
    RECT first = c->ToolRect;
    EXPECT_EQ(first.left, 40);
    EXPECT_EQ(first.top, 50);
    EXPECT_EQ(first.right, 40 + c->Width);
    EXPECT_EQ(first.bottom, 50 + c->Height);
    EXPECT_GT(dots(first, false), 10) << "the outline is drawn";
    EXPECT_EQ(dots(first, true), 0) << "only the outline";

    c->MoveToPos(screen.hwnd(), 150, 120, -1, -1, 0, 0);
    RECT second = c->ToolRect;
    EXPECT_EQ(c->X, 150);
    EXPECT_EQ(c->Y, 120);
    // After the second move nothing is left on the first outline.
    EXPECT_EQ(dots(first, false), 0) << "the old outline is taken away";
    EXPECT_GT(dots(second, false), 10);
}
