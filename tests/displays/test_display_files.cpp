// Saving and loading the display objects: every record at its size, in the
// profile's order, loaded back with its texts, connector and event list.
#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>

#include "apotext.h"
#include "displayfixture.h"
#include "fileio.h"
#include "mimic.h"
#include "profile.h"
#include "wbtn.h"
#include "wiobindisp.h"
#include "wledev.h"

using namespace disptest;
using testsupport::OpenRead;
using testsupport::OpenWrite;
using testsupport::TempDir;

namespace {

using Rec = testsupport::RecordHead;

// Returns the first object in the global array whose dynamic type is exactly T, or nullptr if
// there is none. typeid does not match subclasses.
template <class T> T* Find()
{
    for (APPOBJ* o : ::array)
        if (o && typeid(*o) == typeid(T)) return static_cast<T*>(o);
    return nullptr;
}

void AddTexts(APPBase* owner, std::initializer_list<const char*> texts)
{
    // Each text is attached to the owner in list order, and the load checks that order later.
    for (const char* t : texts) (new APOText(t, 0, 0))->Attach(owner);
}

}  // namespace

class DisplayFiles : public DisplayTest {
protected:
    TempDir dir_;
    std::string path_ = dir_.file("displays.prf");
};

TEST_F(DisplayFiles, EveryClassRoundTripsThroughAProfile)
{
    auto* square = new WLED1(nullptr, 10, 10, 20, 20, "SQUARE LED");
    square->OnColor = RGB(1, 2, 3);
    square->OffColor = RGB(4, 5, 6);
    AddTexts(square, {"first", "second", "third"});
    auto* round = new WLED2(nullptr, 40, 10, 20, 20, "x");
    round->Layer = 3;
    auto* display = new WIOBinDisp(nullptr, 70, 10, 80, 20, "BINARY DISPLAY", 3, 100);
    display->ApplySetup(AnalogSetup{DTFloat, 0, 100, 0, 4095, 2});
    AddTexts(display, {"PV"});
    auto* button = new WBTN0001(nullptr, 10, 50, 60, 20, "Start", nullptr, 6, 9);
    CopyText(button->AText1, "OPEN");
    CopyText(button->AText2, "SHUT");
    button->BtnState = 1;
    auto* evSquare = new WLed0003(nullptr, 80, 50, 60, 30, "Alarm");
    auto* evRound = new WLed0004(nullptr, 150, 50, 60, 30, "Run");
    CopyText(evRound->EvList->Cond[1].Name, "Stopped");
    // The objects enter the global array in this order, which sets the order of their records in
    // the file.
    for (APPOBJ* o : std::initializer_list<APPOBJ*>{square, round, display, button, evSquare, evRound})
        ::array.push_back(o);

    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);

    // Texts and connector first, then the object; the event lists after their LEDs.
    std::vector<std::pair<int32_t, int32_t>> canvas;
    // Only the type and size of each record are kept, with reference and driver records left out,
    // so the list shows the canvas layout.
    for (const Rec& r : testsupport::ProfileRecords(testsupport::ReadFileBytes(path_)))
        if (r.type != TypeId::APPref && r.type != TypeId::DriverStruct) canvas.push_back({r.type, r.size});
    // Each object's texts (type 1, 192 bytes) and its connector (21, 76) come before its own
    // record. Each of the two event LEDs is followed by its event list (39, 252).
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {1, 192}, {1, 192}, {1, 192}, {21, 76}, {0x2000001, 300},
        {21, 76}, {0x2000002, 300},
        {1, 192}, {21, 76}, {0x2000003, 388},
        {21, 76}, {0x200001E, 456},
        {21, 76}, {0x2000032, 304}, {39, 252},
        {21, 76}, {0x2000046, 304}, {39, 252},
    };
    EXPECT_EQ(canvas, expected);

    ClearAll();
    // ClearAll empties the arrays, so everything found afterwards comes from the file.
    ASSERT_EQ(LoadProfile(path_.c_str(), nullptr), 1);
    // A load error would show up as a message box, and the streamed text names the first one.
    EXPECT_TRUE(testsupport::Boxes().empty()) << testsupport::Boxes().front().text;
    // Every pending record has been claimed by its owner.
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(::array.size(), 6u);

    auto* s = Find<WLED1>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TextCount(), 3);   // every text claimed, not only the first
    EXPECT_EQ(s->OnColor, RGB(1, 2, 3));
    EXPECT_EQ(s->OffColor, RGB(4, 5, 6));
    // The rectangle's right edge is x plus width, 10 + 20.
    EXPECT_EQ(s->LEDRect.right, 30);
    ASSERT_NE(s->MC, nullptr);
    EXPECT_EQ(s->MC->Owner, s);

    auto* r = Find<WLED2>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Layer, 3);
    // Built with "x", the round LED comes back carrying "ROUND LED".
    EXPECT_STREQ(r->ObDesc, "ROUND LED");

    auto* d = Find<WIOBinDisp>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TextCount(), 1);
    // Justify is 1 at construction but 0 after the load, while the setup's type, places and scale
    // survive.
    EXPECT_EQ(d->Justify, 0);
    EXPECT_EQ(d->DType, DTFloat);
    EXPECT_EQ(d->DecimalPlaces, 2);
    auto* f = dynamic_cast<WIOBfloat1*>(d->Formatter);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ScaleKind, DTFloat);
    EXPECT_EQ(f->RawHigh, 4095);
    EXPECT_FLOAT_EQ(f->High, 100.0f);
    EXPECT_STREQ(f->Format, "%4.2f");

    auto* b = Find<WBTN0001>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BtnState, 0);   // a loaded button is closed
    EXPECT_STREQ(b->AText1, "OPEN");
    EXPECT_STREQ(b->AText2, "SHUT");
    EXPECT_EQ(b->CmdCode, 6);
    EXPECT_EQ(b->CDvDev, nullptr);
    ASSERT_NE(b->MC, nullptr);

    auto* e4 = Find<WLed0004>();
    ASSERT_NE(e4, nullptr);
    ASSERT_NE(e4->EvList, nullptr);
    EXPECT_STREQ(e4->EvList->Cond[1].Name, "Stopped");
    EXPECT_EQ(e4->EvList->Owner, e4);
    ASSERT_NE(Find<WLed0003>(), nullptr);
}

// The loader hands its window to the LEDs, but not to the event LEDs.
TEST_F(DisplayFiles, EventLedsAreLoadedWithoutTheWindow)
{
    ::array.push_back(new WLED1(nullptr, 10, 10, 20, 20, "SQUARE LED"));
    ::array.push_back(new WLed0003(nullptr, 80, 50, 60, 30, "Alarm"));
    ::array.push_back(new WLed0004(nullptr, 150, 50, 60, 30, "Run"));
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    ClearAll();
    // A popup STATIC window supplies a real handle to pass to the load and to compare against.
    HWND window = CreateWindowA("STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(LoadProfile(path_.c_str(), window), 1);
    ASSERT_EQ(::array.size(), 3u);
    EXPECT_EQ(Find<WLED1>()->HWnd, window);
    EXPECT_EQ(Find<WLed0003>()->HWnd, nullptr);
    EXPECT_EQ(Find<WLed0004>()->HWnd, nullptr);
    ClearAll();
    DestroyWindow(window);
}

// A profile larger than the loader's read-ahead block: records straddle its
// boundaries, and every one of thousands of owners claims exactly its own
// texts (interleaved with other owners' records) in their saved order.
TEST_F(DisplayFiles, LargeProfileLoadsEveryObjectWithItsOwnTexts)
{
    // Even indices make binary displays and odd ones square LEDs, placed 600 to a row. Every
    // hundredth object also gets a second text, so 24 owners have two.
    const int count = 2400;   // about 1.4 MB: past the first block
    for (int i = 0; i < count; ++i) {
        APPOBJ* object = i % 2 ? static_cast<APPOBJ*>(new WLED1(nullptr, i % 600, i / 600, 10, 10, "SQUARE LED"))
                               : static_cast<APPOBJ*>(new WIOBinDisp(nullptr, i % 600, i / 600, 20, 10, "BINARY DISPLAY", 3, 100));
        std::string text = "t" + std::to_string(i);
        AddTexts(object, {text.c_str()});
        if (i % 100 == 0) AddTexts(object, {"second"});
        ::array.push_back(object);
    }
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    // The file must exceed 1 << 20 bytes.
    ASSERT_GT(testsupport::ReadFileBytes(path_).size(), size_t(1 << 20));

    ClearAll();
    ASSERT_EQ(LoadProfile(path_.c_str(), nullptr), 1);
    EXPECT_TRUE(testsupport::Boxes().empty()) << testsupport::Boxes().front().text;
    EXPECT_TRUE(PersArray.empty());
    ASSERT_EQ(::array.size(), size_t(count));
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        APPOBJ* object = ::array[size_t(i)];
        bool own = false;
        // An object passes when one of its texts reads "t" plus its own index, its text count is 2
        // for multiples of 100 and 1 otherwise, and its connector points back to it.
        for (APOLink* t = object->TextChain; t; t = t->Next)
            if (auto* text = dynamic_cast<APOText*>(t)) own = own || std::string(text->Text) == "t" + std::to_string(i);
        auto* io = dynamic_cast<CDvIODevice*>(object);
        bool ok = own && object->TextCount() == (i % 100 == 0 ? 2 : 1) && io && io->MC && io->MC->Owner == io;
        if (!ok) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(DisplayFiles, EventLedFindsItsToolsAgain)
{
    NotingEventTool* events = new NotingEventTool;
    NotingCaptureTool* chart = new NotingCaptureTool;
    // These are the tool ids and types the event list records and later resolves: ids 77 and 78,
    // types 37 and 40.
    events->ObId = 77;
    events->ObC = 37;
    chart->ObId = 78;
    chart->ObC = 40;

    WLed0003 led(nullptr, 10, 10, 60, 30, "Alarm");
    led.EvList->Cond[0].Tool = events;
    led.EvList->Cond[0].EventKey = 4;
    led.EvList->Cond[2].Tool = chart;
    led.EvList->Cond[2].EventKey = 0;
    led.EvList->Cond[3].Tool = chart;
    led.EvList->Cond[3].EventKey = -1;   // no key: stays unlinked after a load
    // BuildId and BuildLink copy the owner's id, and each tool's id and type, into the list, as
    // the next checks show.
    led.BuildId();
    led.BuildLink();
    EXPECT_EQ(led.EvList->OwnerId, led.ObId);
    EXPECT_EQ(led.EvList->Cond[0].ToolId, 77);
    EXPECT_EQ(led.EvList->Cond[2].ToolType, 40);
    HANDLE out = OpenWrite(path_);
    led.NSaveToFile(out, 0);
    // A zeroed block follows the record, and the reading loop below stops when a header's type is
    // 0.
    FWrite(out, std::vector<uint8_t>(56, 0).data(), 56);
    CloseHandle(out);

    APToolArray.push_back(events);
    APToolArray.push_back(chart);
    HANDLE in = OpenRead(path_);
    Persist peek;
    WLed0003* loaded = nullptr;
    for (;;) {
        // Each pass reads a header into peek and builds the record of that type from the file.
        // Type 0 or any other unlisted type ends the loop.
        peek.LoadFromFile(in);
        if (peek.ObC == 0) break;
        if (peek.ObC == TypeId::MimicIOConn) PersArray.push_back(new MimicIOConn(in, hLibMain));
        else if (peek.ObC == TypeId::LEDEvTypeList) PersArray.push_back(new LEDEvTypeList(in));
        else if (peek.ObC == TypeId::WLed0003) ::array.push_back(loaded = new WLed0003(in, nullptr));
        else break;
    }
    CloseHandle(in);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Status, 0);
    // GetMember claims the connector and event list from PersArray, which is then empty. It links
    // each condition to the tool with the matching id and type, while condition 3, saved with key
    // -1, and the unset condition 1 stay unlinked.
    loaded->GetMember();
    EXPECT_TRUE(PersArray.empty());
    EXPECT_EQ(loaded->EvList->Cond[0].Tool, events);
    EXPECT_EQ(loaded->EvList->Cond[2].Tool, chart);
    EXPECT_EQ(loaded->EvList->Cond[3].Tool, nullptr);
    EXPECT_EQ(loaded->EvList->Cond[1].Tool, nullptr);
    EXPECT_EQ(loaded->EvList->Owner, loaded);
    // The local LED's list still points at the two tools now held in APToolArray, so its links are
    // dropped before it is destroyed.
    led.EvList->DropTools();
}

TEST_F(DisplayFiles, BitDeviceRecord)
{
    WIOBitDevice bit;
    bit.SetMAC_ID(2);
    bit.SetNodeID(5);
    bit.SetMessageId(9);
    bit.SetMessagePos(3);
    bit.SetBitPos(6);
    bit.SetMessageLen(12);
    // An owner pointer is set only to show that it is not restored: the loaded device has Own
    // nullptr.
    bit.SetOwn(reinterpret_cast<APPOBJ*>(0x1234));
    HANDLE out = OpenWrite(path_);
    bit.NSaveToFile(out, 0);
    CloseHandle(out);
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path_);
    // One bit device is a 104-byte record.
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);   // reserved word

    HANDLE in = OpenRead(path_);
    // Casting the handle to void* selects the constructor that reads the record.
    WIOBitDevice back(static_cast<void*>(in));
    CloseHandle(in);
    EXPECT_EQ(back.MACID(), 2);
    EXPECT_EQ(back.NID(), 5);
    EXPECT_EQ(back.MID(), 9);
    EXPECT_EQ(back.GetMessagePos(), 3);
    EXPECT_EQ(back.GetBitPos(), 6);
    EXPECT_EQ(back.BitMessageLen, 12);
    EXPECT_EQ(back.Own, nullptr);
    EXPECT_STREQ(back.ObDesc, "WIOBITDEVICE");
}

TEST_F(DisplayFiles, ExportLines)
{
    std::string path = dir_.file("export.txt");
    ExpFile.open(path.c_str(), std::ios::out | std::ios::trunc);
    ASSERT_TRUE(ExpFile.is_open());
    WLED2 round(nullptr, 0, 0, 10, 10, "r");
    round.Export();
    ExpFile << "--\n";
    WBTN0001 button(nullptr, 0, 0, 10, 10, "b", nullptr, 1, 2);
    button.BtnState = 1;
    button.Export();
    ExpFile << "--\n";
    WIOBinDisp display(nullptr, 0, 0, 10, 10, "BINARY DISPLAY", 3, 100);
    display.Export();
    ExpFile.close();
    std::string text = testsupport::ReadFileText(path);
    std::string roundPart = text.substr(0, text.find("--"));
    // rfind with start 0 matches only at position 0, so the round LED's export must begin with
    // OffColor:.
    EXPECT_EQ(roundPart.rfind("OffColor:", 0), 0u) << roundPart;   // no header
    // Skips "--" and its newline, three characters.
    std::string buttonPart = text.substr(text.find("--") + 3);
    buttonPart = buttonPart.substr(0, buttonPart.find("--"));
    EXPECT_NE(buttonPart.find("Square LED"), std::string::npos);
    EXPECT_NE(buttonPart.find("BTNState:1"), std::string::npos);
    EXPECT_NE(buttonPart.find("***end***"), std::string::npos);
    EXPECT_NE(text.find("BinDispText:20.0"), std::string::npos);
    EXPECT_NE(text.find("Bin Display"), std::string::npos);
}

TEST_F(DisplayFiles, StoredValuesOutOfRangeAreReset)
{
    auto* display = new WIOBinDisp(nullptr, 10, 10, 80, 20, "BINARY DISPLAY", 3, 100);
    display->ApplySetup(AnalogSetup{DTFloat, 0, 100, 0, 1000, 1});
    ::array.push_back(display);
    ASSERT_EQ(SaveProfile(path_.c_str(), nullptr), 1);
    ClearAll();

    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path_);
    std::vector<Rec> records = testsupport::ProfileRecords(bytes);
    auto record = std::find_if(records.begin(), records.end(),
                               [](const Rec& r) { return r.type == int32_t(TypeId::WIOBinDisp); });
    ASSERT_NE(record, records.end());
    size_t at = record->at;
    // Offsets are counted from the record's start: byte 278 holds the decimal places, bytes 88..91
    // the layer, and bytes 384..387 the formatter pointer.
    bytes[at + 278] = 40;                       // decimal places
    int32_t layer = 70000;
    std::memcpy(&bytes[at + 88], &layer, 4);    // layer
    uint32_t junk = 0xDEADBEEF;
    std::memcpy(&bytes[at + 384], &junk, 4);    // formatter pointer
    ASSERT_TRUE(testsupport::WriteFileBytes(path_, bytes));

    ASSERT_EQ(LoadProfile(path_.c_str(), nullptr), 1);
    auto* d = Find<WIOBinDisp>();
    ASSERT_NE(d, nullptr);
    // The out-of-range layer 70000 loads as -1, and 40 places load as 0 with format "%4.0f". The
    // stored pointer is not used; a new float formatter is built instead.
    EXPECT_EQ(d->Layer, -1);
    auto* f = dynamic_cast<WIOBfloat1*>(d->Formatter);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(d->DecimalPlaces, 0);
    EXPECT_STREQ(f->Format, "%4.0f");
    EXPECT_EQ(f->Decimals, 0);
}

TEST_F(DisplayFiles, RecordOfTheWrongSizeEndsTheLoad)
{
    WLED1 led(nullptr, 0, 0, 10, 10, "SQUARE LED");
    HANDLE out = OpenWrite(path_);
    // A 296-byte record, four bytes short of the LED's 300, makes the loader report a size
    // mismatch and end the process with exit code 3. EXPECT_EXIT watches for this in a child
    // process.
    led.ObSize = 296;   // a record four bytes short
    led.WriteImage(out);
    CloseHandle(out);
    EXPECT_EXIT(
        {
            HANDLE in = OpenRead(path_);
            WLED1 back(static_cast<void*>(in), nullptr);
        },
        testing::ExitedWithCode(3), "BOX\\[Error\\] Size mismatch in load .* WLED1");
}
