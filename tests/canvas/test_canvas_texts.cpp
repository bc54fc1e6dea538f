// Attached texts and their chains: chain operations, numbering and owning,
// the save / load / claim round trip of an object with several texts, hostile
// text records, and drawing checked by pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "appref.h"
#include "canvas_fixtures.h"
#include "fileio.h"

using canvastest::ClearLists;
using canvastest::LoadTestProfile;
using canvastest::Screen;
using canvastest::TestBox;
using testsupport::Bytes;
using testsupport::Dib;
using testsupport::OpenRead;
using testsupport::OpenWrite;
using testsupport::RecordHeader;
using testsupport::TempDir;

namespace {

const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);

// Counts its own destruction, to show what Detach deletes.
class CountedText : public APOText {
public:
    // One counter is shared by all instances and reset to 0 before the Detach checks.
    static int destroyed;
    CountedText(const char* text) : APOText(text, 0, 0) {}
    // The override keyword requires the base destructor to be virtual, so a deletion through a
    // chain pointer also reaches this count.
    ~CountedText() override { ++destroyed; }
};
int CountedText::destroyed = 0;

// Walks TextChain through Next until null, so a chain with a loop would never end.
std::vector<APOLink*> Chain(const APPBase& owner)
{
    std::vector<APOLink*> v;
    for (APOLink* t = owner.TextChain; t; t = t->Next) v.push_back(t);
    return v;
}

// Every font and drawing field depends on variant, so mixed-up texts differ field by field.
// Variant 3, for example, gives FontHeight -13, weight 700, italic 1 and Courier New.
APOText* MakeText(const char* text, int dx, int dy, int variant)
{
    auto* t = new APOText(text, dx, dy);
    t->FontHeight = int16_t(-10 - variant);
    t->CharWidth = int16_t(variant);
    t->FontOrientation = int16_t(variant * 10);
    t->FontWeight = int16_t(400 + 100 * variant);
    t->FontItalic = uint8_t(variant & 1);
    t->FontCharSet = uint8_t(variant);
    CopyText(t->FontFace, variant ? "Courier New" : "Arial");
    t->PlaceMode = uint8_t(variant & 1);
    t->DrawFlags = 0x20 + unsigned(variant);
    t->TextColor = RGB(10 * variant, 20, 30);
    t->Reserved188 = 0xA0u + unsigned(variant);
    return t;
}

// The header fields are checked against the fixed APOText values, while the rest is compared with
// the original text.
void ExpectSameText(const APOText& got, const APOText& want)
{
    EXPECT_EQ(got.ObC, 1);
    EXPECT_EQ(got.ObSize, 192);
    EXPECT_STREQ(got.ObDesc, "APOText");
    EXPECT_EQ(got.OffsetX, want.OffsetX);
    EXPECT_EQ(got.OffsetY, want.OffsetY);
    EXPECT_EQ(got.PlaceMode, want.PlaceMode);
    EXPECT_STREQ(got.Text, want.Text);
    EXPECT_EQ(got.TextLen, want.TextLen);
    EXPECT_EQ(got.FontHeight, want.FontHeight);
    EXPECT_EQ(got.CharWidth, want.CharWidth);
    EXPECT_EQ(got.FontOrientation, want.FontOrientation);
    EXPECT_EQ(got.FontWeight, want.FontWeight);
    EXPECT_EQ(got.FontItalic, want.FontItalic);
    EXPECT_EQ(got.FontCharSet, want.FontCharSet);
    EXPECT_STREQ(got.FontFace, want.FontFace);
    EXPECT_EQ(got.DrawFlags, want.DrawFlags);
    EXPECT_EQ(got.TextColor, want.TextColor);
    EXPECT_EQ(got.Reserved188, want.Reserved188);
}

// The global lists are cleared when the scope ends, so loaded objects do not reach the next test.
struct ListsGuard {
    ~ListsGuard() { ClearLists(); }
};

}  // namespace

// These pin the defaults of the three-argument constructor: DrawFlags 0x25, FontHeight -11,
// CharWidth 8, weight 400 and Arial.
TEST(CanvasTexts, ConstructorsAndCopies)
{
    APOText t("Flow", 3, -4);
    EXPECT_EQ(t.ObSize, 192);
    EXPECT_EQ(t.ObC, 1);
    EXPECT_STREQ(t.ObDesc, "APOText");
    EXPECT_EQ(t.OffsetX, 3);
    EXPECT_EQ(t.OffsetY, -4);
    EXPECT_EQ(t.PlaceMode, 0);
    EXPECT_STREQ(t.Text, "Flow");
    EXPECT_EQ(t.TextLen, 4);
    EXPECT_EQ(t.DrawFlags, 0x25u);
    EXPECT_EQ(t.FontHeight, -11);
    EXPECT_EQ(t.CharWidth, 8);
    EXPECT_EQ(t.FontOrientation, 0);
    EXPECT_EQ(t.FontWeight, 400);
    EXPECT_EQ(t.FontItalic, 0);
    EXPECT_EQ(t.FontCharSet, 0);
    EXPECT_STREQ(t.FontFace, "Arial");
    EXPECT_EQ(t.Next, nullptr);

    // With the application font.
    APOText app(1, 2, nullptr, "App", nullptr);
    EXPECT_EQ(app.FontHeight, AppLogFont.lfHeight);
    EXPECT_EQ(app.FontWeight, AppLogFont.lfWeight);
    EXPECT_STREQ(app.FontFace, AppLogFont.lfFaceName);

    // Texts longer than the field are cut, always terminated.
    APOText longText("A caption that is far longer than thirty-nine characters", 0, 0);
    EXPECT_EQ(longText.TextLen, 39);
    EXPECT_EQ(std::strlen(longText.Text), 39u);
    char update[] = "Another text well beyond the forty characters of the field";
    longText.UpdateText(update);
    EXPECT_EQ(longText.TextLen, 39);
    LOGFONTA font = AppLogFont;
    std::memset(font.lfFaceName, 'F', sizeof font.lfFaceName);
    longText.SetFontProperties(font);
    EXPECT_EQ(std::strlen(longText.FontFace), 31u);

    // The copying constructor: a fresh header, the text's own fields.
    APOText* source = MakeText("Level", 5, 6, 3);
    source->ObId = 9;
    source->OwnerId = 4;
    source->Next = reinterpret_cast<APOLink*>(0x40);
    // The const-pointer copy takes every text field and Next, so it points into the source's
    // chain, but ObId and OwnerId start at 0.
    APOText copy(static_cast<const APOText*>(source));
    ExpectSameText(copy, *source);
    EXPECT_EQ(copy.Next, source->Next) << "shares the rest of the chain";
    EXPECT_EQ(copy.ObId, 0u);
    EXPECT_EQ(copy.OwnerId, 0u);
    // copy.Next is a fake pointer that is only compared, so deleting the source leaves nothing
    // dangling that gets used.
    delete source;

    // A centred text copies offsets, text and its two colours only.
    APOCText c1("Centre", 1, 2);
    EXPECT_EQ(c1.ObSize, 200);
    EXPECT_EQ(c1.ObC, 31);
    EXPECT_STREQ(c1.ObDesc, "APOCText");
    c1.CTextColor = 0x112233;
    c1.CBkColor = 0x445566;
    c1.DrawFlags = 0x99;
    APOCText c2(static_cast<const APOCText*>(&c1));
    EXPECT_STREQ(c2.Text, "Centre");
    EXPECT_EQ(c2.OffsetY, 2);
    EXPECT_EQ(c2.CTextColor, 0x112233u);
    EXPECT_EQ(c2.CBkColor, 0x445566u);
    // The 0x99 set on c1 is not copied: the copy's DrawFlags read 0.
    EXPECT_EQ(c2.DrawFlags, 0u);
    EXPECT_EQ(c2.ObSize, 200);
}

TEST(CanvasTexts, AttachDetachAndForwarding)
{
    APPBase owner(nullptr, 0, 0, 10, 10, "owner");
    auto* a = new CountedText("a");
    auto* b = new CountedText("b");
    auto* c = new CountedText("c");
    a->Attach(&owner);
    EXPECT_EQ(owner.TextChain, a);
    b->Attach(&owner);
    c->Attach(&owner);
    EXPECT_EQ(Chain(owner), (std::vector<APOLink*>{a, b, c}));
    // Attaching a text that is already in the chain adds nothing. A second link would close a
    // loop.
    a->Attach(&owner);   // already there: no loop
    EXPECT_EQ(Chain(owner), (std::vector<APOLink*>{a, b, c}));
    // TextAt counts from zero, and an index equal to the count gives null.
    EXPECT_EQ(owner.TextCount(), 3);
    EXPECT_EQ(owner.TextAt(2), c);
    EXPECT_EQ(owner.TextAt(3), nullptr);

    // Forwarding reaches the first text only.
    owner.SetTextJustify(0x1, 1);
    EXPECT_EQ(a->DrawFlags, 0x1u);
    EXPECT_EQ(a->PlaceMode, 1);
    EXPECT_EQ(b->DrawFlags, 0x25u);
    LOGFONTA font = AppLogFont;
    font.lfHeight = -20;
    owner.SetFontType(font);
    EXPECT_EQ(a->FontHeight, -20);
    EXPECT_EQ(b->FontHeight, -11);
    char text[] = "renamed";
    owner.UpdateText(text, nullptr);
    EXPECT_STREQ(a->Text, "renamed");

    // Detach of a stranger changes and deletes nothing.
    CountedText::destroyed = 0;
    // The stranger lives on the stack, so Detach must neither unlink nor delete it.
    CountedText stranger("x");
    stranger.Detach(&owner);
    EXPECT_EQ(CountedText::destroyed, 0);
    EXPECT_EQ(owner.TextCount(), 3);
    // Detaching a member unlinks and deletes it. Deletions count 1 for b, then 2 for a, then 3
    // once FreeTexts removes c.
    b->Detach(&owner);   // the middle one
    EXPECT_EQ(CountedText::destroyed, 1);
    EXPECT_EQ(Chain(owner), (std::vector<APOLink*>{a, c}));
    a->Detach(&owner);   // the head
    EXPECT_EQ(Chain(owner), (std::vector<APOLink*>{c}));
    owner.FreeTexts();
    EXPECT_EQ(CountedText::destroyed, 3);
    EXPECT_EQ(owner.TextChain, nullptr);

    // AddText appends a text in the application font at the offset.
    char added[] = "added";
    // AddText appends, so the second text sits at index 1 with offset 6.
    owner.AddText(added, nullptr, 4, 5);
    owner.AddText(added, nullptr, 6, 7);
    ASSERT_EQ(owner.TextCount(), 2);
    auto* second = static_cast<APOText*>(owner.TextAt(1));
    EXPECT_EQ(second->OffsetX, 6);
    EXPECT_EQ(second->FontHeight, AppLogFont.lfHeight);
    owner.FreeTexts();

    // The colour of centred texts goes to the last element only.
    APPBase holder(nullptr, 0, 0, 10, 10, "holder");
    auto* first = new APOCText("one", 0, 0);
    auto* last = new APOCText("two", 0, 0);
    first->Attach(&holder);
    last->Attach(&holder);
    // Colour calls made on the first text set only the last one in the holder's chain.
    first->SetATextColor(nullptr, 0x123456);
    first->SetATextBkColor(nullptr, 0x654321);
    EXPECT_EQ(first->CTextColor, 0u);
    EXPECT_EQ(first->CBkColor, 0u);
    EXPECT_EQ(last->CTextColor, 0x123456u);
    EXPECT_EQ(last->CBkColor, 0x654321u);
    holder.FreeTexts();
}

TEST(CanvasTexts, NumberingAndOwning)
{
    TestBox owner(nullptr, 0, 0, 10, 10);
    for (int i = 0; i < 3; ++i) MakeText("t", 0, 0, i)->Attach(&owner);
    // The global counter is saved here and restored at the end, so the numbering of other tests is
    // untouched.
    unsigned saved = NextObId;
    NextObId = 0;
    // BuildId numbers the owner and then each text in chain order from NextObId: owner 0, texts 1
    // to 3, with NextObId left at 4.
    owner.BuildId();
    EXPECT_EQ(owner.ObId, 0u);
    EXPECT_EQ(owner.TextAt(0)->ObId, 1u);
    EXPECT_EQ(owner.TextAt(1)->ObId, 2u);
    EXPECT_EQ(owner.TextAt(2)->ObId, 3u);
    EXPECT_EQ(NextObId, 4u);
    // Each text takes the owner's id and type. PriorId stays 0.
    owner.BuildLink();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner.TextAt(i)->OwnerId, 0u);
        EXPECT_EQ(owner.TextAt(i)->OwnerType, unsigned(TestBox::Type));
        EXPECT_EQ(owner.TextAt(i)->PriorId, 0u);
    }
    // A chain element hands itself to the next one as its predecessor.
    owner.TextAt(0)->BuildLink();
    EXPECT_EQ(owner.TextAt(1)->PriorId, 1u);
    EXPECT_EQ(owner.TextAt(1)->PriorType, 1u);
    EXPECT_EQ(owner.TextAt(2)->PriorId, 0u);

    // SetMemberId makes this object the owner of another's texts.
    TestBox other(nullptr, 0, 0, 1, 1);
    other.ObId = 42;
    // The texts of the owner passed in get other's id 42 as their OwnerId.
    other.SetMemberId(static_cast<APPBase*>(&owner));
    EXPECT_EQ(owner.TextAt(2)->OwnerId, 42u);
    NextObId = saved;
    owner.FreeTexts();
}

TEST(CanvasTexts, SaveLoadAndClaimSeveralTexts)
{
    // The guard is declared first, so the lists are cleared only after the test's other locals are
    // gone.
    ListsGuard guard;
    TempDir dir;
    std::string path = dir.file("texts.prf");

    // Two owners: the first with three texts, the second with one.
    TestBox first(nullptr, 10, 20, 30, 40, "First");
    first.AddLabel("Pump");
    first.Layer = 2;
    first.SetLock();
    first.Color = RGB(1, 2, 3);
    first.SetHighLiteRect(3, 4);
    TestBox second(nullptr, 50, 60, 70, 80, "Second");
    std::vector<APOText*> texts = {MakeText("Alpha", 1, 2, 0), MakeText("Beta", 3, 4, 1),
                                   MakeText("Gamma", 5, 6, 2)};
    for (APOText* t : texts) t->Attach(&first);
    APOText* lone = MakeText("Delta", 7, 8, 3);
    lone->Attach(&second);

    // Ids follow BuildId's order: first 0, its texts 1 to 3, second 4 and Delta 5.
    NextObId = 0;
    first.BuildId();
    second.BuildId();
    first.BuildLink();
    second.BuildLink();
    HANDLE out = OpenWrite(path);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    // Each owner writes its texts before its own record. That makes four 192-byte text records and
    // two 220-byte box records, 1208 bytes in all.
    first.NSaveToFile(out, 0);
    second.NSaveToFile(out, 0);
    CloseHandle(out);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), size_t(4 * 192 + 2 * 220));

    // Texts precede their owner and carry its id and type as owner.
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    auto u32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    // The type word sits at byte 12 of each record, and the Text field starts 100 bytes in. The
    // box record follows the three texts at 3*192.
    EXPECT_EQ(u32(12), 1u);
    EXPECT_EQ(u32(192 + 100), 0x61746542u) << "\"Beta\" second";
    EXPECT_EQ(u32(3 * 192 + 12), uint32_t(TestBox::Type));
    EXPECT_EQ(u32(40), uint32_t(TestBox::Type)) << "OwnerType";
    EXPECT_EQ(u32(44), first.ObId) << "OwnerId";

    HANDLE in = OpenRead(path);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    // Loaded texts wait in PersArray until their owner loads and claims them, while the owners
    // land in ::array.
    LoadTestProfile(in);
    CloseHandle(in);

    EXPECT_TRUE(PersArray.empty()) << "every text was claimed";
    ASSERT_EQ(::array.size(), 2u);
    auto* a = static_cast<TestBox*>(::array[0]);
    auto* b = static_cast<TestBox*>(::array[1]);
    EXPECT_EQ(a->X, 10);
    EXPECT_EQ(a->Y, 20);
    EXPECT_EQ(a->Width, 30);
    EXPECT_EQ(a->Height, 40);
    EXPECT_EQ(a->Layer, 2);
    EXPECT_STREQ(a->Label, "Pump");
    EXPECT_STREQ(a->ObDesc, "First");
    EXPECT_TRUE(a->IsLocked());
    EXPECT_EQ(a->Color, RGB(1, 2, 3));
    EXPECT_EQ(a->SelMarginX, 3);
    EXPECT_EQ(a->SelMarginY, 4);
    // The window and capture link are not taken from the file and come back null.
    EXPECT_EQ(a->HWnd, nullptr);
    EXPECT_EQ(a->CaptureTool, nullptr);
    ASSERT_EQ(a->TextCount(), 3) << "every text, not only the first";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectSameText(*static_cast<APOText*>(a->TextAt(i)), *texts[i]);
    }
    ASSERT_EQ(b->TextCount(), 1);
    ExpectSameText(*static_cast<APOText*>(b->TextAt(0)), *lone);
    EXPECT_EQ(b->TextAt(0)->Next, nullptr);

    // A second load of the same file claims the same again (nothing vanishes at reload).
    ClearLists();
    in = OpenRead(path);
    // A second load into the cleared lists must give the same counts.
    LoadTestProfile(in);
    CloseHandle(in);
    ASSERT_EQ(::array.size(), 2u);
    EXPECT_EQ(::array[0]->TextCount(), 3);
    EXPECT_EQ(::array[1]->TextCount(), 1);

    // The original owners still hold their heap texts, which are freed here.
    first.FreeTexts();
    second.FreeTexts();
}

TEST(CanvasTexts, ClaimTakesOnlyOwnTextsInFileOrder)
{
    ListsGuard guard;
    TestBox owner(nullptr, 0, 0, 10, 10);
    owner.ObId = 5;
    // Queues a heap text with the given owner fields in PersArray, as the loader leaves it.
    auto pending = [](const char* text, unsigned ownerId, int ownerType) {
        auto* t = new APOText(text, 0, 0);
        t->OwnerId = ownerId;
        t->OwnerType = unsigned(ownerType);
        PersArray.push_back(t);
    };
    pending("mine 1", 5, TestBox::Type);
    pending("other id", 6, TestBox::Type);
    pending("other type", 5, 0x2000001);
    // A null entry must be skipped, not dereferenced.
    PersArray.push_back(nullptr);
    pending("mine 2", 5, TestBox::Type);
    auto* foreign = new Persist;   // a record of another class with the text's type id
    foreign->ObC = 1;
    foreign->OwnerId = 5;
    foreign->OwnerType = TestBox::Type;
    PersArray.push_back(foreign);

    // Claiming takes, in array order, the entries that are texts with a matching owner id and
    // type. "mine 1" and "mine 2" move to the chain, the other four entries keep their order, and
    // a second call finds nothing.
    EXPECT_EQ(owner.ClaimTexts(), 2);
    ASSERT_EQ(owner.TextCount(), 2);
    EXPECT_STREQ(static_cast<APOText*>(owner.TextAt(0))->Text, "mine 1");
    EXPECT_STREQ(static_cast<APOText*>(owner.TextAt(1))->Text, "mine 2");
    ASSERT_EQ(PersArray.size(), 4u);
    EXPECT_STREQ(static_cast<APOText*>(PersArray[0])->Text, "other id");
    EXPECT_EQ(owner.ClaimTexts(), 0);
    owner.FreeTexts();
}

TEST(CanvasTexts, TextRecordGoldenBytesAndHostileRecords)
{
    TempDir dir;
    APOText t("Hi", 3, 4);
    t.ObId = 7;
    t.OwnerId = 2;
    t.OwnerType = 0x2000001;
    t.TextColor = 0x0000FF;
    std::string path = dir.file("one.prf");
    HANDLE out = OpenWrite(path);
    t.NSaveToFile(out, 0);
    CloseHandle(out);
    // The golden record lists the header and then each body field: flags 0x25, length 2, "Hi"
    // padded to 40 bytes, font -11/8/0/400, Arial padded to 32 bytes and TextColor 0xFF, 192 bytes
    // in all.
    Bytes want = RecordHeader(192, 1, "APOText", 7, 0x2000001, 2);
    want.u32(0).zeros(3).u8(0);                       // Next, reserved, IsSelected
    want.i32(3).i32(4).zeros(16).u32(0x25).i32(2).u32(0).text("Hi", 40);
    want.u16(uint16_t(-11)).u16(8).u16(0).u16(400).u8(0).u8(0).text("Arial", 32);
    want.u8(0).zeros(1).u32(0xFF).u32(0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), want.get());

    // A record with unterminated texts, a length past the field and a format
    // that would let DrawText write into the text.
    Bytes bad;
    // The type and size are valid, so the load goes ahead. Text and FontFace have no terminator,
    // the length is 100000, the Next field holds a nonzero word, and the flags include
    // DT_MODIFYSTRING, which lets DrawText change the string.
    bad.u32(0xDEADBEEF).i32(192).u16(1).zeros(2).i32(1).text("APOText", 20);
    bad.zeros(20).u32(0x12345678).zeros(3).u8(1);
    bad.i32(0).i32(0).zeros(16).u32(DT_MODIFYSTRING | DT_END_ELLIPSIS | DT_SINGLELINE).i32(100000).u32(0);
    for (int i = 0; i < 40; ++i) bad.u8('W');
    bad.u16(uint16_t(-11)).u16(8).u16(0).u16(400).u8(0).u8(0);
    for (int i = 0; i < 32; ++i) bad.u8('Q');
    bad.u8(0).zeros(1).u32(0).u32(0);
    // The builder must produce exactly one record.
    ASSERT_EQ(bad.size(), 192u);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("bad.prf"), bad.get()));
    HANDLE in = OpenRead(dir.file("bad.prf"));
    APOText loaded(static_cast<void*>(in));
    CloseHandle(in);
    // Next is not taken from the file.
    EXPECT_EQ(loaded.Next, nullptr);
    // Terminators are forced and the length is clamped, giving 39 and 31.
    EXPECT_EQ(std::strlen(loaded.Text), 39u);
    EXPECT_EQ(loaded.TextLen, 39);
    EXPECT_EQ(std::strlen(loaded.FontFace), 31u);
    // Drawn into a box far too small: the text and what follows it stay intact.
    TestBox owner(nullptr, 0, 0, 12, 12);
    Dib dib(40, 40);
    loaded.Do(&owner, dib.dc());
    // After drawing, the text is still 39 'W' characters and the font fields that follow keep
    // their values.
    EXPECT_EQ(std::string(loaded.Text), std::string(39, 'W'));
    EXPECT_EQ(loaded.FontHeight, -11);
    EXPECT_EQ(loaded.CharWidth, 8);
    SIZE size = loaded.GetSize(nullptr);
    EXPECT_GT(size.cx, 0);
}

// The death test runs in a child process: a header with another type makes the loading constructor
// report an error and exit with code 3.
TEST(CanvasTextsDeathTest, RecordOfAnotherTypeEndsTheProcess)
{
    TempDir dir;
    Bytes rec = RecordHeader(192, 0x2000001, "WLED1");
    rec.zeros(192 - 56);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("wrong.prf"), rec.get()));
    EXPECT_EXIT(
        {
            HANDLE in = OpenRead(dir.file("wrong.prf"));
            APOText t(static_cast<void*>(in));
        },
        testing::ExitedWithCode(3), "BOX\\[Error\\] Type mismatch in load.*APOText");
}

TEST(CanvasTexts, DrawingByPixels)
{
    // The owner's box covers x 20..100 and y 10..40.
    TestBox owner(nullptr, 20, 10, 80, 30);
    Dib dib(160, 100);

    // In the owner's box: the text's own colour, nothing outside the box.
    APOText inBox("MMMM", 0, 0);
    inBox.TextColor = Red;
    inBox.FontHeight = -16;
    inBox.Do(&owner, dib.dc());
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            if (dib.pixel(x, y) == White) continue;
            // The inside region reaches y=56 because, on a device context, the text rectangle's
            // bottom is one font height below the box: 10+30+16.
            bool in = x >= 20 && x < 100 && y >= 10 && y < 56;
            (in ? inside : outside)++;
        }
    EXPECT_GT(dib.count(Red), 5);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(inBox.TextRect.left, 20);
    EXPECT_EQ(inBox.TextRect.bottom, 10 + 30 + 16) << "on a device context one font height lower";
    EXPECT_EQ(dib.pixel(20, 10), White) << "transparent background";

    // Free placement: offsets from the owner and the per-character width.
    APOText free("ABCDE", 5, 40);
    free.PlaceMode = 1;
    free.CharWidth = 0;
    owner.DrawX = 0;
    RECT r = free.TextRectFor(&owner, false);
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 48);
    EXPECT_EQ(r.bottom - r.top, 22);
    owner.DrawX = 10;
    owner.DrawY = 3;
    r = free.TextRectFor(&owner, false);
    EXPECT_EQ(r.left, 35);
    EXPECT_EQ(r.top, 53);
    EXPECT_EQ(r.right, 35 + 48 + 10);
    EXPECT_EQ(r.bottom, 53 + 22 + 3);

    // A centred text on its opaque background.
    dib.fill(White);
    owner.DrawX = owner.DrawY = 0;
    APOCText centred("Hi", 0, 0);
    centred.CTextColor = RGB(255, 255, 0);
    centred.CBkColor = RGB(0, 0, 128);
    centred.Do(&owner, dib.dc());
    EXPECT_GT(dib.count(RGB(0, 0, 128)), 20);
    EXPECT_GT(dib.count(RGB(255, 255, 0)), 5);
    // The background is painted only behind the text, so the pixel just inside the box corner
    // stays white.
    EXPECT_EQ(dib.pixel(21, 11), White) << "the background only behind the text";
    EXPECT_EQ(dib.pixel(10, 5), White);
}

TEST(CanvasTexts, DrawingOnTheWindowAndTextHitTest)
{
    Screen screen;
    TestBox owner(screen.hwnd(), 20, 10, 80, 30);
    char caption[] = "WWWW";
    owner.AddText(caption, screen.hwnd(), 0, 0);
    auto* text = static_cast<APOText*>(owner.TextChain);
    ASSERT_NE(text, nullptr);
    text->TextColor = Red;
    // The window is settled first, so only this drawing shows.
    screen.Settle();
    owner.DoLink(&owner, screen.hwnd());
    const Dib& dib = screen.Grab();
    EXPECT_GT(dib.count(Red), 10);
    // On a window the bottom is the box's own bottom, 40, unlike on a device context.
    EXPECT_EQ(text->TextRect.bottom, 40) << "on the window: the owner's box";

    // Hit test of a text: its box from the owner's corner, size from its font.
    text->OffsetX = 5;
    text->OffsetY = 6;
    SIZE size = text->GetSize(screen.hwnd());
    ASSERT_GT(size.cx, 0);
    // The text's area runs from the owner's corner plus the offset, (25,16), to (25+cx,16+cy)
    // inclusive. One pixel past it misses in mode 0, mode 1 keeps an existing selection, and mode
    // 3 returns 0.
    struct Case { int x, y, mode; bool was; int result; };
    const Case cases[] = {
        {25, 16, 0, false, 1},
        {25 + size.cx, 16 + size.cy, 0, false, 1},
        {26 + size.cx, 16, 0, true, 0},
        {26 + size.cx, 16, 1, true, 1},
        {25, 16, 1, false, 1},
        {25, 16, 3, false, 0},
    };
    for (const Case& c : cases) {
        text->IsSelected = c.was;
        EXPECT_EQ(text->Selected(screen.hwnd(), c.x, c.y, c.mode, 0, 0, &owner), c.result)
            << c.x << "," << c.y << " mode " << c.mode;
    }
    // A locked owner makes the text miss and clears its selection.
    owner.SetLock();
    text->IsSelected = 1;
    EXPECT_EQ(text->Selected(screen.hwnd(), 25, 16, 0, 0, 0, &owner), 0) << "locked owner";
    EXPECT_EQ(text->IsSelected, 0);
    EXPECT_EQ(text->Select(), 1);
    EXPECT_EQ(text->DeSelect(nullptr, 0, 0), 0);
    owner.FreeTexts();
}

TEST(CanvasTexts, DoSaveWritesEachTextOnce)
{
    TempDir dir;
    TestBox owner(nullptr, 0, 0, 10, 10);
    owner.ObId = 3;
    MakeText("one", 0, 0, 0)->Attach(&owner);
    MakeText("two", 0, 0, 1)->Attach(&owner);
    HANDLE out = OpenWrite(dir.file("dosave.prf"));
    // DoSave links the texts to the owner and writes each text once, two records in all, and
    // returns the flag it was given.
    EXPECT_EQ(owner.DoSave(&owner, out, 7), 7);
    CloseHandle(out);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("dosave.prf")).size(), size_t(2 * 192));
    EXPECT_EQ(owner.TextAt(1)->OwnerId, 3u);
    owner.FreeTexts();
}

TEST(CanvasTexts, CentredTextRoundTripAndChainWriting)
{
    TempDir dir;
    TestBox owner(nullptr, 0, 0, 10, 10);
    auto* a = new APOCText("first", 1, 2);
    auto* b = new APOCText("second", 3, 4);
    a->Attach(&owner);
    b->Attach(&owner);
    a->SetATextColor(nullptr, 0x00FF00);
    a->SetATextBkColor(nullptr, 0x0000FF);
    HANDLE out = OpenWrite(dir.file("c.prf"));
    // Saving from the head writes the whole chain.
    a->NSaveToFile(out, 0);   // the chain, first to last
    CloseHandle(out);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("c.prf")).size(), size_t(2 * 200));

    HANDLE in = OpenRead(dir.file("c.prf"));
    // The two constructors read consecutive records from one handle. The colours set through a
    // were stored on b, so they come back on the second record.
    APOCText one(static_cast<void*>(in));
    APOCText two(static_cast<void*>(in));
    CloseHandle(in);
    EXPECT_STREQ(one.Text, "first");
    EXPECT_EQ(one.Next, nullptr);
    EXPECT_STREQ(two.Text, "second");
    EXPECT_EQ(two.OffsetX, 3);
    EXPECT_EQ(two.CTextColor, 0x00FF00u);
    EXPECT_EQ(two.CBkColor, 0x0000FFu);
    EXPECT_EQ(two.ObSize, 200);
    EXPECT_EQ(two.ObC, 31);
    owner.FreeTexts();
}
