// The definition dialog ("Zenmar IO Process") of both controller models,
// driven as an author drives it: choose an action, click the controller
// picture and a terminal, place a lamp, a value box or a button, queue poll
// requests, set the station; then the wiring is saved and read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cdvact.h"
#include "cdvtact.h"
#include "cdviodevice.h"
#include "dialogdriver.h"
#include "dialogicon.h"
#include "globals.h"
#include "profile.h"
#include "registry.h"
#include "testsupport.h"
#include "wiobindisp.h"
#include "wiomsg.h"
#include "wledev.h"
#include "zenmardv.h"

using testsupport::DialogDriver;

namespace {

// What differs between the two models here.
struct Model {
    const char* library;
    int driverId;
    int deviceType;
    int buttonType;
    const char* alarm1;       // the alarm terminals' second names
    const char* alarm2;
    const char* pvTermAct;
    int icon;
    int height;               // of the dialog, in dialog units (365 wide)
};
const Model kModels[] = {
    {"Zenmar4.dll", 9, 0x2000009, 0x2000065, "Alarm 1", "Alarm 2", "Fuji3,7-8C", 106, 279},
    {"Zenmar3.dll", 10, 0x2000033, 34, "Alarm1", "Alarm2", "Fuji3,14-15C", 112, 278},
};

// Places in the dialog (client pixels): the controller picture where the
// terminal blocks lie, the first two terminals, and the wizard's hot spots
// (screen at 50,224).
const POINT Picture = {400, 140};
const POINT FirstTerminal = {30, 110};
const POINT SecondTerminal = {50, 110};
const POINT AddRequestSpot = {80, 291};     // screen 1
const POINT SquareLampSpot = {90, 274};     // screen 3: WLed0003
const POINT RoundLampSpot = {90, 299};      // screen 3: WLed0004
const POINT ValueBoxSpot = {90, 274};       // screen 5
const POINT ButtonSpot = {72, 309};         // screen 4

std::function<void(HWND)> Click(POINT p)
{
    return [p](HWND d) { SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); };
}

struct Placed {
    int type, x, y;
    std::string label, termAct;
    APPOBJ* object = nullptr;   // not compared
    bool operator==(const Placed& o) const
    {
        return type == o.type && x == o.x && y == o.y && label == o.label && termAct == o.termAct;
    }
};
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << std::hex << p.type << std::dec << " at " << p.x << "," << p.y << " \"" << p.label << "\" " << p.termAct;
}

std::vector<Placed> Objects()
{
    std::vector<Placed> out;
    for (APPOBJ* o : array) {
        auto* io = dynamic_cast<CDvIODevice*>(o);
        if (!io) continue;
        out.push_back({io->ObC, io->X, io->Y, io->Label, io->CDvTAct ? io->CDvTAct->Name : "", o});
    }
    return out;
}

std::vector<std::string> Requests()
{
    std::vector<std::string> out;
    for (WIOMsg* r : DRarray) out.push_back(r && r->CDvA ? r->CDvA->ActName : "?");
    return out;
}

void ClearAll()
{
    while (!array.empty()) {
        APPOBJ* o = array.front();
        array.erase(array.begin());
        delete o;
    }
    ReleaseRequests();
}

class Definition : public testing::TestWithParam<Model> {
protected:
    void SetUp() override
    {
        testsupport::ClearBoxes();
        ClearAll();
        CurrentLayer = -1;
        int index = FindDriver(GetParam().library);
        if (index < 0) index = AddDriver(GetParam().driverId, GetParam().library, "controller", DriverStruct::ChildDriver);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(LoadDriverDll(index));
        host_ = testsupport::MakeTestWindow("canvas", 800, 600);
        APCreate(GetParam().deviceType, host_, POINT{0, 0});
        ASSERT_EQ(1u, array.size());
        dv_ = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(array.front()));
    }
    void TearDown() override
    {
        ClearAll();
        DestroyWindow(host_);
    }

    // Opens the dialog as the device's "Define" does.
    void Define() { dv_->DefineIOMessage(nullptr, dv_, nullptr, host_); }

    HWND host_ = nullptr;
    ZenmarDv* dv_ = nullptr;
};

TEST_P(Definition, PlacesBoundObjectsAndQueuesRequestsInDialogOrder)
{
    const Model& m = GetParam();
    std::vector<std::string> actions;
    DialogDriver driver;
    driver.ExpectCaption("Zenmar IO Process")
        .Press(1003)
        .ReadList(1005, &actions)
        // Two value boxes for the PV and SV terminals.
        .Select(1005, "Poll PV/SV")
        .Do(Click(Picture)).Do(Click(FirstTerminal)).Do(Click(ValueBoxSpot))
        .Do(Click(SecondTerminal)).Do(Click(ValueBoxSpot))
        // A square and a round lamp for the alarms.
        .Select(1005, "Poll Alarms")
        .Do(Click(Picture)).Do(Click(FirstTerminal)).Do(Click(SquareLampSpot))
        .Do(Click(SecondTerminal)).Do(Click(RoundLampSpot))
        // The range terminal leads to nothing.
        .Select(1005, "Poll Range")
        .Do(Click(Picture)).Do(Click(FirstTerminal)).Do(Click(SquareLampSpot)).Do(Click(ValueBoxSpot))
        // A controller button for the PID dialog.
        .Select(1005, "PID Setup")
        .Do(Click(Picture)).Do(Click(FirstTerminal)).Do(Click(ButtonSpot))
        // Requests in this order; the same action twice queues two.
        .Select(1005, "Poll Alarms").Do(Click(AddRequestSpot))
        .Select(1005, "Poll PV/SV").Do(Click(AddRequestSpot))
        .Select(1005, "Poll Alarms").Do(Click(AddRequestSpot))
        .SetText(1000, "12")
        .Press(IDOK);
    Define();

    // Chains run from the last built element: newest action first.
    EXPECT_EQ((std::vector<std::string>{"Change Node Id", "Adjust SV", "Range Setup", "PID Setup", "Poll Range",
                                        "Poll PV/SV", "Poll Outputs", "Poll Alarms"}),
              actions);
    std::string pv = m.pvTermAct, sv = pv.substr(0, pv.size() - 1) + (m.deviceType == 0x2000009 ? "H" : "E");
    std::string a1 = m.deviceType == 0x2000009 ? "Fuji1,7-8A" : "Fuji1,14-15A";
    std::string a2 = m.deviceType == 0x2000009 ? "Fuji1,7-8F" : "Fuji1,14-15F";
    std::vector<Placed> expected = {
        {int(WIOBinDisp::Type), 100, 110, "PV", pv},   {int(WIOBinDisp::Type), 100, 120, "SV", sv},
        {int(WLed0003::Type), 100, 110, m.alarm1, a1}, {int(WLed0004::Type), 100, 120, m.alarm2, a2},
        {m.buttonType, 100, 110, "PID Setup", "BT0"},
    };
    std::vector<Placed> placed = Objects();
    ASSERT_EQ(expected.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(expected[i].type, placed[i].type) << placed[i];
        EXPECT_EQ(expected[i].x, placed[i].x) << placed[i];
        EXPECT_EQ(expected[i].y, placed[i].y) << placed[i];
        EXPECT_EQ(expected[i].label, placed[i].label) << placed[i];
        EXPECT_EQ(expected[i].termAct, placed[i].termAct) << placed[i];
    }
    // Each object is of the class its type id names.
    EXPECT_NE(nullptr, dynamic_cast<WIOBinDisp*>(placed[0].object));
    EXPECT_NE(nullptr, dynamic_cast<WIOBinDisp*>(placed[1].object));
    EXPECT_NE(nullptr, dynamic_cast<WLed0003*>(placed[2].object));
    EXPECT_NE(nullptr, dynamic_cast<WLed0004*>(placed[3].object));
    EXPECT_EQ((std::vector<std::string>{"Poll Alarms", "Poll PV/SV", "Poll Alarms"}), Requests());
    EXPECT_EQ(12, dv_->Station);
    EXPECT_TRUE(testsupport::Boxes().empty());

    // The wiring is saved with the profile and read back.
    testsupport::TempDir dir;
    std::string path = dir.file("define.prf");
    ASSERT_EQ(1, SaveProfile(path.c_str(), nullptr));
    ClearAll();
    ASSERT_EQ(1, LoadProfile(path.c_str(), nullptr));
    std::vector<Placed> loaded = Objects();
    ASSERT_EQ(placed.size(), loaded.size());
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(placed[i], loaded[i]);
    // The requests come back in the poll order they were queued in, though
    // each action claims its own.
    EXPECT_EQ((std::vector<std::string>{"Poll Alarms", "Poll PV/SV", "Poll Alarms"}), Requests());
    ZenmarDv* reloaded = nullptr;
    for (APPOBJ* o : array)
        if (o->ObC == m.deviceType) reloaded = static_cast<ZenmarDv*>(static_cast<CDvDevice*>(o));
    ASSERT_NE(nullptr, reloaded);
    EXPECT_EQ(12, reloaded->Station);
}

TEST_P(Definition, StationOutsideTheModbusRangeIsRefusedAndNothingWithoutAChoice)
{
    DialogDriver driver;
    driver.ExpectCaption("Zenmar IO Process")
        // No action chosen yet: no request, no object.
        .Do(Click(AddRequestSpot)).Do(Click(Picture)).Do(Click(FirstTerminal)).Do(Click(ValueBoxSpot))
        .SetText(1000, "300").Press(IDOK).ExpectOpen()
        .SetText(1000, "0").Press(IDOK).ExpectOpen()
        .SetText(1000, "x").Press(IDOK).ExpectOpen()
        .SetText(1000, "247").Press(IDOK);
    Define();
    EXPECT_TRUE(DRarray.empty());
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(247, dv_->Station);
    ASSERT_EQ(3u, testsupport::Boxes().size());
    EXPECT_EQ("Station Id must be a number from 1 to 247", testsupport::Boxes()[0].text);
}

TEST_P(Definition, ShowsTheModelsIconAtTheModelsSize)
{
    bool icon = false;
    RECT client = {}, expected = {0, 0, 365, GetParam().height};
    DialogDriver driver;
    driver.ExpectCaption("Zenmar IO Process")
        .Do([&](HWND d) {
            icon = zenmartest::ShowsIcon(d, GetModuleHandleA(GetParam().library), GetParam().icon);
            GetClientRect(d, &client);
            MapDialogRect(d, &expected);
        })
        .Press(IDCANCEL);
    Define();
    EXPECT_TRUE(icon);
    EXPECT_EQ(expected.right, client.right);
    EXPECT_EQ(expected.bottom, client.bottom);
}

INSTANTIATE_TEST_SUITE_P(Models, Definition, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<Model>& info) {
                             return std::string(info.param.library).substr(0, 7);
                         });

}  // namespace
