// A test double of a controller device plug-in: the device builds the same
// kind of model as the model-4 temperature controller (eight assemblies with
// their terminals, eight actions with their term-acts, a data map of 30 items
// of which six are described) and owns a lamp, an I/O point object. It is
// loaded by the registry like any child-device plug-in.
//   ordinal 1 ChildAPCreate(type, point), ordinal 2 ChildLoad(type, file),
//   ordinal 3 PlaceLamp: the placement wizard's part (hit the assembly, hit
//   the terminal, make the lamp, hand it over, wire it),
//   ordinal 4 Counts: its objects alive and the sends of its groups.
#include <windows.h>

#include <mutex>
#include <set>

#include "appref.h"
#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "fileio.h"
#include "firmware.h"
#include "globals.h"
#include "mimic.h"
#include "profile.h"
#include "testctrl.h"
#include "win/scoped.h"

namespace {

// Module handle that DllMain stores on process attach. Every MimicIOConn built below is given it,
// so it is set before ChildAPCreate, ChildLoad or PlaceLamp can make an object.
HINSTANCE g_module = nullptr;

// The counts, and the groups alive: a send to a group that is not alive any
// more is counted instead of being taken.
std::mutex g_countLock;
// Read through the Counts export. The devices, lamps and groups counters go up in constructors and
// down in destructors, so they give the objects alive now, while sends and deadSends only grow.
TestCtrlCounts g_counts = {};
// Addresses of the TestGroup objects now alive. ProcMsg looks its own address up here to tell a
// live send from a dead one.
std::set<const void*> g_liveGroups;

// Adds `by` to the counter chosen by a pointer to member, under g_countLock. For example,
// Count(&TestCtrlCounts::lamps, -1) in a lamp's destructor takes one off lamps.
void Count(long TestCtrlCounts::*field, long by)
{
    std::lock_guard<std::mutex> lock(g_countLock);
    g_counts.*field += by;
}

// A message group that only keeps books: its constructor registers and counts it, its destructor
// unregisters it, and each ProcMsg is counted by whether it is still registered.
class TestGroup : public CDvFwGrp {
public:
    TestGroup()
    {
        std::lock_guard<std::mutex> lock(g_countLock);
        g_liveGroups.insert(this);
        ++g_counts.groups;
    }
    ~TestGroup() override
    {
        std::lock_guard<std::mutex> lock(g_countLock);
        g_liveGroups.erase(this);
        --g_counts.groups;
    }
    void ProcMsg(HWND, uint8_t, uint8_t, uint16_t, CDvData*) override
    {
        std::lock_guard<std::mutex> lock(g_countLock);
        // count(this) is 1 between constructor and destructor, so the send goes to sends; once the
        // destructor has erased the address, it goes to deadSends.
        ++(g_liveGroups.count(this) ? g_counts.sends : g_counts.deadSends);
    }
};

class TestCtrlDv : public CDvDevice {
public:
    // Fields of the device's record; their size counts toward the 248 bytes the static_assert
    // below checks.
    int32_t Station = 1;
    int32_t Reserved244 = 0;

    // Placement constructor: the base gets 78 by 78, then Width and Height are set to 200 before
    // BuildStruct makes the model. The device is counted once made.
    TestCtrlDv(HWND window) : CDvDevice(window, 0, 0, 78, 78, "")
    {
        SetType(TestCtrlDeviceType);
        SetSize(RecordSize);
        Width = Height = 200;
        BuildStruct(window);
        Count(&TestCtrlCounts::devices, 1);
    }

    // Load constructor: ReLoad reads the saved record from the file first, then BuildStruct builds
    // the model with the window given.
    explicit TestCtrlDv(HANDLE file, HWND window)
    {
        SetType(TestCtrlDeviceType);
        SetSize(RecordSize);
        ReLoad(file);
        BuildStruct(window);
        Count(&TestCtrlCounts::devices, 1);
    }
    ~TestCtrlDv() override { Count(&TestCtrlCounts::devices, -1); }

    // Record size handed to SetSize. The static_assert below keeps sizeof(TestCtrlDv) equal to it.
    enum { RecordSize = 248 };

    void NSaveToFile(HANDLE file, int mode) override
    {
        CDvDevice::NSaveToFile(file, mode);
        WriteImage(file);
    }

    // Each new assembly, terminal, action and term-act is given the current head of its list and
    // becomes the new head, so each list ends in reverse table order. TAList starts at BT3, and
    // Fw->ActList starts at "Change Node Id".
    void BuildStruct(HWND window) override
    {
        HWnd = window;
        TextChain = nullptr;
        MC = new MimicIOConn(0, 0, g_module, this);
        Fw = new CDvFirmware("N/A Standard Comms", this, 0);
        Fw->CDvFwG = new TestGroup;
        // Links the group back to its firmware.
        Fw->CDvFwG->SetOwn(Fw);

        struct Term { const char* name; const char* caption; unsigned char io; };
        struct Asm { const char* name; short x, y, w, h; Term terms[2]; int count; };
        const Asm assemblies[] = {
            {"Fuji1", 10, 10, 100, 40, {{"7-8A", "Alarm 1", 1}, {"7-8F", "Alarm 2", 1}}, 2},
            {"Fuji2", 10, 60, 100, 40, {{"7-8B", "Output1", 0}, {"7-8G", "Output2", 0}}, 2},
            {"Fuji3", 10, 110, 100, 40, {{"7-8C", "PV", 0}, {"7-8H", "SV", 0}}, 2},
            {"Fuji4", 10, 160, 100, 40, {{"7-8D", "Range", 4}}, 1},
            {"BT0", 150, 10, 60, 40, {{"0", "PID Setup", 2}}, 1},
            {"BT1", 150, 60, 60, 40, {{"0", "Range Set", 2}}, 1},
            {"BT2", 150, 110, 60, 40, {{"0", "Adjust SV", 2}}, 1},
            {"BT3", 150, 160, 60, 40, {{"0", "Change Node Id", 2}}, 1},
        };
        // Terminals are pushed onto their own assembly's CDvTrm list. For example, Fuji1 ends with
        // 7-8F ahead of 7-8A.
        for (const Asm& a : assemblies) {
            TAList = new CDvTermAsm(a.x, a.y, a.w, a.h, a.name, 0, TAList, this);
            for (int i = 0; i < a.count; ++i)
                TAList->CDvTrm = new CDvTermination(short(a.x + 10 + 30 * i), short(a.y + 10), 20, 20,
                                                    a.terms[i].name, a.terms[i].caption, a.terms[i].io,
                                                    TAList->CDvTrm, TAList);
        }

        struct Bind { const char* name; const char* assembly; const char* terminal; };
        struct Act { const char* name; uint16_t id; char state; Bind binds[2]; int count; };
        const Act actions[] = {
            {"Poll Alarms", 26, 1, {{"Fuji1,7-8A", "Fuji1", "7-8A"}, {"Fuji1,7-8F", "Fuji1", "7-8F"}}, 2},
            {"Poll Outputs", 27, 1, {{"Fuji2,7-8B", "Fuji2", "7-8B"}, {"Fuji2,7-8G", "Fuji2", "7-8G"}}, 2},
            {"Poll PV/SV", 25, 1, {{"Fuji3,7-8C", "Fuji3", "7-8C"}, {"Fuji3,7-8H", "Fuji3", "7-8H"}}, 2},
            {"Poll Range", 28, 1, {{"Fuji4,7-8D", "Fuji4", "7-8D"}}, 1},
            {"PID Setup", 6, 0, {{"BT0", "BT0", "0"}}, 1},
            {"Range Setup", 7, 0, {{"BT1", "BT1", "0"}}, 1},
            {"Adjust SV", 8, 0, {{"BT2", "BT2", "0"}}, 1},
            {"Change Node Id", 9, 0, {{"BT3", "BT3", "0"}}, 1},
        };
        // Term-acts name their assembly and terminal as strings. For example, "Poll Alarms" binds
        // Fuji1/7-8A and Fuji1/7-8F, and PlaceLamp finds a term-act through these names.
        for (const Act& a : actions) {
            CDvAct* act = new CDvAct(a.name, Fw->ActList, Fw, a.id, a.id, a.state);
            Fw->ActList = act;
            for (int i = 0; i < a.count; ++i)
                act->CDvTAct = new CDvTermAct(a.binds[i].name, act->CDvTAct, act, a.binds[i].assembly,
                                              a.binds[i].terminal);
        }

        // Thirty items, of which items 0 to 5 are described, each tied to a term-act name above;
        // the other 24 stay undescribed. BuildCDvData runs after all six.
        DataMap = new CDvDMap(Fw, 30);
        DataMap->InitIId(0, 0, 2, 3, 0, 2, "Fuji2,7-8B", nullptr);
        DataMap->InitIId(1, 2, 2, 5, 0, 2, "Fuji2,7-8G", nullptr);
        DataMap->InitIId(2, 4, 4, 0, 0, 15, "Fuji3,7-8C", nullptr);
        DataMap->InitIId(3, 8, 4, 4, 0, 15, "Fuji3,7-8H", nullptr);
        DataMap->InitIId(4, 12, 1, 0, 0, 0, "Fuji1,7-8A", nullptr);
        DataMap->InitIId(5, 13, 1, 1, 0, 0, "Fuji1,7-8F", nullptr);
        DataMap->BuildCDvData();
        // Only the list head gets State 1, and after the loop that is BT3, the last assembly
        // built.
        TAList->State = 1;
    }
};

// A lamp: red while its byte in the data map is not 0, else grey.
class TestLamp : public CDvIODevice {
public:
    uint32_t OnColor = RGB(255, 0, 0);
    enum { RecordSize = 272 };

    // Placement constructor of a 16 by 16 lamp with its own mimic connection; counted once made.
    TestLamp(HWND window, int x, int y) : CDvIODevice(window, x, y, 16, 16, "")
    {
        SetType(TestLampType);
        SetSize(RecordSize);
        MC = new MimicIOConn(0, 16, g_module, this);
        Count(&TestCtrlCounts::lamps, 1);
    }

    // Reads the lamp's record of RecordSize bytes and type from the file; counted like a placed
    // lamp.
    explicit TestLamp(HANDLE file)
    {
        NReLoad(file, RecordSize, TestLampType, "TestLamp");
        Count(&TestCtrlCounts::lamps, 1);
    }
    ~TestLamp() override { Count(&TestCtrlCounts::lamps, -1); }

    void NSaveToFile(HANDLE file, int mode) override
    {
        CDvIODevice::NSaveToFile(file, mode);
        WriteImage(file);
    }

    void Export() override { CDvIODevice::Export(); }

    void Draw(HWND window, int dx, int dy, int, int) override
    {
        // Nothing is drawn without a window or when the lamp's layer is not shown.
        if (!window || !CheckLayer(Layer)) return;
        const uint8_t* value = ValueBytes();
        // Red only when a value exists and its first byte is not 0; a missing value or a 0 byte
        // gives grey.
        COLORREF color = value && *value ? OnColor : RGB(128, 128, 128);
        win::WindowDC dc(window);
        win::GdiObject brush(CreateSolidBrush(color));
        RECT r = {X + dx, Y + dy, X + dx + Width, Y + dy + Height};
        FillRect(dc, &r, brush);
    }
};

// Each class must be exactly as large as the record size it passes to SetSize, so a new field
// fails the build until RecordSize changes with it.
static_assert(sizeof(TestCtrlDv) == TestCtrlDv::RecordSize, "device record");
static_assert(sizeof(TestLamp) == TestLamp::RecordSize, "lamp record");

}  // namespace

extern "C" {

// Only the device type makes an object; any other type is ignored, and the point is unused.
__declspec(dllexport) void ChildAPCreate(int type, POINT)
{
    if (type == TestCtrlDeviceType) AddToarray(new TestCtrlDv(nullptr));
}

// Makes a device or a lamp by type from the file; any other type reads nothing.
__declspec(dllexport) void ChildLoad(int type, HANDLE file)
{
    if (type == TestCtrlDeviceType) AddToarray(new TestCtrlDv(file, nullptr));
    else if (type == TestLampType) AddToarray(new TestLamp(file));
}

// Returns nullptr when there is no device, no assembly at (ax, ay), or no terminal with a term-act
// at (tx, ty). Otherwise it labels a new lamp with the terminal's caption, adds it to the canvas
// list, and then wires it through the term-act.
__declspec(dllexport) APPOBJ* PlaceLamp(CDvDevice* device, int ax, int ay, int tx, int ty, int lx, int ly)
{
    CDvTermAsm* assembly = nullptr;
    if (!device || !device->CheckTAList(nullptr, ax, ay, assembly)) return nullptr;
    CDvTermination* terminal = nullptr;
    CDvTermAct* termAct = nullptr;
    if (!assembly->CheckTrmList(nullptr, tx, ty, terminal, termAct) || !termAct) return nullptr;
    TestLamp* lamp = new TestLamp(device->HWnd, lx, ly);
    lamp->AddLabel(terminal->Caption);
    AddToarray(lamp);
    termAct->ConnectIOD(lamp, device);
    return lamp;
}

// Copies all five counters at once under the lock, so they agree with each other; a null out is
// ignored.
__declspec(dllexport) void Counts(TestCtrlCounts* out)
{
    std::lock_guard<std::mutex> lock(g_countLock);
    if (out) *out = g_counts;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    // Only process attach is handled; the handle is kept for MimicIOConn.
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}
