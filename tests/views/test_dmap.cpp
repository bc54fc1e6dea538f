// The data map view: its lines for every data type against a device's
// buffer, and the dialog on template 172 (refresh, selection, cancel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cdvact.h"
#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "dialogdriver.h"
#include "dmap.h"
#include "firmware.h"
#include "globals.h"
#include "profile.h"
#include "testsupport.h"
#include "wled.h"

using testsupport::DialogDriver;

namespace {

// ProcMsg ignores every message, so the firmware group that MapDevice installs does nothing when a
// message reaches it.
class NullGroup : public CDvFwGrp {
public:
    void ProcMsg(HWND, uint8_t, uint8_t, uint16_t, CDvData*) override {}
};

// One action "Read" whose term-acts "A,Tn" are data map items n of the
// given types, lengths and offsets.
struct ItemSpec {
    // Aggregate order is type, offset, length, so {2, 79, 2} is a type 2 item of two bytes
    // starting at buffer byte 79. Type picks the line's format as kLines shows: 0 gives "Bit", 2
    // and 3 give "Word", 7 "String", and 6 and 15 give no line.
    uint16_t type, offset, length;
};

class MapDevice : public CDvDevice {
public:
    // GetEndian reports this value. With bytes 01 02, endian 0 reads the word as 0x0102 = 258, and
    // endian 1 reads it as 0x0201 = 513.
    unsigned char endian = 0;
    std::vector<ItemSpec> specs;

    // BuildStruct reads specs, so the member initialiser must have filled specs before the body
    // calls it.
    explicit MapDevice(std::vector<ItemSpec> items) : CDvDevice(nullptr, 0, 0, 100, 100, ""), specs(std::move(items))
    {
        BuildStruct(nullptr);
    }
    unsigned char GetEndian() override { return endian; }

    void BuildStruct(HWND) override
    {
        // The firmware is made first because the group, the action and the data map are all given
        // it.
        Fw = new CDvFirmware("FW", this, 0);
        Fw->CDvFwG = new NullGroup;
        Fw->CDvFwG->SetOwn(Fw);
        TAList = new CDvTermAsm(0, 0, 100, 100, "A", 0, nullptr, this);
        CDvAct* act = new CDvAct("Read", nullptr, Fw, 25, 25, 1);
        Fw->ActList = act;
        for (size_t i = 0; i < specs.size(); ++i) {
            char name[8], caption[12], full[12];
            std::snprintf(name, sizeof name, "T%d", int(i));
            std::snprintf(caption, sizeof caption, "Value %d", int(i));
            std::snprintf(full, sizeof full, "A,T%d", int(i));
            // Each termination and term-act is passed the current list head as its next, so the
            // lists are built by prepending. Item i is captioned "Value i", which becomes the
            // line's second column.
            TAList->CDvTrm = new CDvTermination(short(10 * i), 0, 10, 10, name, caption, 0, TAList->CDvTrm, TAList);
            act->CDvTAct = new CDvTermAct(full, act->CDvTAct, act, "A", name);
        }
        DataMap = new CDvDMap(Fw, 30);
        for (size_t i = 0; i < specs.size(); ++i) {
            char full[12];
            std::snprintf(full, sizeof full, "A,T%d", int(i));
            // The item's name repeats term-act i's "A,Ti". The tests expect item i's line to carry
            // that term-act's caption and the label of a lamp bound to it.
            DataMap->InitIId(uint16_t(i), 0, specs[i].length, 0, 0, specs[i].type, full, nullptr);
        }
        DataMap->BuildCDvData();
        // Offsets as the test wants them (InitIId packs them one after another).
        for (size_t i = 0; i < specs.size(); ++i) DataMap->Items[i].Offset = specs[i].offset;
    }
    // Copies raw bytes into the data map buffer as the device would hold them. Callers must keep
    // at plus the byte count inside the buffer.
    void Put(int at, std::vector<uint8_t> bytes) { std::memcpy(DataMap->Buffer + at, bytes.data(), bytes.size()); }
};

// A lamp labelled `label`, bound to the device's term-act `name`; both go to
// the canvas list, the device first (it is deleted first).
WLED1* BindLamp(MapDevice* device, const char* name, const char* label)
{
    auto* led = new WLED1(nullptr, 10, 10, 20, 20, "");
    std::strcpy(led->Label, label);
    // Binds the lamp to every term-act of the action whose name matches. With no match nothing is
    // bound, but the lamp still goes to the canvas list.
    for (CDvBaseList* t = device->Fw->ActList->CDvTAct; t; t = t->CDvNext) {
        auto* termAct = static_cast<CDvTermAct*>(t);
        if (std::strcmp(termAct->Name, name) == 0) termAct->ConnectIOD(led, device);
    }
    // The find keeps a device bound twice from entering the list twice, which would make
    // ClearCanvas delete it twice.
    if (std::find(array.begin(), array.end(), device) == array.end()) AddToarray(device);
    AddToarray(led);
    return led;
}

void ClearCanvas()
{
    // Each object is removed from the front of the list before it is deleted. Devices given to
    // BindLamp must therefore come from new and must not be destroyed by the test itself.
    while (!array.empty()) {
        APPOBJ* o = array.front();
        array.erase(array.begin());
        delete o;
    }
}

// name becomes the test's name suffix, bytes are written at spec.offset, and line is the exact
// text ItemLine must return.
struct LineCase {
    const char* name;
    ItemSpec spec;
    std::vector<uint8_t> bytes;
    unsigned char endian;
    const char* line;
};

// WordNegative shows 0x8000 as -32768, with the hex column holding the 32-bit sign-extended
// FFFF8000. A string ends at its first zero byte, or after length bytes when there is none: "ABCD"
// out of five bytes.
const LineCase kLines[] = {
    {"BitSet", {0, 0, 1}, {0x80}, 0, "Read\tValue 0\t1\t\tBit\t"},
    {"BitClear", {0, 0, 1}, {0x00}, 0, "Read\tValue 0\t0\t\tBit\t"},
    {"WordHighByteFirst", {2, 0, 2}, {0x01, 0x02}, 0, "Read\tValue 0\t258\t0102\tWord\t"},
    {"WordAsStored", {2, 0, 2}, {0x01, 0x02}, 1, "Read\tValue 0\t513\t0201\tWord\t"},
    {"WordTop", {2, 0, 2}, {0x7F, 0xFF}, 0, "Read\tValue 0\t32767\t7FFF\tWord\t"},
    {"WordNegative", {2, 0, 2}, {0x80, 0x00}, 0, "Read\tValue 0\t-32768\tFFFF8000\tWord\t"},
    {"WordMinusOne", {2, 0, 2}, {0xFF, 0xFF}, 0, "Read\tValue 0\t-1\tFFFFFFFF\tWord\t"},
    {"IntShownAsWord", {3, 0, 2}, {0x00, 0x2A}, 0, "Read\tValue 0\t42\t002A\tWord\t"},
    {"String", {7, 0, 8}, {'P', 'u', 'm', 'p', 0, 'x', 'y', 'z'}, 0, "Read\tValue 0\tPump\t\tString\t"},
    {"StringWithoutZero", {7, 0, 4}, {'A', 'B', 'C', 'D', 'E'}, 0, "Read\tValue 0\tABCD\t\tString\t"},
    // 1.5f is 0x3FC00000: the three bytes are the upper three of the word.
    {"HsCountFloat", {14, 0, 3}, {0x00, 0xC0, 0x3F}, 0, "Read\tValue 0\t1.500\t00C03F\tHS Count Float\t"},
    {"HsCountFloatZero", {14, 0, 3}, {0, 0, 0}, 0, "Read\tValue 0\t0.000\t000000\tHS Count Float\t"},
    {"FloatShowsNoLine", {6, 0, 2}, {1, 2}, 0, ""},
    {"IeeeFloatShowsNoLine", {15, 0, 4}, {1, 2, 3, 4}, 0, ""},
};

class DataMapLine : public testing::TestWithParam<LineCase> {};

TEST_P(DataMapLine, ShowsTheItemsValueByItsType)
{
    const LineCase& c = GetParam();
    // Each case maps one item, so the line asked for is item 0's.
    MapDevice device({c.spec});
    device.endian = c.endian;
    device.Put(c.spec.offset, c.bytes);
    EXPECT_EQ(c.line, CDmap::ItemLine(&device, 0));
}

// gtest requires each case's name to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, DataMapLine, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(DataMapLines, StayInsideTheirBufferAndTheMap)
{
    // A long string with a long label is cut to the line's 119 characters.
    auto* mapped = new MapDevice({{7, 0, 79}, {2, 79, 2}});
    MapDevice& device = *mapped;
    std::memset(device.DataMap->Buffer, 'x', 79);
    BindLamp(mapped, "A,T0", "A rather long label text here");
    std::string line = CDmap::ItemLine(&device, 0);
    // 79 'x' characters plus the label overflow the line, so the result stops at LineSize - 1
    // characters.
    EXPECT_EQ(size_t(CDmap::LineSize - 1), line.size());
    EXPECT_EQ(0u, line.find("Read\tValue 0\txxxx"));
    // An item whose bytes would lie past the buffer reads nothing.
    device.DataMap->Items[1].Offset = 200;
    // The word reads as 0, with "0000" in the hex column, and the line is still produced.
    EXPECT_EQ("Read\tValue 1\t0\t0000\tWord\t", CDmap::ItemLine(&device, 1));
    // Items outside the map give no line.
    EXPECT_EQ("", CDmap::ItemLine(&device, 2));
    EXPECT_EQ("", CDmap::ItemLine(&device, -1));
    ClearCanvas();
}

TEST(DataMapView, ListsTheShownItemsAndRefreshes)
{
    // The type 6 item at bytes 1 and 2 gives no line, so the list holds two entries. The word at
    // bytes 3 and 4 reads 0x0010 = 16.
    MapDevice device({{0, 0, 1}, {6, 1, 2}, {2, 3, 2}});
    device.Put(0, {1, 0, 0, 0x00, 0x10});
    HWND host = testsupport::MakeTestWindow("canvas");
    std::vector<std::string> first, second;
    DialogDriver driver;
    // The script runs in order inside the modal dialog. ShowDataMapView returns only after the
    // scripted cancel, so the expectations below see the captured lists.
    driver.ExpectTemplate(hLibMain, CDmap::Template)
        .ReadList(CDmap::ListId, &first)
        .Do([&](HWND) { device.Put(3, {0x00, 0x20}); })
        .Press(CDmap::RefreshId)
        .ReadList(CDmap::ListId, &second)
        .Press(IDCANCEL);
    ShowDataMapView(&device, host);
    EXPECT_EQ((std::vector<std::string>{"Read\tValue 0\t1\t\tBit\t", "Read\tValue 2\t16\t0010\tWord\t"}), first);
    // at(1) is the word's line, because the type 6 item is absent. at throws if the list came back
    // shorter.
    EXPECT_EQ("Read\tValue 2\t32\t0020\tWord\t", second.at(1));
    DestroyWindow(host);
}

// After "Refresh" the list follows the buffer by itself, every five seconds.
TEST(DataMapView, RefreshStartsTheAutomaticRefresh)
{
    MapDevice device({{2, 0, 2}});
    device.Put(0, {0x00, 0x10});
    HWND host = testsupport::MakeTestWindow("canvas");
    auto firstLine = [](HWND d) {
        char text[CDmap::LineSize + 1] = {};
        // The text is fetched only when it fits the buffer; otherwise firstLine returns an empty
        // string.
        if (SendDlgItemMessageA(d, CDmap::ListId, LB_GETTEXTLEN, 0, 0) < LRESULT(sizeof text))
            SendDlgItemMessageA(d, CDmap::ListId, LB_GETTEXT, 0, LPARAM(text));
        return std::string(text);
    };
    std::string pressed, followed;
    DWORD waited = 0;
    DialogDriver driver;
    driver.ExpectTemplate(hLibMain, CDmap::Template)
        .Press(CDmap::RefreshId)
        .Do([&](HWND d) {
            pressed = firstLine(d);
            device.Put(0, {0x00, 0x20});
            // Waits for the list to change by itself (a bound, not a measure).
            const DWORD start = GetTickCount();
            while (firstLine(d) == pressed && GetTickCount() - start < 30000) testsupport::PumpMessages(100);
            waited = GetTickCount() - start;
            followed = firstLine(d);
        })
        .Press(IDCANCEL);
    ShowDataMapView(&device, host);
    EXPECT_EQ("Read\tValue 0\t16\t0010\tWord\t", pressed);
    EXPECT_EQ("Read\tValue 0\t32\t0020\tWord\t", followed);
    // The check only needs 4 s to pass, so it fails when the list changed well before the
    // five-second period.
    EXPECT_GE(waited, 4000u) << "not before the period is up";
    DestroyWindow(host);
}

TEST(DataMapView, ChoosingALineSelectsTheBoundObject)
{
    auto* mapped = new MapDevice({{0, 0, 1}, {0, 1, 1}});
    MapDevice& device = *mapped;
    // Only item 1 is bound, so only its line ends in "Alarm lamp", and Select must match that
    // whole text.
    WLED1* led = BindLamp(mapped, "A,T1", "Alarm lamp");
    HWND host = testsupport::MakeTestWindow("canvas");
    int selectedBefore = -1, selectedAfterBound = -1, selectedAfterUnbound = -1;
    DialogDriver driver;
    driver.ExpectTemplate(hLibMain, CDmap::Template)
        .Do([&](HWND) { selectedBefore = led->IsSelected; })
        .Select(CDmap::ListId, "Read\tValue 1\t0\t\tBit\tAlarm lamp")
        .Do([&](HWND) { selectedAfterBound = led->IsSelected; })
        // With the lamp selected, the unbound line only deselects the canvas.
        .Select(CDmap::ListId, "Read\tValue 0\t0\t\tBit\t")
        .Do([&](HWND) { selectedAfterUnbound = led->IsSelected; })
        .Press(IDCANCEL);
    ShowDataMapView(&device, host);
    EXPECT_EQ(0, selectedBefore);
    EXPECT_NE(0, selectedAfterBound);
    EXPECT_EQ(0, selectedAfterUnbound);
    ClearCanvas();
    DestroyWindow(host);
}

}  // namespace
