// Zenmar4.dll loaded the way a profile's driver record loads it: its menu
// entry, its entry points bound by ordinal, its exported request record.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "pluginentry.h"
#include "modbus_rtu.h"
#include "registry.h"
#include "testsupport.h"
#include "cdvdmap.h"
#include "cdvterm.h"
#include "firmware.h"
#include "zenmardv.h"

TEST(Zenmar4Entry, LoadsAsAChildDevicePluginWithItsMenuEntryAndRequestRecord)
{
    // Sizes are taken first so the checks below compare growth by one rather than absolute counts,
    // which later tests in this file also add to.
    size_t menus = MenuArray.size();
    size_t creates = ChildCreateTable.size();
    size_t loads = ChildLoadTable.size();
    // A negative index means the driver was not added; the id, name and child kind mirror a
    // profile's driver record.
    int index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(LoadDriverDll(index));
    // Loading appends one create and one load callback, and every test below calls the last entry
    // of each, so they rely on this plug-in being appended last.
    EXPECT_EQ(ChildCreateTable.size(), creates + 1);
    EXPECT_EQ(ChildLoadTable.size(), loads + 1);

    ASSERT_EQ(MenuArray.size(), menus + 1);
    const MenuClass* entry = MenuArray.back();
    // The caption carries a trailing space and is compared as it stands.
    EXPECT_STREQ(entry->Caption, "FUJI ZENMAR4 ");
    EXPECT_EQ(entry->TypeId, 0x2000009u);

    HMODULE plugin = GetModuleHandleA("Zenmar4.dll");
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(GetModuleHandleA("Sefrin.dll"), nullptr);
    // An empty string means the exported request record checked out; any text returned is shown as
    // the failure.
    EXPECT_EQ("", zenmartest::DataExportProblems(plugin));
    // The entry points are bound by ordinal, so looking them up by name must return null.
    EXPECT_EQ(GetProcAddress(plugin, "ChildAPCreate"), nullptr) << "entry points by ordinal only";
    EXPECT_EQ(GetProcAddress(plugin, "ChildLoad"), nullptr);

    // Other plug-ins' ids: nothing is placed, nothing is read.
    testsupport::TempDir dir;
    std::string path = dir.file("other.prf");
    // A 100-byte file of one repeated byte: any read by the load callback would move the file
    // position off zero.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(100, 0x5A)));
    HANDLE file = testsupport::OpenRead(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    size_t objects = array.size();
    // Ids that belong to other plug-ins, among them the other model's 0x2000033; both callbacks
    // must ignore each one.
    for (int type : {0x2000027, 0x2000033, 34, 40, 16}) {
        ChildCreateTable.back()(type, POINT{10, 10});
        ChildLoadTable.back()(type, file);
        EXPECT_EQ(array.size(), objects) << std::hex << type;
        EXPECT_EQ(FTell(file), 0) << std::hex << type;
    }
    CloseHandle(file);
}

namespace {

// Returns the newest object as a ZenmarDv only when exactly one object was appended since
// `before`, else nullptr, so a callback that placed nothing or placed two fails the caller's
// assertion.
ZenmarDv* Placed(size_t before)
{
    if (array.size() != before + 1) return nullptr;
    return static_cast<ZenmarDv*>(static_cast<CDvDevice*>(array.back()));
}

int LoadTypeId() { return int(ZenmarDv::Type); }

}  // namespace

TEST(ZenmarDevice, PlacedFromTheMenuWithItsWholeModel)
{
    int index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
    if (index < 0) index = FindDriver("Zenmar4.dll");
    ASSERT_TRUE(LoadDriverDll(index));
    size_t before = array.size();
    // The click point is not kept: the device lands at 0,0, as checked below.
    ChildCreateTable.back()(LoadTypeId(), POINT{120, 80});
    ZenmarDv* dv = Placed(before);
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(dv->ObC, LoadTypeId());
    // 408 is also the length the saved record is checked to have.
    EXPECT_EQ(dv->ObSize, 408);
    EXPECT_EQ(dv->X, 0);
    EXPECT_EQ(dv->Y, 0);
    EXPECT_EQ(dv->Width, 200);
    EXPECT_EQ(dv->Height, 200);
    EXPECT_EQ(dv->Station, 1);
    EXPECT_EQ(dv->Panel.Right, 200);
    // The lamp lies at 38,127 from the panel's origin; after a reload at 300,200 it is found at
    // 338,327.
    EXPECT_EQ(dv->Lamps[LampComm].X, 38);
    EXPECT_EQ(dv->Lamps[LampComm].Y, 127);
    EXPECT_EQ(dv->Settings, nullptr);

    ASSERT_NE(dv->Fw, nullptr);
    ASSERT_NE(dv->Group, nullptr);
    // The firmware object and the device hold the same group pointer.
    EXPECT_EQ(dv->Fw->CDvFwG, dv->Group);
    EXPECT_EQ(dv->Group->Live.Station, 1);
    EXPECT_EQ(dv->Group->Live.DecimalPlaces, 1);
    EXPECT_FLOAT_EQ(dv->Group->Live.Span, 270.0f);
    ASSERT_NE(dv->Group->Device, nullptr);
    EXPECT_EQ(dv->Group->Device->Channel(), nullptr);

    // Eight assemblies, the last built at the head and marked.
    int assemblies = 0;
    // Counts assemblies by following CDvNext until it is null.
    for (CDvTermAsm* a = dv->TAList; a; a = static_cast<CDvTermAsm*>(a->CDvNext)) ++assemblies;
    EXPECT_EQ(assemblies, 8);
    ASSERT_NE(dv->TAList, nullptr);
    // The head is the last assembly built, so BT3 comes first and is the one marked with state 1.
    EXPECT_STREQ(dv->TAList->Name, "BT3");
    EXPECT_EQ(dv->TAList->State, 1);

    // The data map: six items over 14 bytes, each bound to its term-act.
    ASSERT_NE(dv->DataMap, nullptr);
    // Each of the six items is checked, by index, against the matching entry of Zenmar4MapItems.
    EXPECT_EQ(dv->DataMap->BufferSize(), 14u);
    for (int i = 0; i < 6; ++i) {
        const CDvDMapItem& item = dv->DataMap->Items[i];
        EXPECT_NE(item.TermAct, nullptr) << i;
        EXPECT_EQ(item.MsgId, Zenmar4MapItems[i].MessageId) << i;
        EXPECT_EQ(item.Offset, Zenmar4MapItems[i].MapOffset) << i;
        EXPECT_EQ(item.Length, Zenmar4MapItems[i].Length) << i;
    }
    size_t mapSize = 0;
    // The device link hands out the map's own buffer, and its size through the reference.
    EXPECT_EQ(dv->Group->Device->MapBuffer(mapSize), dv->DataMap->Buffer);
    EXPECT_EQ(mapSize, 14u);

    // Other ids place nothing.
    ChildCreateTable.back()(0x2000065, POINT{0, 0});
    EXPECT_EQ(array.size(), before + 1);
    // The device leaves the array before it is deleted, so the array never holds a deleted object.
    array.pop_back();
    delete dv;
}

TEST(ZenmarDevice, PanelValuesAreRedrawnOnlyWhenTheyChange)
{
    int index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
    if (index < 0) index = FindDriver("Zenmar4.dll");
    ASSERT_TRUE(LoadDriverDll(index));
    size_t before = array.size();
    ChildCreateTable.back()(LoadTypeId(), POINT{0, 0});
    ZenmarDv* dv = Placed(before);
    ASSERT_NE(dv, nullptr);
    testsupport::TestScreen screen("panel values", 220, 220);
    dv->HWnd = screen.hwnd();
    ZenmarDeviceLink* link = dv->Group->Device;
    // A copy: changes made here reach DrawValues only, never the group's own values.
    ZenmarLive live = dv->Group->Live;
    live.PV = 25.0f;
    live.SV = 100.0f;
    // The PV is drawn in red: whether the panel's values were drawn since the screen was cleared.
    auto drawn = [&] { return screen.Grab().count(RGB(255, 0, 0)) > 0; };

    // The screen is cleared before a check so that any red can only come from the call under test.
    screen.Clear();
    link->DrawValues(live);
    EXPECT_TRUE(drawn()) << "first values";
    screen.Clear();
    link->DrawValues(live);
    EXPECT_FALSE(drawn()) << "the same values draw nothing";
    // No clear is needed here, because the previous call drew nothing; any red comes from this
    // call.
    live.PV = 25.5f;
    link->DrawValues(live);
    EXPECT_TRUE(drawn()) << "a new PV";
    screen.Clear();
    live.DecimalPlaces = 0;
    link->DrawValues(live);
    EXPECT_TRUE(drawn()) << "new decimal places";

    // After the whole panel was drawn, the values are drawn again.
    dv->Draw(screen.hwnd(), 0, 0, -1, -1);
    screen.Clear();
    link->DrawValues(live);
    EXPECT_TRUE(drawn()) << "after a whole panel";
    array.pop_back();
    delete dv;
}

TEST(ZenmarDevice, SavedRecordLoadsBackWithStationAndPanelAndNoStalePointers)
{
    int index = FindDriver("Zenmar4.dll");
    if (index < 0) index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
    ASSERT_TRUE(LoadDriverDll(index));
    size_t before = array.size();
    ChildCreateTable.back()(LoadTypeId(), POINT{0, 0});
    ZenmarDv* dv = Placed(before);
    ASSERT_NE(dv, nullptr);
    // Leaving the array now is required: Placed(before) after the load expects exactly one new
    // object.
    array.pop_back();

    testsupport::TempDir dir;
    std::string path = dir.file("device.rec");
    std::vector<uint8_t> bytes = zenmartest::SavedDeviceRecord(*dv, path);
    delete dv;
    ASSERT_EQ(bytes.size(), 408u);
    // Reads a little-endian 32-bit value at a byte offset of the saved record.
    auto u32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    // Offset 4 holds the size, 408; offset 12 holds the type id; byte 360 holds the station, 1 on
    // a new device.
    EXPECT_EQ(u32(0), 0u);
    EXPECT_EQ(u32(4), 408u);
    EXPECT_EQ(u32(12), 0x2000009u);
    EXPECT_EQ(bytes[360], 1);

    // Station 200, panel and object moved to 300,200 and stored larger than
    // a new one, and stale handles and pointers.
    bytes[360] = 200;
    const uint32_t panel[4] = {300, 200, 520, 410};
    std::memcpy(&bytes[240], panel, sizeof panel);
    const uint32_t place[4] = {300, 200, 220, 210};
    std::memcpy(&bytes[60], place, sizeof place);
    // Every byte from 364 to 403 becomes 0xEE, so a pointer read back from this span would equal
    // 0xEEEEEEEE, which the Group check below rejects.
    for (size_t at = 364; at < 404; ++at) bytes[at] = 0xEE;
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));

    HANDLE in = testsupport::OpenRead(path);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    // The load reads exactly one record, leaving the file position at 408.
    ChildLoadTable.back()(LoadTypeId(), in);
    EXPECT_EQ(FTell(in), 408);
    CloseHandle(in);
    dv = Placed(before);
    ASSERT_NE(dv, nullptr);
    array.pop_back();
    EXPECT_EQ(dv->Station, 200);
    EXPECT_EQ(dv->Group->Live.Station, 200);
    // The stored panel rectangle and object size are kept.
    EXPECT_EQ(dv->Panel.Left, 300);
    EXPECT_EQ(dv->Panel.Top, 200);
    EXPECT_EQ(dv->Panel.Right, 520);
    EXPECT_EQ(dv->Panel.Bottom, 410);
    EXPECT_EQ(dv->X, 300);
    // The width of 220 and height of 210 come from the third and fourth values at offset 60, not
    // from the panel's right and bottom.
    EXPECT_EQ(dv->Width, 220);
    EXPECT_EQ(dv->Height, 210);
    // The lamp follows the stored panel: 300 + 38 and 200 + 127.
    EXPECT_EQ(dv->Lamps[LampComm].X, 338);
    EXPECT_EQ(dv->Lamps[LampComm].Y, 327);
    EXPECT_EQ(dv->Settings, nullptr);
    EXPECT_EQ(dv->ChannelObject, nullptr);
    EXPECT_NE(dv->Group, reinterpret_cast<CDvZenmarFwGrp*>(uintptr_t(0xEEEEEEEE)));
    EXPECT_EQ(dv->Fw->CDvFwG, dv->Group);
    EXPECT_EQ(dv->DataMap->BufferSize(), 14u);
    delete dv;
}

// The message group's nine named requests frame what the request table
// gives for them (function, first register, expected reply) and send it on
// the channel they are given (here one that is not open: nothing goes out).
TEST(ZenmarGroup, NamedRequestsFrameTheirRegisters)
{
    // A group built on its own, with no device, so only the framing and the send are exercised.
    CDvZenmarFwGrp group;
    group.Live.Station = 7;
    group.Live.Span = 1000.0f;
    DataStruct request = {};
    Commdev closed;
    using Op = int (*)(CDvZenmarFwGrp&, DataStruct*, Commdev*);
    const struct {
        const char* name;
        Op send;
        uint8_t function;
        int first;
        int expected;   // reply length the channel waits for; 0: not checked
    } cases[] = {
        {"ReadPvSv", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.ReadPvSv(nullptr, d, c); }, 4, 0, 15},
        {"ReadAlarms", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.ReadAlarms(nullptr, d, c); }, 4, 6, 7},
        {"ReadOutputs", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.ReadOutputs(nullptr, d, c); }, 4, 3, 9},
        {"ReadRange", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.ReadRange(nullptr, d, c); }, 3, 15, 15},
        {"ReadSetpoint", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.ReadSetpoint(nullptr, d, c); }, 3, 2, 7},
        {"ReadPid", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.ReadPid(nullptr, d, c); }, 3, 5, 19},
        {"WriteSetpoint", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.WriteSetpoint(nullptr, d, c, 50.0f); }, 6, 2, 0},
        {"WritePid", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.WritePid(nullptr, d, c, PidValues{}); }, 16, 5, 0},
        {"WriteRange", [](CDvZenmarFwGrp& g, DataStruct* d, Commdev* c) { return g.WriteRange(nullptr, d, c); }, 16, 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        request = DataStruct{};
        // -1 marks the length as unwritten, so a case that expects a length proves the method set
        // it.
        closed.ExpectedLength = -1;
        // The request fields are still filled in, even though the closed channel makes the send
        // return 0.
        EXPECT_EQ(c.send(group, &request, &closed), 0) << "the channel is not open";
        EXPECT_EQ(request.Station, 7);
        EXPECT_EQ(request.Function, c.function);
        EXPECT_EQ(request.FirstRegister, c.first);
        // The write cases carry 0 and skip the length check.
        if (c.expected) {
            EXPECT_EQ(closed.ExpectedLength, c.expected);
        }
        // The receive buffer points at the request's Data, so a reply would be decoded in place.
        EXPECT_EQ(closed.RxBuffer, request.Data) << "the reply lands in the request record";
    }
}
