// The port set-up: loading a channel's settings from the ini section
// "<profile> PortSetup", the debug log name, and the two serial port dialogs
// driven through their templates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commp.h"
#include "commpa.h"
#include "dialogdriver.h"
#include "globals.h"
#include "testsupport.h"

using testsupport::DialogDriver;

namespace {

const char* const Profile = "MordaxSetupTest";

std::string IniValue(const char* file, const char* key)
{
    char value[64] = {};
    GetPrivateProfileStringA((std::string(Profile) + " PortSetup").c_str(), key, "<none>", value, sizeof value,
                             file);
    return value;
}

// Each test runs with AppName set to the profile, so the code under test reads and writes the same
// section these helpers touch. SetUp saves every global it overwrites and TearDown puts them back,
// so no test leaks settings into the next.
class PortSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before being overwritten so TearDown can restore the host's values.
        savedEnvironment_ = ZNEnvironment;
        savedTimer_ = EvTimer;
        std::strcpy(savedName_, AppName);
        // Profile must fit in AppName, which savedName_ mirrors at AppNameSize.
        std::strcpy(AppName, Profile);
        // With 1 the loader reads Kavrun.ini, which is the default file for Put;
        // IniFileFollowsTheHost shows that 0 switches it to Velkin.ini.
        ZNEnvironment = 1;
        Clear();
        testsupport::ClearBoxes();
        // PSetup goes back to a fixed start for every test because several tests change it.
        // ValuesFromTheSection relies on this start for CommPort to be taken into the channel.
        PSetup = PortSetup{0, 0, 1, 0};
        // A known path lets each test see whether the loader replaced it or kept it.
        std::strcpy(channel.PortPath, "COM1");
    }
    void TearDown() override
    {
        // Emptied first, so the scratch object below loads from a bare section.
        Clear();
        {
            Commdev scratch;   // the debug log name back to its default
            QVXCPort reset("IDD_COMMP", &scratch, nullptr, nullptr);
        }
        ZNEnvironment = savedEnvironment_;
        EvTimer = savedTimer_;
        std::strcpy(AppName, savedName_);
        // LoadingClosesAnOpenChannel sets this; it is reset so later tests start disconnected.
        CommConnected = false;
    }
    void Clear()
    {
        // Both files are emptied because the host flag chooses which one is read and
        // IniFileFollowsTheHost writes to both. A null key removes the whole section.
        for (const char* file : {"Kavrun.ini", "Velkin.ini"})
            WritePrivateProfileStringA(Section().c_str(), nullptr, nullptr, file);
    }
    static std::string Section() { return std::string(Profile) + " PortSetup"; }
    // The default file matches the one read while ZNEnvironment is 1, as SetUp leaves it.
    void Put(const char* key, const char* value, const char* file = "Kavrun.ini")
    {
        WritePrivateProfileStringA(Section().c_str(), key, value, file);
    }

    // A fresh channel for each test; every loader and dialog call in the tests is given its
    // address.
    Commdev channel;

private:
    uint16_t savedEnvironment_ = 0;
    int savedTimer_ = 0;
    char savedName_[AppNameSize] = {};
};

}  // namespace

// With an empty section the loader is expected to write defaults of 5000 for the poll timer and
// 500 for read timeout and sleep, and 0 for the parity and baud codes and AutoStart. It leaves the
// port path alone and keeps the profile, channel and setup pointers it was given.
TEST_F(PortSetupTest, DefaultsWithoutAnyEntry)
{
    channel.ParityCode = 2;
    channel.BaudCode = 3;
    // Setting 1 first proves that the 5000 was written by the constructor.
    EvTimer = 1;
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    EXPECT_EQ(EvTimer, 5000);
    EXPECT_STREQ(DebugLogFileName(), "wdebug.txt");
    EXPECT_EQ(channel.ReadTimeout, 500);
    EXPECT_EQ(channel.SleepTime, 500);
    EXPECT_EQ(channel.ParityCode, 0) << "odd";
    EXPECT_EQ(channel.BaudCode, 0) << "9600";
    EXPECT_STREQ(channel.PortPath, "COM1") << "the port stays";
    EXPECT_EQ(setup.AutoStart, 0);
    EXPECT_STREQ(setup.SectionBase, Profile);
    EXPECT_EQ(setup.Channel, &channel);
    EXPECT_EQ(setup.Setup, &PSetup);
}

// Every key is written, then each is traced to its destination. Parity "None" becomes code 2, and
// Baud "57600" becomes code 3, its place in the dialog's list of 9600, 19200, 38400 and 57600.
TEST_F(PortSetupTest, ValuesFromTheSection)
{
    Put("DebugLog", "chan.log");
    Put("PollTime", "1500");
    Put("AutoStart", "1");
    Put("CommPort", "Com10");
    Put("Parity", "None");
    Put("Baud", "57600");
    Put("ReadTimeoutTime", "700");
    Put("SleepTime", "20");
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    EXPECT_EQ(EvTimer, 1500);
    EXPECT_STREQ(DebugLogFileName(), "chan.log");
    EXPECT_EQ(setup.AutoStart, 1);
    EXPECT_STREQ(channel.PortPath, "Com10") << "as written, without prefix";
    EXPECT_EQ(channel.ParityCode, 2);
    EXPECT_EQ(channel.BaudCode, 3);
    EXPECT_EQ(channel.ReadTimeout, 700);
    EXPECT_EQ(channel.SleepTime, 20);

    // SetupDebug opens the name from the section (emptied).
    FILE* log = SetupDebug(&channel);
    ASSERT_NE(log, nullptr);
    // Debug level 0 writes one line of 50 dashes. Reading it back as CR LF shows the file was
    // opened in text mode.
    PrintDebugLine(0, &channel);
    fclose(log);
    // Cleared after fclose, so nothing later writes through the closed stream.
    channel.DebugLog = nullptr;
    EXPECT_EQ(testsupport::ReadFileText("chan.log"), std::string(50, '-') + "\r\n") << "a text file";

    // Without the use-caller byte the port path is not taken.
    PSetup.UseCaller = 0;
    // PortChoice 7 is still expected on the object, so the choice is copied even though the path
    // is not.
    PSetup.PortChoice = 7;
    std::strcpy(channel.PortPath, "COM2");
    QVXCPort other("IDD_COMMP", &channel, &PSetup, nullptr);
    EXPECT_STREQ(channel.PortPath, "COM2");
    EXPECT_EQ(other.PortChoice, 7);
}

// Parity "Mark" and Baud "115200" are not in the known lists, so the codes set just before stay.
// AutoStart "yes" leaves 0, and the 18-character port name is refused. SleepTime is the exception:
// its text is converted and becomes 0.
TEST_F(PortSetupTest, BadValuesKeepWhatTheChannelHad)
{
    struct Case { const char* key; const char* value; };
    const Case cases[] = {{"Parity", "Mark"}, {"Baud", "115200"}, {"AutoStart", "yes"},
                          {"CommPort", "COM123456789012345"}, {"SleepTime", "lots"}};
    for (const Case& c : cases) Put(c.key, c.value);
    channel.ParityCode = 1;
    channel.BaudCode = 2;
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    EXPECT_EQ(channel.ParityCode, 1);
    EXPECT_EQ(channel.BaudCode, 2);
    EXPECT_EQ(setup.AutoStart, 0);
    EXPECT_STREQ(channel.PortPath, "COM1") << "a name that does not fit is refused";
    EXPECT_EQ(channel.SleepTime, 0) << "non-numeric text converts to 0";

    // A debug log that cannot be made: no log, and its lines are dropped.
    Put("DebugLog", "no\\such\\folder\\x.log");
    QVXCPort again("IDD_COMMP", &channel, &PSetup, nullptr);
    // When the file cannot be created, SetupDebug returns null and leaves DebugLog null.
    EXPECT_EQ(SetupDebug(&channel), nullptr);
    EXPECT_EQ(channel.DebugLog, nullptr);
    PrintDebug(0, "dropped", &channel);
    // The dropped line raises no message box either.
    EXPECT_TRUE(testsupport::Boxes().empty());
}

// Each construction sits in its own scope, and the same key holds different values in the two
// files, so EvTimer shows which file was read.
TEST_F(PortSetupTest, IniFileFollowsTheHost)
{
    Put("PollTime", "1111", "Kavrun.ini");
    Put("PollTime", "2222", "Velkin.ini");
    ZNEnvironment = 1;
    { QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr); }
    EXPECT_EQ(EvTimer, 1111);
    ZNEnvironment = 0;
    { QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr); }
    EXPECT_EQ(EvTimer, 2222);
}

// A real Sim connection with a receive thread is open and CommConnected is set. Loading the setup
// is then expected to close the port and clear the thread handle.
TEST_F(PortSetupTest, LoadingClosesAnOpenChannel)
{
    std::strcpy(channel.PortPath, "Sim");
    channel.StartThread = 1;
    // OpenConnection reports success as 1.
    ASSERT_EQ(OpenConnection(&channel, 0), 1);
    Put("CommPort", "Sim");
    CommConnected = true;
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(channel.hThread, nullptr);
}

// The owner-window constructor takes no setup pointer. It applies a fixed set of defaults,
// overwriting the port path and debug level but not ParityCode, and keeps the owner in hOwner.
TEST_F(PortSetupTest, DefaultSettings)
{
    channel.ParityCode = 2;
    channel.DebugLevel = 4;
    std::strcpy(channel.PortPath, "Sim");
    HWND owner = reinterpret_cast<HWND>(0x1234);
    QVXCPort setup("IDD_COMMP", &channel, owner);
    EXPECT_STREQ(channel.PortPath, "COM1");
    EXPECT_EQ(channel.DebugLevel, 0);
    EXPECT_EQ(channel.WriteTimeoutConst, 100);
    EXPECT_EQ(channel.ReadTimeout, 1500);
    EXPECT_EQ(channel.SpareSetting, 15);
    EXPECT_EQ(channel.StartThread, 1);
    EXPECT_EQ(channel.SleepTime, 500);
    EXPECT_EQ(channel.WatchMode, 0);
    EXPECT_EQ(channel.BaudCode, 0);
    EXPECT_EQ(channel.ByteSize, 8);
    EXPECT_EQ(channel.ParityCode, 2) << "parity untouched";
    EXPECT_EQ(setup.hOwner, owner);
}

TEST_F(PortSetupTest, DialogShowsTheChannel)
{
    std::vector<std::string> ports, bauds;
    std::string port, baud;
    bool odd = false, even = false, none = false, autoStart = false;
    Put("AutoStart", "1");
    // The channel is changed after loading, so the dialog must show the channel's current state,
    // not what the section held.
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    channel.BaudCode = 1;
    channel.ParityCode = 1;
    std::strcpy(channel.PortPath, "com3");
    {
        DialogDriver driver;
        // Template 10009 comes from the Mordax module. The test reads control 1000 as the port
        // box, 1004 as the baud box, and 1008, 1009, 1010 and 1014 as the even, odd, none and
        // auto-start buttons.
        driver.ExpectTemplate(GetModuleHandleA("Mordax.dll"), 10009)
            .ReadList(1000, &ports)
            .ReadText(1000, &port)
            .ReadList(1004, &bauds)
            .ReadText(1004, &baud)
            .Do([&](HWND dialog) {
                odd = IsDlgButtonChecked(dialog, 1009) == BST_CHECKED;
                even = IsDlgButtonChecked(dialog, 1008) == BST_CHECKED;
                none = IsDlgButtonChecked(dialog, 1010) == BST_CHECKED;
                autoStart = IsDlgButtonChecked(dialog, 1014) == BST_CHECKED;
            })
            .Press(IDCANCEL);
        // Cancel gives 0.
        EXPECT_EQ(setup.DisplayDialog(nullptr), 0);
    }
    // 21 entries: Com1 through Com20, then Sim.
    ASSERT_EQ(ports.size(), 21u);
    EXPECT_EQ(ports.front(), "Com1");
    EXPECT_EQ(ports[19], "Com20");
    EXPECT_EQ(ports.back(), "Sim");
    EXPECT_EQ(port, "Com3") << "matched without regard to case";
    EXPECT_EQ(bauds, (std::vector<std::string>{"9600", "19200", "38400", "57600"}));
    EXPECT_EQ(baud, "19200");
    EXPECT_TRUE(even);
    EXPECT_FALSE(odd);
    EXPECT_FALSE(none);
    EXPECT_TRUE(autoStart);

    // A path with the device prefix selects nothing.
    std::strcpy(channel.PortPath, "\\\\.\\Com3");
    port = "?";
    {
        DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").ReadText(1000, &port).Press(IDCANCEL);
        setup.DisplayDialog(nullptr);
    }
    // The combo's text is read back as empty, so no entry matched the prefixed path.
    EXPECT_EQ(port, "");
}

// Choosing Com10, 38400, Even and auto start, then OK, stores the path with the "\\.\" device
// prefix. PortName and the ini keep the bare name. 38400 becomes baud code 2, Even becomes parity
// 1, and all eight keys are written from the channel and EvTimer.
TEST_F(PortSetupTest, OpenPortStoresPrefixAndWritesTheSection)
{
    EvTimer = 4000;
    channel.SleepTime = 30;
    channel.ReadTimeout = 800;
    QVXCPort setup("IDD_COMMP", &channel, nullptr, nullptr);
    // The loading constructor took its own values; give the dialog ours.
    EvTimer = 4000;
    channel.SleepTime = 30;
    channel.ReadTimeout = 800;
    {
        DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup")
            .Select(1000, "Com10")
            .Select(1004, "38400")
            .Check(1008, true)
            .Check(1014, true)
            .Press(IDOK);
        // OK gives 1 and sets Confirmed.
        EXPECT_EQ(setup.DisplayDialog(nullptr), 1);
    }
    EXPECT_STREQ(channel.PortPath, "\\\\.\\Com10");
    EXPECT_EQ(channel.BaudCode, 2);
    EXPECT_EQ(channel.ParityCode, 1);
    EXPECT_EQ(channel.ByteSize, 8);
    EXPECT_STREQ(setup.PortName, "Com10");
    EXPECT_EQ(setup.Confirmed, 1);
    EXPECT_EQ(setup.AutoStart, 1);
    EXPECT_EQ(IniValue("Kavrun.ini", "CommPort"), "Com10");
    EXPECT_EQ(IniValue("Kavrun.ini", "Baud"), "38400");
    EXPECT_EQ(IniValue("Kavrun.ini", "Parity"), "Even");
    EXPECT_EQ(IniValue("Kavrun.ini", "PollTime"), "4000");
    EXPECT_EQ(IniValue("Kavrun.ini", "SleepTime"), "30");
    EXPECT_EQ(IniValue("Kavrun.ini", "ReadTimeoutTime"), "800");
    EXPECT_EQ(IniValue("Kavrun.ini", "DebugLog"), "wdebug.txt");
    EXPECT_EQ(IniValue("Kavrun.ini", "AutoStart"), "1");

    // The next load takes the name as written.
    QVXCPort again("IDD_COMMP", &channel, &PSetup, nullptr);
    EXPECT_STREQ(channel.PortPath, "Com10");
    EXPECT_EQ(channel.BaudCode, 2);
    EXPECT_EQ(again.AutoStart, 1);

    // "Sim" from the list is a port name like any other.
    {
        DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Select(1000, "Sim").Press(IDOK);
        again.DisplayDialog(nullptr);
    }
    EXPECT_STREQ(channel.PortPath, "\\\\.\\Sim");
}

// Even on Cancel, the auto-start box is written to the section, while CommPort and Baud remain
// absent.
TEST_F(PortSetupTest, CancelStillWritesAutoStart)
{
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    {
        DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Select(1004, "57600").Check(1014, true).Press(IDCANCEL);
        EXPECT_EQ(setup.DisplayDialog(nullptr), 0);
    }
    EXPECT_EQ(IniValue("Kavrun.ini", "AutoStart"), "1");
    EXPECT_EQ(IniValue("Kavrun.ini", "CommPort"), "<none>");
    EXPECT_EQ(IniValue("Kavrun.ini", "Baud"), "<none>");
    EXPECT_EQ(channel.BaudCode, 3) << "changes made to the channel stay";
    EXPECT_STREQ(channel.PortPath, "COM1");
}

// Button 1011 opens the advanced page from the main dialog. The driver runs the two scripts in the
// order the dialogs appear: the advanced page's edits and OK first, then the main dialog's OK. The
// fields map as 1007 to PollTime, 1002 to sleep, 1003 to read timeout, 1001 to debug level and
// 1015 to the log name.
TEST_F(PortSetupTest, AdvancedPage)
{
    QVXCPort setup("IDD_COMMP", &channel, &PSetup, nullptr);
    std::string shownSleep, shownName;
    {
        DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Press(1011).Press(IDOK);
        driver.ExpectCaption("Serial Port Advanced Setup")
            .ReadText(1002, &shownSleep)
            .ReadText(1015, &shownName)
            .SetText(1007, "2500")
            .SetText(1002, "15")
            .SetText(1003, "abc")
            .SetText(1001, "3")
            .SetText(1015, "adv.log")
            .Press(IDOK);
        EXPECT_EQ(setup.DisplayDialog(nullptr), 1);
    }
    // The page opens showing the channel's current sleep and log name.
    EXPECT_EQ(shownSleep, "500");
    EXPECT_EQ(shownName, "wdebug.txt");
    EXPECT_EQ(channel.SleepTime, 15);
    EXPECT_EQ(channel.ReadTimeout, 0) << "non-numeric text converts to 0";
    EXPECT_EQ(channel.DebugLevel, 3);
    EXPECT_STREQ(DebugLogFileName(), "adv.log");
    EXPECT_EQ(IniValue("Kavrun.ini", "PollTime"), "2500");
    EXPECT_EQ(IniValue("Kavrun.ini", "SleepTime"), "15");
    EXPECT_EQ(IniValue("Kavrun.ini", "DebugLog"), "adv.log");

    // Cancel on the page changes nothing.
    {
        DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Press(1011).Press(IDCANCEL);
        // Both the page and the main dialog are cancelled; the 99 must not reach the channel.
        driver.ExpectCaption("Serial Port Advanced Setup").SetText(1002, "99").Press(IDCANCEL);
        setup.DisplayDialog(nullptr);
    }
    EXPECT_EQ(channel.SleepTime, 15);
}
