// The controller dialogs of both models against the controller stand-in on
// the far end of a pty pair (COM14): the PID, display and set point dialogs
// read the stand-in's registers on opening and write what was changed on OK;
// damaged, foreign and missing replies leave it unwritten. The device is
// placed through each plug-in's entry point and its dialogs are opened as a
// controller button opens them (RunDeviceCmd).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commdev.h"
#include "commp.h"
#include "dialogdriver.h"
#include "dialogicon.h"
#include "globals.h"
#include "modbus_rtu.h"
#include "peercontrol.h"
#include "registry.h"
#include "replywindow.h"
#include "testsupport.h"
#include "cdvdmap.h"
#include "zenmar_dialogs.h"
#include "zenmar_group.h"
#include "zenmardv.h"

using testsupport::Boxes;
using testsupport::ClearBoxes;
using testsupport::DialogDriver;

namespace {

using peer::Command;

// What differs between the two models on the line.
struct Model {
    const char* library;
    int deviceType;
    bool commLamp;        // the poll send lights the communication lamp
    int pvMapOffset;      // where the PV float lies in the data map
    int icon;             // the icon of every dialog
};
const Model kModels[] = {{"Zenmar4.dll", 0x2000009, true, 4, 106}, {"Zenmar3.dll", 0x2000033, false, 2, 112}};

typedef void (*ChildAPCreateFn)(int, POINT);

// The holding registers of station 1 as the stand-in dumps them.
std::string Holding()
{
    size_t before = peer::Answers().size();
    Command("dump");
    std::string all = peer::Answers().substr(before);
    size_t at = all.find("station 1 holding");
    if (at == std::string::npos) return "";
    size_t end = all.find('\n', at);
    return all.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Waits (pumping) until the stand-in's holding registers contain `text`.
bool HoldingShows(const std::string& text)
{
    return peer::WaitFor([&] { return Holding().find(text) != std::string::npos; }, 15000);
}

class ControllerDialogs : public testing::TestWithParam<Model> {
protected:
    void SetUp() override
    {
        ClearBoxes();
        ASSERT_TRUE(peer::Ready()) << "the stand-in did not start (PTY_PEER)";
        ASSERT_TRUE(Command("mode normal"));
        module_ = LoadLibraryA(GetParam().library);
        ASSERT_NE(module_, nullptr);
        auto create = reinterpret_cast<ChildAPCreateFn>(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))));
        request_ = *reinterpret_cast<DataStruct**>(GetProcAddress(module_, "d"));
        ASSERT_NE(create, nullptr);
        size_t before = array.size();
        create(GetParam().deviceType, POINT{0, 0});
        ASSERT_EQ(array.size(), before + 1);
        dv_ = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(array.back()));

        std::strcpy(channel_.PortPath, "COM14");
        channel_.StartThread = 1;
        channel_.WatchMode = WatchOverlapped;
        channel_.ByteSize = 8;
        channel_.BaudCode = 0;
        channel_.ParityCode = 2;
        channel_.WriteTimeoutConst = 100;
        channel_.WriteTimeoutMult = 100;
        channel_.ReplyMessage = WM_COMM_REPLY;
        ASSERT_EQ(BuildCommString(0, host_.hwnd(), &channel_), 1);
        channel_.SetReceiveBuffer(request_->Data, DataStruct::DataSize);
        dv_->Settings = &channel_;
        // As the range poll leaves it: span 400 from 0, one decimal.
        ZenmarLive& live = dv_->Group->Live;
        live.RangeLow = 0;
        live.RangeHigh = 400;
        live.Span = 400;
        live.DecimalPlaces = 1;
        ASSERT_TRUE(Command("range 3 0 0 4000 1"));
        for (const char* line : {"reg holding 5 25", "reg holding 6 240", "reg holding 7 60", "reg holding 8 10",
                                 "reg holding 9 50", "reg holding 10 0", "reg holding 11 5000", "reg holding 2 5000"})
            ASSERT_TRUE(Command(line));
    }
    void TearDown() override
    {
        CloseConnection(&channel_);
        while (!array.empty()) {
            APPOBJ* o = array.back();
            array.pop_back();
            delete o;
        }
    }

    // Opens the command's dialog as its button does.
    void Run(uint8_t command) { dv_->RunDeviceCmd(host_.hwnd(), command, nullptr, 1); }

    // A step that waits until the dialog's read reply has filled `edit`.
    static std::function<void(HWND)> Filled(int edit)
    {
        return [edit](HWND d) {
            EXPECT_TRUE(peer::WaitFor([&] { return GetWindowTextLengthA(GetDlgItem(d, edit)) > 0; }, 15000))
                << "the read reply never filled edit " << edit;
        };
    }
    // A step that waits until the line answered the read or its wait ended.
    static std::function<void(HWND)> ReadEnded(unsigned long replies, unsigned long timeouts)
    {
        return [replies, timeouts](HWND) {
            EXPECT_TRUE(peer::WaitFor([&] { return nReplies > replies || nTimeouts > timeouts; }, 15000))
                << "the read never ended";
            testsupport::PumpMessages(50);
        };
    }

    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> out;
        for (const auto& b : Boxes()) out.push_back(b.text);
        return out;
    }

    HMODULE module_ = nullptr;
    DataStruct* request_ = nullptr;
    ZenmarDv* dv_ = nullptr;
    Commdev channel_;
    mordaxtest::ReplyWindow host_;
};

TEST_P(ControllerDialogs, PidReadsTheParametersAndWritesTheChangedOnes)
{
    std::string texts[7];
    const int edits[7] = {102, 103, 104, 105, 107, 108, 106};
    DialogDriver driver;
    auto& script = driver.ExpectCaption("PID Parameters").Do(Filled(102));
    for (int i = 0; i < 7; ++i) script.ReadText(edits[i], &texts[i]);
    script.SetText(102, "3.5").SetText(105, "0.8").Press(IDOK);
    Run(CmdPid);
    // 25, 240, 60, 10, 50, 0, 5000 with span 400 and one decimal.
    EXPECT_EQ((std::vector<std::string>{"2.5", "24.0", "6.0", "0.4", "5.0", "0.0", "200.0"}),
              std::vector<std::string>(texts, texts + 7));
    EXPECT_TRUE(HoldingShows("PID 35 240 60 20 50 0 5000")) << Holding();
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(ControllerDialogs, SetpointReadsAndWritesRegisterTwo)
{
    ZenmarLive& live = dv_->Group->Live;
    live.RangeLow = -58;
    live.RangeHigh = 212;
    live.Span = 270;
    std::string shown;
    DialogDriver driver;
    driver.ExpectCaption("Setpoint Adjust").Do(Filled(101)).ReadText(101, &shown).SetText(101, "80.0").Press(IDOK);
    Run(CmdSetpoint);
    EXPECT_EQ("77.0", shown);
    EXPECT_TRUE(HoldingShows("SP 5111 ")) << Holding();   // (80 + 58) x 10000 / 270, rounded
}

TEST_P(ControllerDialogs, DisplayReadsTheRangeAndWritesItAndScalesWithIt)
{
    std::vector<std::string> types;
    std::string low, high, decimals, chosen;
    bool celsius = false;
    DialogDriver driver;
    driver.ExpectCaption("Display Settings")
        .Do(Filled(108))
        .ReadList(102, &types)
        .ReadText(102, &chosen)
        .ReadText(107, &low)
        .ReadText(108, &high)
        .ReadText(109, &decimals)
        .Do([&](HWND d) { celsius = IsDlgButtonChecked(d, 103) == BST_CHECKED; })
        // Type K takes at most one decimal.
        .SetText(109, "2")
        .Press(IDOK)
        .ExpectOpen()
        .SetText(109, "-1")
        .Press(IDOK)
        .ExpectOpen()
        .SetText(109, "1")
        .SetText(107, "300.0")
        .SetText(108, "300.0")
        .Press(IDOK)
        .ExpectOpen()
        .SetText(107, "0.0")
        .Check(104, true)
        .Press(IDOK);
    Run(CmdDisplay);
    EXPECT_EQ(11u, types.size());
    EXPECT_EQ("Type K TC 0-400C, 32-752F", chosen);
    EXPECT_TRUE(celsius);
    EXPECT_EQ("0.0", low);
    EXPECT_EQ("400.0", high);
    EXPECT_EQ((std::vector<std::string>{"Invalid Decimal Point Setting", "Invalid Decimal Point Setting",
                                        "Input Scale Lower and Upper are equal: the span would be 0"}),
              BoxTexts());
    EXPECT_TRUE(HoldingShows("range 3 1 0 3000 1")) << Holding();
    EXPECT_FLOAT_EQ(300.0f, dv_->Group->Live.Span);
}

// The range read is decoded into the message group, which puts it in force
// at once: the group scales with the controller's range even after Cancel.
TEST_P(ControllerDialogs, DisplayReadPutsTheControllersRangeInForceEvenOnCancel)
{
    ASSERT_TRUE(Command("range 3 0 100 3100 1"));   // 10.0 to 310.0, not the group's 0 to 400
    std::string low;
    DialogDriver driver;
    driver.ExpectCaption("Display Settings").Do(Filled(108)).ReadText(107, &low).Press(IDCANCEL);
    Run(CmdDisplay);
    EXPECT_EQ("10.0", low);
    const ZenmarLive& live = dv_->Group->Live;
    EXPECT_FLOAT_EQ(10.0f, live.RangeLow);
    EXPECT_FLOAT_EQ(310.0f, live.RangeHigh);
    EXPECT_FLOAT_EQ(300.0f, live.Span);
    EXPECT_TRUE(HoldingShows("range 3 0 100 3100 1")) << Holding();   // nothing written
}

TEST_P(ControllerDialogs, EveryDialogShowsTheModelsIcon)
{
    const struct {
        uint8_t command;
        const char* caption;
        bool reads;
    } dialogs[] = {{CmdPid, "PID Parameters", true},
                   {CmdDisplay, "Display Settings", true},
                   {CmdSetpoint, "Setpoint Adjust", true},
                   {CmdStation, "Station No", false}};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.caption);
        bool shown = false;
        DialogDriver driver;
        auto& script = driver.ExpectCaption(dialog.caption).Do(
            [&](HWND d) { shown = zenmartest::ShowsIcon(d, module_, GetParam().icon); });
        if (dialog.reads) script.Do(ReadEnded(nReplies, nTimeouts));
        script.Press(IDCANCEL);
        Run(dialog.command);
        EXPECT_TRUE(shown);
    }
}

// The serial driver's overlapped reads wait for the read's whole length, so
// an exception reply (5 bytes) ends as a time-out there, as silence does.
struct BadReply {
    const char* name;
    const char* next;        // the stand-in's next reply
};
const BadReply kBadReplies[] = {
    {"Exception", "next exception 2"},
    {"BadCrc", "next badcrc"},
    {"WrongStation", "next wrongstation"},
    {"NoReply", "next silence"},
    {"ShortFrame", "next short"},
};

TEST_P(ControllerDialogs, BadOrMissingReadRepliesLeaveTheControllerUnwritten)
{
    for (const BadReply& bad : kBadReplies) {
        SCOPED_TRACE(bad.name);
        ClearBoxes();
        ASSERT_TRUE(Command(bad.next));
        std::string p;
        DialogDriver driver;
        driver.ExpectCaption("PID Parameters")
            .Do(ReadEnded(nReplies, nTimeouts))
            .ReadText(102, &p)
            .SetText(102, "9.9")
            .Press(IDOK)
            .ExpectOpen()
            .Press(IDCANCEL);
        Run(CmdPid);
        EXPECT_EQ("", p) << "nothing decoded";
        EXPECT_EQ(std::vector<std::string>{"No valid reply from the controller: nothing was written"}, BoxTexts());
        EXPECT_TRUE(HoldingShows("PID 25 240 60 10 50 0 5000")) << Holding();
    }
}

// A line read synchronously (watch mode 1) hands over whatever came, so the
// controller's exception reply reaches the dialogs: each says so and writes
// nothing.
TEST_P(ControllerDialogs, ExceptionOnASynchronousLineSaysNegAck)
{
    CloseConnection(&channel_);
    channel_.WatchMode = WatchSynchronous;
    ASSERT_EQ(BuildCommString(0, host_.hwnd(), &channel_), 1);
    channel_.SetReceiveBuffer(request_->Data, DataStruct::DataSize);
    const struct {
        uint8_t command;
        const char* caption;
    } dialogs[] = {{CmdPid, "PID Parameters"}, {CmdDisplay, "Display Settings"}, {CmdSetpoint, "Setpoint Adjust"}};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.caption);
        ClearBoxes();
        ASSERT_TRUE(Command("next exception 2"));
        DialogDriver driver;
        driver.ExpectCaption(dialog.caption)
            .Do([](HWND) {
                EXPECT_TRUE(peer::WaitFor([] { return !Boxes().empty(); }, 15000)) << "no answer shown";
            })
            .Press(IDOK)
            .ExpectOpen()
            .Press(IDCANCEL);
        Run(dialog.command);
        EXPECT_EQ((std::vector<std::string>{"Neg Ack from Controller",
                                            "No valid reply from the controller: nothing was written"}),
                  BoxTexts());
    }
    EXPECT_TRUE(HoldingShows("PID 25 240 60 10 50 0 5000")) << Holding();
    EXPECT_TRUE(HoldingShows("SP 5000 ")) << Holding();
}

TEST_P(ControllerDialogs, EntriesThatAreNoNumberOrOutOfRangeAreRefused)
{
    const struct {
        int edit;
        const char* text;
        const char* box;
    } cases[] = {
        {102, "abc", "Proportional Band (P) is not a number"},
        {102, "4000", "Proportional Band (P) is out of the controller's range"},   // 40000 > 32767
        {105, "1e3", "Hysteresis (HYS) is not a number"},
        {102, "", "Proportional Band (P) is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClearBoxes();
        DialogDriver driver;
        driver.ExpectCaption("PID Parameters").Do(Filled(102)).SetText(c.edit, c.text).Press(IDOK).ExpectOpen().Press(IDCANCEL);
        Run(CmdPid);
        ASSERT_EQ(1u, Boxes().size());
        EXPECT_EQ(c.box, Boxes()[0].text);
    }
    // A span below 1 cannot scale the hysteresis.
    ClearBoxes();
    dv_->Group->Live.Span = 0.5f;
    DialogDriver driver;
    driver.ExpectCaption("PID Parameters").Do(Filled(102)).Press(IDOK).ExpectOpen().Press(IDCANCEL);
    Run(CmdPid);
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_NE(std::string::npos, Boxes()[0].text.find("span is below 1"));
    EXPECT_TRUE(HoldingShows("PID 25 240 60 10 50 0 5000")) << Holding();
}

// The model polls its controller as the request thread and the host do:
// the group's send, then its reply step on the host window.
TEST_P(ControllerDialogs, PollsItsControllerAndRefusesAnotherStationsReply)
{
    CDvZenmarFwGrp* group = dv_->Group;
    // The reply step runs once the host window has the line's message.
    auto poll = [&](uint8_t kind) {
        size_t before = host_.received.size();
        group->ProcMsg(host_.hwnd(), kind, 0, 0, nullptr);
        EXPECT_TRUE(host_.PumpUntil([&] { return host_.received.size() > before; }, 15000));
        host_.WaitRQ();
        if (host_.received.size() > before && host_.received.back().message == unsigned(WM_COMM_REPLY))
            group->ChkMsg(host_.hwnd(), kind, 0, 0, nullptr);
    };
    ASSERT_TRUE(Command("pv 25"));
    ASSERT_TRUE(Command("sv 100"));
    group->Live.CommFlag = 0;
    poll(PollRange);
    EXPECT_FLOAT_EQ(400.0f, group->Live.Span);
    poll(PollPvSv);
    EXPECT_FLOAT_EQ(25.0f, group->Live.PV) << "data " << group->Tally.Data << " dropped " << group->Tally.Dropped
                                           << " exceptions " << group->Tally.Exceptions << " replies " << nReplies
                                           << " timeouts " << nTimeouts;
    EXPECT_FLOAT_EQ(100.0f, group->Live.SV);
    float mapped = 0;
    std::memcpy(&mapped, dv_->DataMap->Buffer + GetParam().pvMapOffset, sizeof mapped);
    EXPECT_FLOAT_EQ(25.0f, mapped);
    EXPECT_EQ(0, group->Live.CommFlag) << "cleared by the reply";

    // Another station's reply is never decoded into this device.
    ASSERT_TRUE(Command("pv 50"));
    ASSERT_TRUE(Command("next wrongstation"));
    poll(PollPvSv);
    EXPECT_FLOAT_EQ(25.0f, group->Live.PV);
    // The send alone lights the communication lamp of the Zenmar4 only.
    ASSERT_TRUE(Command("next silence"));
    group->Live.CommFlag = 0;
    poll(PollPvSv);
    EXPECT_EQ(GetParam().commLamp ? 1 : 0, group->Live.CommFlag);
    poll(PollPvSv);
    EXPECT_FLOAT_EQ(50.0f, group->Live.PV);
}

INSTANTIATE_TEST_SUITE_P(Models, ControllerDialogs, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<Model>& info) {
                             return std::string(info.param.library).substr(0, 7);
                         });

}  // namespace
