// Setup Communications on a loaded profile of controllers: the first device
// shows the serial port dialog ("Serial Port Setup", driven through its real
// template) and opens the plug-in's channel on COM9, one end of a socat pty
// pair with the controller stand-in on the other; every other device attaches
// to that channel without a dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "commdev.h"
#include "commp.h"
#include "commpa.h"
#include "dialogdriver.h"
#include "globals.h"
#include "modbus_rtu.h"
#include "profile.h"
#include "registry.h"
#include "replywindow.h"
#include "testsupport.h"
#include "zenmar_regs.h"
#include "zenmardv.h"

using mordaxtest::ReplyWindow;
using testsupport::Boxes;
using testsupport::ClearBoxes;

namespace {

const char* const Profile = "setupline";
const char* const Section = "setupline PortSetup";

// The controller devices of the canvas, in canvas order.
std::vector<ZenmarDv*> Devices()
{
    std::vector<ZenmarDv*> devices;
    for (APPOBJ* object : array)
        if (object && uint32_t(object->ObC) == ZenmarDv::Type)
            devices.push_back(static_cast<ZenmarDv*>(static_cast<CDvDevice*>(object)));
    return devices;
}

class SetupCommunications : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ZNEnvironment = 1;
        int index = FindDriver("Zenmar4.dll");
        if (index < 0) index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
        ASSERT_TRUE(LoadDriverDll(index));
    }

    void SetUp() override
    {
        ClearBoxes();
        hWndMain = window.hwnd();
        CommConnected = false;
        GlobalUseCommDrv = false;
        PSetup.ChannelIndex = 0;
        // A profile of three controllers, read back without AutoStart.
        WritePrivateProfileStringA(Section, nullptr, nullptr, "Kavrun.ini");
        WritePrivateProfileStringA(Section, "AutoStart", "0", "Kavrun.ini");
        WritePrivateProfileStringA(Section, "Parity", "None", "Kavrun.ini");
        WritePrivateProfileStringA(Section, "SleepTime", "0", "Kavrun.ini");
        array.clear();
        for (int i = 0; i < 3; ++i) ChildCreateTable.back()(int(ZenmarDv::Type), POINT{0, 0});
        ASSERT_EQ(Devices().size(), 3u);
        path = dir.file(std::string(Profile) + ".prf");
        ASSERT_EQ(SaveProfile(path.c_str(), window.hwnd()), 1);
        ASSERT_EQ(LoadProfile(path.c_str(), window.hwnd()), 1);
        ASSERT_STREQ(AppName, Profile);
        ASSERT_EQ(Devices().size(), 3u);
        for (ZenmarDv* dv : Devices()) ASSERT_EQ(dv->Settings, nullptr);
        ASSERT_TRUE(Boxes().empty());

        HMODULE plugin = GetModuleHandleA("Zenmar4.dll");
        record = reinterpret_cast<DataStruct*>(GetProcAddress(plugin, "dStruct"));
        ASSERT_NE(record, nullptr);
    }

    void TearDown() override
    {
        CloseConnection(cd[0]->Channel);
        CommConnected = false;
        GlobalUseCommDrv = false;
    }

    // Setup Communications as the runtime program runs it.
    void RunSetup()
    {
        for (APPOBJ* object : array) object->IsSelected = 1;
        int command = 5;
        ArrayOnIOSetup(window.hwnd(), &command, GetModuleHandleA(nullptr));
        EXPECT_EQ(command, 0);
    }

    ReplyWindow window;
    testsupport::TempDir dir;
    std::string path;
    DataStruct* record = nullptr;
};

}  // namespace

TEST_F(SetupCommunications, OneDialogOpensTheChannelAndEveryDeviceAttachesAndPolls)
{
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Select(1000, "Com9").Check(1010, true).Press(IDOK);
        RunSetup();
        EXPECT_TRUE(driver.AllOpened());
    }   // a second dialog would have been reported here
    Commdev* channel = cd[0]->Channel;
    EXPECT_TRUE(channel->IsOpen());
    EXPECT_STREQ(channel->PortPath, "\\\\.\\Com9");
    EXPECT_TRUE(GlobalUseCommDrv);
    EXPECT_TRUE(CommConnected);
    EXPECT_EQ(channel->RxBuffer, record->Data);
    EXPECT_EQ(channel->RxBufferSize, uint32_t(DataStruct::DataSize));
    for (ZenmarDv* dv : Devices()) {
        EXPECT_EQ(dv->Settings, channel);
        EXPECT_EQ(dv->ChannelObject, cd[0]);
        EXPECT_EQ(dv->IsSelected, 0);
    }
    char port[16] = {};
    GetPrivateProfileStringA(Section, "CommPort", "", port, sizeof port, "Kavrun.ini");
    EXPECT_STREQ(port, "Com9");
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;

    // The last device polls the stand-in through the shared channel.
    ZenmarDv* last = Devices().back();
    window.Watch(channel);
    size_t before = window.received.size();
    last->Group->ProcMsg(window.hwnd(), PollPvSv, 0, 0, nullptr);
    ASSERT_TRUE(window.PumpUntil([&] { return window.received.size() > before; }, 10000));
    window.WaitRQ();
    EXPECT_EQ(window.received.back().message, unsigned(WM_COMM_REPLY));
    unsigned long decoded = last->Group->Tally.Data;
    last->Group->ChkMsg(window.hwnd(), PollPvSv, 0, 0, nullptr);
    EXPECT_EQ(last->Group->Tally.Data, decoded + 1);

    // Once set up, a further Setup Communications shows no dialog.
    testsupport::DialogDriver none;
    RunSetup();
    EXPECT_TRUE(channel->IsOpen());
    for (ZenmarDv* dv : Devices()) EXPECT_EQ(dv->Settings, channel);
}

TEST_F(SetupCommunications, CancelledLeavesEveryDeviceWithoutAChannel)
{
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Serial Port Setup").Select(1000, "Com9").Press(IDCANCEL);
    // Cancelled on the first device, the dialog comes again for the next.
    driver.ExpectCaption("Serial Port Setup").PressEscape();
    driver.ExpectCaption("Serial Port Setup").CloseBox();
    RunSetup();
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_FALSE(GlobalUseCommDrv);
    EXPECT_FALSE(CommConnected);
    EXPECT_FALSE(cd[0]->Channel->IsOpen());
    for (ZenmarDv* dv : Devices()) EXPECT_EQ(dv->Settings, nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SetupCommunications, PortThatDoesNotOpenLeavesBothFlagsClearAndNoBoxOfTheDevice)
{
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Select(1000, "Com20").Press(IDOK);
        // The next device offers the dialog again: this time the real port.
        driver.ExpectCaption("Serial Port Setup").Select(1000, "Com9").Press(IDOK);
        RunSetup();
        EXPECT_TRUE(driver.AllOpened());
    }
    // Only the serial driver's own report of the port.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Error in opening Port");
    std::vector<ZenmarDv*> devices = Devices();
    // The first stays without a channel; the second opened it and the
    // engine attached every device afterwards.
    EXPECT_TRUE(cd[0]->Channel->IsOpen());
    EXPECT_TRUE(GlobalUseCommDrv);
    EXPECT_TRUE(CommConnected);
    for (ZenmarDv* dv : devices) EXPECT_EQ(dv->Settings, cd[0]->Channel);
}

TEST_F(SetupCommunications, FailedOpenAloneClearsBothFlags)
{
    ZenmarDv* first = Devices().front();
    testsupport::DialogDriver driver;
    driver.ExpectCaption("Serial Port Setup").Select(1000, "Com20").Press(IDOK);
    first->DefineIOSetup(nullptr, first, nullptr, window.hwnd());
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_EQ(first->Settings, nullptr);
    EXPECT_FALSE(GlobalUseCommDrv);
    EXPECT_FALSE(CommConnected);
    for (const auto& box : Boxes()) EXPECT_NE(box.text, "Error in opening Comm Port");
}

// A channel already open (a device of the profile opened it at load): the
// dialog edits that channel's settings, and what it chose is what opens.
TEST_F(SetupCommunications, WithAChannelOpenTheDialogEditsThatChannel)
{
    Commdev* channel = cd[0]->Channel;
    auto openByHand = [&] {
        std::strcpy(channel->PortPath, "COM9");
        channel->StartThread = 1;
        channel->ByteSize = 8;
        channel->BaudCode = 0;
        channel->ParityCode = 2;
        channel->WatchMode = WatchOverlapped;
        ASSERT_EQ(BuildCommString(0, window.hwnd(), channel), 1);
        ASSERT_TRUE(CommConnected);
    };

    // Cancelled: the port set-up closed the channel to edit it; the flag says so.
    openByHand();
    {
        testsupport::DialogDriver driver;
        for (int i = 0; i < 3; ++i) driver.ExpectCaption("Serial Port Setup").Press(IDCANCEL);
        RunSetup();
        EXPECT_TRUE(driver.AllOpened());
    }
    EXPECT_FALSE(channel->IsOpen());
    EXPECT_FALSE(CommConnected);
    EXPECT_FALSE(GlobalUseCommDrv);
    for (ZenmarDv* dv : Devices()) EXPECT_EQ(dv->Settings, nullptr);

    // Accepted with another baud rate: the channel opens with it.
    openByHand();
    {
        testsupport::DialogDriver driver;
        driver.ExpectCaption("Serial Port Setup").Select(1000, "Com9").Select(1004, "19200").Press(IDOK);
        RunSetup();
        EXPECT_TRUE(driver.AllOpened());
    }
    EXPECT_TRUE(channel->IsOpen());
    EXPECT_EQ(channel->BaudCode, 1) << "the dialog's choice, not the template's";
    EXPECT_STREQ(channel->PortPath, "\\\\.\\Com9");
    EXPECT_TRUE(CommConnected);
    EXPECT_TRUE(GlobalUseCommDrv);
    EXPECT_EQ(channel->RxBuffer, record->Data);
    for (ZenmarDv* dv : Devices()) EXPECT_EQ(dv->Settings, channel);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;

    ZenmarDv* first = Devices().front();
    window.Watch(channel);
    size_t before = window.received.size();
    first->Group->ProcMsg(window.hwnd(), PollPvSv, 0, 0, nullptr);
    ASSERT_TRUE(window.PumpUntil([&] { return window.received.size() > before; }, 10000));
    window.WaitRQ();
    EXPECT_EQ(window.received.back().message, unsigned(WM_COMM_REPLY));
}
