// The records of the system objects: what a save writes at each offset,
// what a load of a record from any conforming writer gives back, and the
// checks a load makes (layers, pointers, host command ids, lamp registration).
#include "sysfixture.h"

#include "apotext.h"
#include "mimic.h"
#include "rqthread.h"
#include "sysbindisp.h"
#include "sysbtn2.h"
#include "sysgraphic.h"
#include "sysled.h"

using namespace systest;
using testsupport::Bytes;
using testsupport::RecordHead;

namespace {

// Checks the system object records: the byte layout a save writes, a save and load round trip,
// loads of hand-built records carrying stale or out-of-range values, the host-dependent command
// ids of buttons, and the copy constructors. The Records helper filters the profile's record heads
// by type, and the tests read fields at fixed offsets from a record's start with U32, I32 and I16.
// ZNEnvironment is set before every save or load, because button command ids depend on it.
// Hand-built records are joined into one buffer and passed to LoadBytes, and the loaded objects
// are then read from the array in buffer order.
class SystemRecords : public SystemTest {};

// The saved records of one type.
std::vector<RecordHead> Records(const std::vector<uint8_t>& bytes, int32_t type)
{
    // Walks every record head the profile holds and keeps those of the given type, in the order
    // ProfileRecords gives. An absent type gives an empty vector.
    std::vector<RecordHead> found;
    for (const RecordHead& r : testsupport::ProfileRecords(bytes))
        if (r.type == type) found.push_back(r);
    return found;
}

}  // namespace

TEST_F(SystemRecords, SavedFieldsLieAtTheirOffsets)
{
    ZNEnvironment = 1;
    auto* lamp = new WSYSLED1(nullptr, 10, 20, 60, 30, "Comm In", 0);
    lamp->OnColor = 0x00FF00;
    lamp->OffColor = 0x000080;
    lamp->LedState = 1;
    lamp->Layer = 3;
    auto* button = new WSYSBTN1(nullptr, 100, 20, 60, 30, "Start Poll", WSYSBTN1::StartPoll);
    auto* rect = new WSYSBKRect(nullptr, 5, 6, 70, 80, "BackGround");
    rect->RectColor = 0x123456;
    auto* line = new WSYSLine(nullptr, 100, 100, 60, 30, "Line");
    line->SetLineWidth(4);
    line->LineColor = 0x0000FF;
    line->LineLayer = 2;
    auto* box = new WSysBinDisp(nullptr, 30, 40, 50, 20, "Box", 0);
    box->BoxColor = 0xABCDEF;
    auto* protect = new WSYSBTN3(nullptr, 1, 2, 60, 30, "Layer (PW)");
    protect->ProtectedLayer = 4;
    for (APPOBJ* o : std::vector<APPOBJ*>{lamp, button, rect, line, box, protect}) ::array.push_back(o);

    // Save returns the profile bytes, which are then searched record by record.
    std::vector<uint8_t> bytes = Save();

    auto lamps = Records(bytes, 0x2000044);
    ASSERT_EQ(lamps.size(), 1u);
    size_t at = lamps[0].at;
    EXPECT_EQ(lamps[0].size, 248);
    // Offsets count from the record's start. The lamp's box is written as left, top, right and
    // bottom, so origin 10,20 with size 60 by 30 gives 10, 20, 70 and 50.
    EXPECT_EQ(U32(bytes, at + 0), 0u) << "reserved word written as 0";
    EXPECT_EQ(U32(bytes, at + 212), 0x000080u);
    EXPECT_EQ(U32(bytes, at + 216), 0x00FF00u);
    EXPECT_EQ(I32(bytes, at + 220), 10);
    EXPECT_EQ(I32(bytes, at + 224), 20);
    EXPECT_EQ(I32(bytes, at + 228), 70);
    EXPECT_EQ(I32(bytes, at + 232), 50);
    // The state byte sits at 236 and the index at 244. This lamp was made with index 0.
    EXPECT_EQ(bytes[at + 236], 1);
    EXPECT_EQ(I32(bytes, at + 244), 0);
    // The canvas layer sits at 88 in each record, as the line and box checks also read.
    EXPECT_EQ(I32(bytes, at + 88), 3);
    // The lamp's connector follows it, owned by it.
    auto conns = Records(bytes, 21);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].ownerId, lamps[0].id);
    EXPECT_EQ(conns[0].ownerType, 0x2000044u);

    auto buttons = Records(bytes, 0x2000045);
    ASSERT_EQ(buttons.size(), 1u);
    at = buttons[0].at;
    EXPECT_EQ(buttons[0].size, 288);
    EXPECT_EQ(I32(bytes, at + 276), 32773) << "the runtime's Poll Start";
    EXPECT_EQ(I32(bytes, at + 280), 2);
    EXPECT_EQ(I32(bytes, at + 244), -1) << "a button is a plain lamp";

    auto rects = Records(bytes, 0x2000048);
    ASSERT_EQ(rects.size(), 1u);
    at = rects[0].at;
    EXPECT_EQ(rects[0].size, 236);
    EXPECT_EQ(U32(bytes, at + 212), 0x123456u);
    EXPECT_EQ(I32(bytes, at + 216), 5);
    // The rectangle's left is 5 at 216, and its bottom is 6 plus 80, which is 86, at 228. The word
    // at 232 is -1.
    EXPECT_EQ(I32(bytes, at + 228), 86);
    EXPECT_EQ(I32(bytes, at + 232), -1);

    auto lines = Records(bytes, 0x2000066);
    ASSERT_EQ(lines.size(), 1u);
    at = lines[0].at;
    EXPECT_EQ(lines[0].size, 240);
    EXPECT_EQ(U32(bytes, at + 212), 0x0000FFu);
    // Width is a 16-bit field. Then come the ends, 100,100 and 160,130 from the 60 by 30 size, and
    // LineLayer 2 at 236.
    EXPECT_EQ(I16(bytes, at + 216), 4);
    EXPECT_EQ(I32(bytes, at + 220), 100);
    EXPECT_EQ(I32(bytes, at + 224), 100);
    EXPECT_EQ(I32(bytes, at + 228), 160);
    EXPECT_EQ(I32(bytes, at + 232), 130);
    EXPECT_EQ(I32(bytes, at + 236), 2);
    EXPECT_EQ(I32(bytes, at + 88), -1) << "the line's canvas layer stays -1";

    auto boxes = Records(bytes, 0x200004F);
    ASSERT_EQ(boxes.size(), 1u);
    at = boxes[0].at;
    EXPECT_EQ(boxes[0].size, 292);
    EXPECT_EQ(U32(bytes, at + 220), 0xABCDEFu);
    EXPECT_EQ(I32(bytes, at + 260), 30);
    // The box's left 30 is at 260, and its bottom, 40 plus 20, which is 60, is at 272.
    EXPECT_EQ(I32(bytes, at + 272), 60);
    EXPECT_EQ(I32(bytes, at + 88), 0) << "a new box lies on layer 0";
    EXPECT_TRUE(Records(bytes, 22).empty()) << "the box writes no connector";

    auto protects = Records(bytes, 0x2000062);
    ASSERT_EQ(protects.size(), 1u);
    at = protects[0].at;
    EXPECT_EQ(protects[0].size, 292);
    // ProtectedLayer is stored at 280, followed by 0 and -1.
    EXPECT_EQ(I32(bytes, at + 280), 4);
    EXPECT_EQ(I32(bytes, at + 284), 0);
    EXPECT_EQ(I32(bytes, at + 288), -1);
}

TEST_F(SystemRecords, RoundTripKeepsEveryObject)
{
    ZNEnvironment = 1;
    auto* lamp = new WSYSLED1(nullptr, 10, 20, 60, 30, "Lamp", 7);
    lamp->OnColor = 0x0000FF;
    char caption[] = "Pump";
    // AddText attaches a caption text, which TextCount counts after the reload.
    lamp->AddText(caption, nullptr, 0, 0);
    auto* button = new WSYSBTN1(nullptr, 100, 20, 60, 30, "Set Layer", WSYSBTN1::SetLayer);
    button->ButtonTarget = 3;
    auto* line = new WSYSLine(nullptr, 100, 100, 60, 30, "Line");
    line->SetLineWidth(6);
    auto* box = new WSysBinDisp(nullptr, 30, 40, 50, 20, "Box", 0);
    for (APPOBJ* o : std::vector<APPOBJ*>{lamp, button, line, box}) ::array.push_back(o);

    // Writes the array and reads it back into it, so the objects return in the same order.
    SaveAndLoad();

    ASSERT_EQ(::array.size(), 4u);
    auto* l = dynamic_cast<WSYSLED1*>(::array[0]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->OnColor, 0x0000FFu);
    EXPECT_EQ(l->LedIndex, 7);
    EXPECT_EQ(l->TextCount(), 1);
    EXPECT_NE(l->LedConn, nullptr) << "the lamp claims its saved connector";
    if (l->LedConn) {
        EXPECT_EQ(l->LedConn->Owner, l);
    }
    auto* b = dynamic_cast<WSYSBTN1*>(::array[1]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ButtonTarget, 3);
    EXPECT_EQ(b->LedConn, nullptr) << "a loaded button has no connector";
    auto* ln = dynamic_cast<WSYSLine*>(::array[2]);
    ASSERT_NE(ln, nullptr);
    EXPECT_EQ(ln->LineWidth, 6);
    // Both selection margins come back as 11 for this width-6 line.
    EXPECT_EQ(ln->SelMarginX, 11);
    EXPECT_EQ(ln->SelMarginY, 11);
    auto* bx = dynamic_cast<WSysBinDisp*>(::array[3]);
    ASSERT_NE(bx, nullptr);
    EXPECT_EQ(bx->DataConn, nullptr) << "no connector was saved";
    ASSERT_NE(bx->Formatter, nullptr) << "a loaded box draws through a formatter of its own";
    EXPECT_EQ(bx->Formatter, bx->OwnFormatter());
    EXPECT_EQ(bx->Formatter->DataKind, 2);
    // The load leaves PersArray empty.
    EXPECT_TRUE(PersArray.empty());
}

TEST_F(SystemRecords, LoadsConformingRecordsWithStaleValues)
{
    // A profile written by another conforming writer, under the editing host:
    // pointer fields hold whatever the writer had, layers may be out of range.
    auto lampRecord = [&](int32_t index, int layer) {
        Bytes r = testsupport::RecordHeader(248, 0x2000044, "Comm");
        CanvasPart(r, 10, 10, 60, 30, layer);
        r.u32(0xC0C0C0).u32(0x00FF00).i32(10).i32(10).i32(70).i32(40).u8(0).zeros(3).u32(0xDEADBEEF).i32(index);
        return r.get();
    };
    Bytes button = testsupport::RecordHeader(288, 0x2000045, "Start Poll", 2);
    CanvasPart(button, 100, 10, 60, 30, -1);
    button.u32(0xC0C0C0).u32(0xC0C0C0).i32(100).i32(10).i32(160).i32(40).u8(1).zeros(3).u32(0xDEADBEEF).i32(-1);
    // Pressed is saved as 1, both attachment slots hold a stale value, and the command id is host
    // 0's Start Poll, 32795. Loading under host 1 must clear Pressed and the attachments and
    // derive 32773.
    button.u8(1).zeros(3).u32(0xDEADBEEF).u32(0xDEADBEEF).zeros(16).i32(32795).i32(2).u32(0);
    Bytes password = testsupport::RecordHeader(292, 0x2000061, "Password", 3);
    // Layer 70000 lies outside the accepted range.
    CanvasPart(password, 200, 10, 60, 30, 70000);
    password.u32(0xC0C0C0).u32(0xC0C0C0).i32(200).i32(10).i32(260).i32(40).u8(0).zeros(3).u32(0xDEADBEEF).i32(-1);
    password.u8(0).zeros(3).zeros(16).u32(0).i32(-1).u32(0);
    password.text("ABCDEFGHIJ", 10).zeros(2);   // ten characters, no NUL
    Bytes box = testsupport::RecordHeader(292, 0x200004F, "Box", 4);
    CanvasPart(box, 30, 60, 50, 20, 0);
    // The box record carries 7 in its reserved word at 216 and stale words in its pointer slots.
    // The load must zero the reserved word and drop the pointers.
    box.u32(0).u16(7).zeros(2).u32(0x00FFFF).u32(0).u16(uint16_t(-12)).u16(0).u16(0).u16(400).u8(0).u8(0);
    box.text("Arial", 20).zeros(2).i32(30).i32(60).i32(80).i32(80).u16(0).zeros(2).u32(0xDEADBEEF).u16(0);
    box.zeros(2).u32(0xDEADBEEF);

    std::vector<uint8_t> file;
    // The records are joined in this order, so the array indexes read below follow it.
    for (const std::vector<uint8_t>& r : {lampRecord(1, 5), button.get(), password.get(), box.get(), lampRecord(5, 1)})
        file.insert(file.end(), r.begin(), r.end());
    // The sizes are checked against the declared lengths, so a builder mistake fails here rather
    // than skewing the load.
    ASSERT_EQ(button.size(), 288u);
    ASSERT_EQ(password.size(), 292u);
    ASSERT_EQ(box.size(), 292u);

    ZNEnvironment = 1;
    LoadBytes(file);
    ASSERT_EQ(::array.size(), 5u);

    auto* comm = dynamic_cast<WSYSLED1*>(::array[0]);
    ASSERT_NE(comm, nullptr);
    // The stale word in the slot must not be taken as the lamp's connector.
    EXPECT_NE(comm->LedConn, reinterpret_cast<MimicIOConn*>(0xDEADBEEF));
    EXPECT_EQ(comm->TextChain, nullptr);
    auto* start = dynamic_cast<WSYSBTN1*>(::array[1]);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->ButtonTarget, 32773) << "re-derived for the runtime";
    EXPECT_EQ(start->Pressed, 0);
    EXPECT_EQ(start->AttachedA, nullptr);
    EXPECT_EQ(start->AttachedB, nullptr);
    EXPECT_EQ(start->LedConn, nullptr);
    auto* pw = dynamic_cast<WSYSBTN2*>(::array[2]);
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(pw->Layer, -1) << "layer 70000 loads as -1";
    EXPECT_EQ(pw->Password[9], '\0') << "the field is terminated";
    auto* bx = dynamic_cast<WSysBinDisp*>(::array[3]);
    ASSERT_NE(bx, nullptr);
    EXPECT_EQ(bx->Reserved216, 0);
    EXPECT_EQ(bx->DataConn, nullptr);
    EXPECT_EQ(bx->Formatter, bx->OwnFormatter());
    EXPECT_EQ(bx->CaptureTool, nullptr);

    // Index 1 became "Comm Out"; the lamp of index 5 is a plain one.
    auto* plain = dynamic_cast<WSYSLED1*>(::array[4]);
    ASSERT_NE(plain, nullptr);
    HWND window = testsupport::MakeTestWindow("lamps");
    CommOutLedSet(window, 1);
    // Comm In is also set. The index-5 lamp stays 0 under both signals, and comm drops to 0 only
    // when Comm Out is cleared.
    CommInLedSet(window, 1);
    EXPECT_EQ(comm->LedState, 1);
    EXPECT_EQ(plain->LedState, 0);
    CommOutLedSet(window, 0);
    EXPECT_EQ(comm->LedState, 0);
    DestroyWindow(window);
}

TEST_F(SystemRecords, ButtonsTakeTheCommandIdsOfTheirHost)
{
    struct Case {
        uint16_t savedUnder, loadedUnder;
        int kind;
        int32_t expected;
    };
    // Each kind takes the id of the host it is loaded under, not the one it was saved under. Host
    // 7 gets host 1's ids, so Start Poll gives 32773, and Set Layer keeps -1.
    const Case cases[] = {
        {0, 1, WSYSBTN1::SetComm, 32772},   {0, 1, WSYSBTN1::StartPoll, 32773},
        {0, 1, WSYSBTN1::StopPoll, 32774},  {1, 0, WSYSBTN1::SetComm, 32788},
        {1, 0, WSYSBTN1::StartPoll, 32795}, {1, 0, WSYSBTN1::StopPoll, 32796},
        {1, 7, WSYSBTN1::StartPoll, 32773}, {0, 1, WSYSBTN1::SetLayer, -1},
    };
    for (const Case& c : cases) {
        ClearAll();
        ZNEnvironment = c.savedUnder;
        ::array.push_back(new WSYSBTN1(nullptr, 0, 0, 60, 30, "b", c.kind));
        ZNEnvironment = c.loadedUnder;
        SaveAndLoad();
        ASSERT_EQ(::array.size(), 1u);
        EXPECT_EQ(static_cast<WSYSBTN1*>(::array[0])->ButtonTarget, c.expected)
            << "kind " << c.kind << " saved under " << c.savedUnder << ", loaded under " << c.loadedUnder;
    }
}

TEST_F(SystemRecords, CopiesOwnTheirTextsAndConnectors)
{
    ZNEnvironment = 1;
    auto* source = new WSYSBTN1(nullptr, 10, 10, 60, 30, "Help", WSYSBTN1::Help);
    char caption[] = "Help";
    source->AddText(caption, nullptr, 0, 0);
    // Copying from a pointer builds the copy's own text chain and connector instead of sharing the
    // source's.
    auto* copy = new WSYSBTN1(source);
    EXPECT_STREQ(copy->ObDesc, "SYS BTN1");
    EXPECT_EQ(copy->ButtonKind, WSYSBTN1::Help);
    EXPECT_EQ(copy->TextCount(), 1);
    EXPECT_NE(copy->TextChain, source->TextChain);
    EXPECT_NE(copy->LedConn, source->LedConn);
    EXPECT_EQ(copy->LedIndex, -1);
    delete source;   // the copy's texts stay
    APOText* text = dynamic_cast<APOText*>(copy->TextChain);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->Text, "Help");

    WSYSLED1 lamp(nullptr, 0, 0, 10, 10, "Comm In", 0);
    WSYSLED1 copied(&lamp);
    EXPECT_EQ(copied.LedIndex, -1) << "a copy never becomes a communication lamp";

    WSysBinDisp box(nullptr, 0, 0, 10, 10, "Box", 0);
    {
        // A copied box builds a formatter whose DataOwner is the copy. Destroying the copy at the
        // end of the scope leaves the source's formatter with the source.
        WSysBinDisp other(box);
        EXPECT_NE(other.Formatter, box.Formatter);
        EXPECT_NE(other.DataConn, box.DataConn);
        EXPECT_EQ(other.Formatter->DataOwner, &other);
    }
    EXPECT_EQ(box.Formatter->DataOwner, &box) << "the source keeps its own formatter";
    delete copy;
}
