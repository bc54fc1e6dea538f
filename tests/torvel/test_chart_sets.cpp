// The chart's data sets beside what the chart itself draws with: the integer
// sets made, filled round their rings and saved; the images every kind
// saves; the y max label, text extents, the line by index and the labels of
// the clock time now; one set made without a count.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "testsupport.h"
#include "torveldv.h"

namespace {

using testsupport::Dib;

// The Dib starts all white (an untouched one counts White at every pixel), so Red ink from the
// code under test can be counted apart from the background.
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);

// At reads a value of type T at a byte offset of a saved image; memcpy lets it read fields at
// offsets such as 90, which an aligned pointer cast could not reach.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// TextAt reads a fixed-width character field: strnlen stops at the first zero or after width
// bytes, so a field filled to its full width still yields at most width characters, e.g. "-1234"
// from a 10-byte field.
std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width)
{
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(p, strnlen(p, width));
}

// SavedImage writes the set's image to a new file and reads the bytes back. An empty vector comes
// back when the file cannot be opened, and the callers' size assertions then fail on it.
template <class Set>
std::vector<uint8_t> SavedImage(const Set& set, const std::string& path)
{
    HANDLE file = testsupport::OpenWrite(path);
    if (file == INVALID_HANDLE_VALUE) return {};
    // The set is taken by const reference, but SaveImage is called through a non-const one.
    const_cast<Set&>(set).SaveImage(file, 0);
    CloseHandle(file);
    return testsupport::ReadFileBytes(path);
}

// Both integer kinds alike: make, put, look at the buffer.
struct ShortKind {
    using Set = CHDataShort;
    // Make narrows max and min to int16_t, so this kind only keeps limits within the int16 range;
    // the numbers the tests use, such as -32000, fit both kinds.
    static Set* Make(int capacity, int max, int min)
    {
        return new Set(1.0f, 1.0f, capacity, int16_t(max), int16_t(min), 1.0f, 1.0f, "CHData Short");
    }
    // Put passes 0 as the first argument, as IntKind::Put does, so both kinds write through the
    // same call shape.
    static void Put(Set& set, int value) { set.PutShort(0, int16_t(value)); }
};
struct IntKind {
    using Set = CHDataInt;
    static Set* Make(int capacity, int max, int min)
    {
        return new Set(1.0f, 1.0f, capacity, max, min, 1.0f, 1.0f, "CHData Int");
    }
    static void Put(Set& set, int value) { set.PutInt(0, value); }
};

template <class Kind>
class IntegerSetTest : public ::testing::Test {};
using Kinds = ::testing::Types<ShortKind, IntKind>;
// Each TYPED_TEST below runs once for ShortKind and once for IntKind with the same numbers.
TYPED_TEST_SUITE(IntegerSetTest, Kinds);

}  // namespace

// Put advances Position first and then writes at the new position, so a fresh ring of 4 stores its
// first value at index 1, not 0.
TYPED_TEST(IntegerSetTest, RingMovesOnBeforeItWrites)
{
    std::unique_ptr<typename TypeParam::Set> set(TypeParam::Make(4, 300, -20));
    ASSERT_NE(set->Buffer, nullptr);
    EXPECT_EQ(set->Position, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set->Buffer[i], 0) << "a new ring is empty";

    // The steps trace the wrap: 11 goes to 1, 12 to 2, 13 to 3, 14 wraps to 0, and 15 lands on 1
    // over 11.
    struct Step {
        int value, position;
    } steps[] = {{11, 1}, {12, 2}, {13, 3}, {14, 0}, {15, 1}};
    for (const Step& s : steps) {
        TypeParam::Put(*set, s.value);
        EXPECT_EQ(set->Position, s.position) << s.value;
        EXPECT_EQ(set->Buffer[s.position], s.value);
    }
    // After five values in four slots the buffer reads 14, 15, 12, 13: only the first value, 11,
    // is lost.
    EXPECT_EQ(set->Buffer[0], 14);
    EXPECT_EQ(set->Buffer[1], 15) << "the oldest entry is overwritten";
    EXPECT_EQ(set->Buffer[2], 12);
    EXPECT_EQ(set->Buffer[3], 13);

    // With a capacity of 1 the position wraps back to 0 on every put, so each value replaces the
    // one before.
    std::unique_ptr<typename TypeParam::Set> one(TypeParam::Make(1, 1, 0));
    TypeParam::Put(*one, 7);
    TypeParam::Put(*one, 8);
    EXPECT_EQ(one->Position, 0);
    EXPECT_EQ(one->Buffer[0], 8) << "a ring of one entry keeps the newest value";

    // A capacity of 0 leaves Buffer null; Put must then leave Position at 0 and write nothing.
    std::unique_ptr<typename TypeParam::Set> none(TypeParam::Make(0, 1, 0));
    EXPECT_EQ(none->Buffer, nullptr);
    TypeParam::Put(*none, 9);
    EXPECT_EQ(none->Position, 0) << "a set without entries takes no value";
}

TYPED_TEST(IntegerSetTest, SavedImageReadsBackWithoutABuffer)
{
    using Set = typename TypeParam::Set;
    testsupport::TempDir dir;
    // Both limits are negative and fit int16, so the two kinds store the same numbers, and their
    // text forms show the sign in the label fields.
    std::unique_ptr<Set> set(TypeParam::Make(50, -1234, -32000));
    TypeParam::Put(*set, 5);
    // BuildLink runs before the save; with nothing connected, the link field at offset 60 reads as
    // all ones.
    set->BuildLink();
    std::vector<uint8_t> image = SavedImage(*set, dir.file("set.rec"));
    // The image is exactly Set::Size bytes; the fixed fields checked are a zero word at 0, the
    // size at 4, the type at 12, the link at 60, the position at 68 and the capacity at 72.
    ASSERT_EQ(image.size(), size_t(Set::Size));
    EXPECT_EQ(At<uint32_t>(image, 0), 0u);
    EXPECT_EQ(At<int32_t>(image, 4), Set::Size);
    EXPECT_EQ(At<int32_t>(image, 12), Set::Type);
    EXPECT_EQ(At<uint32_t>(image, 60), 0xFFFFFFFFu) << "no connected object";
    EXPECT_EQ(At<int32_t>(image, 68), 1) << "position";
    EXPECT_EQ(At<int32_t>(image, 72), 50) << "capacity";
    // When Set::Type is 18, the limits are two int16 at 88 and 90 and the text starts at 92;
    // otherwise they are two int32 at 88 and 92 and the text starts at 96.
    const size_t maxAt = 88, minAt = Set::Type == 18 ? 90 : 92, textAt = Set::Type == 18 ? 92 : 96;
    if (Set::Type == 18) {
        EXPECT_EQ(At<int16_t>(image, maxAt), -1234);
        EXPECT_EQ(At<int16_t>(image, minAt), -32000);
    } else {
        EXPECT_EQ(At<int32_t>(image, maxAt), -1234);
        EXPECT_EQ(At<int32_t>(image, minAt), -32000);
    }
    // The max text field is 10 bytes wide, and the min text follows it directly.
    EXPECT_EQ(TextAt(image, textAt, 10), "-1234");
    EXPECT_EQ(TextAt(image, textAt + 10, 10), "-32000");

    HANDLE file = testsupport::OpenRead(dir.file("set.rec"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A set built from a file handle takes the capacity, limits and texts from the image but gets
    // no buffer, so Buffer is null even though Capacity is 50.
    Set loaded(file);
    CloseHandle(file);
    EXPECT_EQ(loaded.Buffer, nullptr);
    EXPECT_EQ(loaded.Capacity, 50);
    EXPECT_EQ(loaded.Max, set->Max);
    EXPECT_EQ(loaded.Min, set->Min);
    EXPECT_STREQ(loaded.MaxText, "-1234");
    // As with the capacity-0 set, Put on a set without a buffer must leave Position where it was.
    int before = loaded.Position;
    TypeParam::Put(loaded, 3);
    EXPECT_EQ(loaded.Position, before) << "a loaded set has no ring to write";
}

TYPED_TEST(IntegerSetTest, MaxTextMeasuredInTheDCsFont)
{
    // The max "-1234" is wider than the min "7", so a width above min.cx shows which text was
    // measured.
    std::unique_ptr<typename TypeParam::Set> set(TypeParam::Make(4, -1234, 7));
    Dib dib(60, 20);
    // A negative LOGFONT height asks for a character height of 24 pixels. The expected extents are
    // measured with this same font selected, since GetMaxTextSize uses whatever font the DC holds.
    LOGFONTA spec = testsupport::LogFont(-24, FW_NORMAL, false, "Arial");
    HFONT font = CreateFontIndirectA(&spec);
    HGDIOBJ old = SelectObject(dib.dc(), font);
    SIZE expected = {}, min = {};
    GetTextExtentPoint32A(dib.dc(), "-1234", 5, &expected);
    GetTextExtentPoint32A(dib.dc(), "7", 1, &min);
    SIZE size = set->GetMaxTextSize(dib.dc());
    // The old font goes back into the DC before the new one is deleted, because a GDI object
    // should not be deleted while it is still selected.
    SelectObject(dib.dc(), old);
    DeleteObject(font);
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
    EXPECT_GT(size.cx, min.cx) << "the max text, not the min text";
}

TEST(ChartSetTest, EveryKindSavesItsWholeImage)
{
    testsupport::TempDir dir;
    // The arguments are capacity 20, max 75.5, min -5.25, then 600 and 10, which the image stores
    // as floats at 100 and 104.
    CHDataFloat set(1.0f, 1.0f, 20, 75.5f, -5.25f, 600.0f, 10.0f, "CHData Float");
    set.PutSample({1.0f, 2.0f});
    set.PenColor = RGB(1, 2, 3);
    std::vector<uint8_t> image = SavedImage(set, dir.file("float.rec"));
    ASSERT_EQ(image.size(), size_t(CHDataFloat::Size));
    EXPECT_EQ(At<int32_t>(image, 12), CHDataFloat::Type);
    EXPECT_EQ(TextAt(image, 16, 20), "CHData Float");
    // One PutSample moves the position to 1 in a ring of 20.
    EXPECT_EQ(At<int32_t>(image, 68), 1);
    EXPECT_EQ(At<int32_t>(image, 72), 20);
    EXPECT_EQ(At<uint32_t>(image, 76), RGB(1, 2, 3));
    // The pen width 2 is not set here, so the image carries the value the set already held.
    EXPECT_EQ(At<uint8_t>(image, 80), 2) << "pen width";
    EXPECT_EQ(At<float>(image, 92), 75.5f);
    EXPECT_EQ(At<float>(image, 96), -5.25f);
    EXPECT_EQ(At<float>(image, 100), 600.0f);
    EXPECT_EQ(At<float>(image, 104), 10.0f);
    // The y range is max minus min: 75.5 - (-5.25) = 80.75.
    EXPECT_EQ(At<float>(image, 108), 80.75f) << "y range";
    // The limit texts are written with two decimals, so 75.5 becomes "75.50".
    EXPECT_EQ(TextAt(image, 124, 10), "75.50");
    EXPECT_EQ(TextAt(image, 134, 10), "-5.25");

    HANDLE file = testsupport::OpenWrite(dir.file("same.rec"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // NSaveToFile must write byte for byte the same image as SaveImage, so the whole vectors are
    // compared.
    set.NSaveToFile(file, 0);
    CloseHandle(file);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("same.rec")), image) << "the image a profile save writes";
}

TEST(ChartSetTest, YMaxTextLeftAlignedAndCentred)
{
    CHDataFloat set(1.0f, 1.0f, 10, 123.0f, 4.0f, 100, 0, "CHData Float");
    // The box spans x 10 to 190 and y 8 to 48, so its vertical middle is row 28 and its horizontal
    // middle is column 100.
    const RECT box = {10, 8, 190, 48};
    struct Case {
        // A pointer to the const draw member lets one loop run both DrawYMaxText and DrawYMinText
        // on the same box and colour.
        void (CHDataFloat::*draw)(HDC, RECT, COLORREF) const;
        bool left;
    } cases[] = {{&CHDataFloat::DrawYMaxText, true}, {&CHDataFloat::DrawYMinText, false}};
    for (const Case& c : cases) {
        Dib dib(200, 56);
        // The fresh Dib must hold no Red, so every Red pixel counted afterwards comes from the
        // draw call.
        ASSERT_EQ(dib.count(Red), 0);
        (set.*c.draw)(dib.dc(), box, Red);
        Dib::Extent ink = dib.extent(Red);
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.left, box.left);
        EXPECT_LT(ink.right, box.right);
        if (c.left) {
            // The max text starts within 3 pixels of the left edge and ends before column 100; the
            // min text, in the other branch, must end within 4 pixels of the right edge.
            EXPECT_LE(ink.left, box.left + 3) << "starts at the left edge";
            EXPECT_LT(ink.right, (box.left + box.right) / 2);
        } else {
            EXPECT_GE(ink.right, box.right - 4) << "ends at the right edge";
        }
        int middle = (ink.top + ink.bottom) / 2;
        // The middle of the ink must lie within 4 rows of row 28 for both texts.
        EXPECT_NEAR(middle, (box.top + box.bottom) / 2, 4) << "vertically centred";
    }
}

TEST(ChartSetTest, LineByIndexSpacesSamplesEvenly)
{
    // Plot 100 x 100 from (0, 0), x max 100: sample i of four at x = 25 (i + 1).
    CHDataFloat set(1.0f, 1.0f, 10, 100.0f, 0.0f, 100.0f, 0.0f, "CHData Float");
    // Rows are 100 minus the value, so 10 is drawn at row 90 and 60 at row 40.
    const float values[] = {10, 60, 10, 60};
    for (int i = 0; i < 4; ++i) set.PutSample({float(i), values[i]});
    const RECT plot = {0, 0, 100, 100};
    auto draw = [&](bool byIndex) {
        auto dib = std::make_unique<Dib>(120, 110);
        // The line is drawn with whatever pen the DC holds, so a Red pen is selected and then
        // restored and deleted after each draw.
        HPEN pen = CreatePen(PS_SOLID, 1, Red);
        HGDIOBJ old = SelectObject(dib->dc(), pen);
        if (byIndex) set.PlotByIndex(dib->dc(), plot, 10, 0, 0);
        else set.PlotXY(dib->dc(), plot, 10, 0, 0);
        SelectObject(dib->dc(), old);
        DeleteObject(pen);
        return dib;
    };
    auto byTime = draw(false);
    // Plotted by time, each sample sits at its own x of 0 to 3 with XScale 1, so no ink reaches
    // column 5.
    EXPECT_LT(byTime->extent(Red).right, 5) << "by time the four samples lie at x 0 to 3";

    auto byIndex = draw(true);
    EXPECT_EQ(set.XScale, 1.0f);
    EXPECT_EQ(set.YScale, 1.0f);
    // Plotted by index, the samples sit at x 25, 50, 75 and 100, with a level run from x 0 to the
    // first one.
    EXPECT_EQ(byIndex->pixel(0, 90), Red) << "the line starts at the left edge, level with the first sample";
    EXPECT_EQ(byIndex->pixel(25, 90), Red);
    EXPECT_EQ(byIndex->pixel(50, 40), Red);
    EXPECT_EQ(byIndex->pixel(75, 90), Red);
    int right = byIndex->extent(Red).right;
    // LineTo leaves out the end point of the line, so the last sample's column 100 may show as 99.
    EXPECT_TRUE(right == 99 || right == 100) << right << ": the last sample lies at x max";

    CHDataFloat empty(1.0f, 1.0f, 10, 100.0f, 0.0f, 100.0f, 0.0f, "CHData Float");
    auto none = std::make_unique<Dib>(120, 110);
    // With no samples, PlotByIndex must draw nothing, so every pixel stays White.
    empty.PlotByIndex(none->dc(), plot, 10, 0, 0);
    EXPECT_EQ(none->count(White), none->width() * none->height()) << "no samples, no line";
}

TEST(ChartSetTest, NowLabelsAreTheClockTimeNow)
{
    struct Case {
        float xMin, divisor, offset;   // seconds after now of the x min text
    } cases[] = {{240.0f, 2.0f, 120.0f}, {-50.0f, 4.0f, 0.0f}, {30.0f, 0.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xMin);
        CHDataFloat set(1.0f, 1.0f, 10, 50, 0, 1000.0f, c.xMin, "CHData Float");
        // Before SetNowLabels, the x max label is the number itself with two decimals.
        ASSERT_STREQ(set.XMaxText, "1000.00") << "not yet a clock time";
        char xMax[2][10], xMin[2][10];
        // The clock is read before and after the call; if a second ends between the two readings,
        // either of the two strings is accepted.
        uint32_t before = uint32_t(std::time(nullptr));
        set.SetNowLabels(c.divisor);
        uint32_t after = uint32_t(std::time(nullptr));
        // ClockText's last argument is the offset in seconds: 0 for the max label, the case's
        // offset for the min label.
        ClockText(xMax[0], 10, before, 0);
        ClockText(xMax[1], 10, after, 0);
        ClockText(xMin[0], 10, before, c.offset);
        ClockText(xMin[1], 10, after, c.offset);
        EXPECT_TRUE(!std::strcmp(set.XMaxText, xMax[0]) || !std::strcmp(set.XMaxText, xMax[1])) << set.XMaxText;
        EXPECT_TRUE(!std::strcmp(set.XMinText, xMin[0]) || !std::strcmp(set.XMinText, xMin[1])) << set.XMinText;
        EXPECT_EQ(set.XMin, c.xMin < 0 ? 0.0f : c.xMin);
    }
}

TEST(ChartSetTest, OneSetMadeWithoutACount)
{
    // A new TorvelDv starts with 8 sets in use.
    std::unique_ptr<TorvelDv> chart(new TorvelDv(nullptr, 0, 0, 200, 200, "TorvelDv"));
    ASSERT_EQ(chart->SetsInUse, 8);
    chart->Capacity = 77;
    // The sample moves set 0's position to 1, so a position of 0 afterwards shows that Sets[0] was
    // replaced rather than kept.
    chart->Set(0)->PutSample({1.0f, 1.0f});
    // GenFloatData with no count makes a single set of the chart's Capacity (77 here) and leaves
    // the other seven slots null.
    chart->GenFloatData();
    EXPECT_EQ(chart->SetsInUse, 1);
    ASSERT_NE(chart->Sets[0], nullptr);
    EXPECT_EQ(chart->Sets[0]->Position, 0) << "a new set";
    EXPECT_EQ(chart->Sets[0]->Capacity, 77);
    EXPECT_STREQ(chart->Sets[0]->ObDesc, "CHData Float");
    for (int i = 1; i < 8; ++i) EXPECT_EQ(chart->Sets[i], nullptr) << i;
}
