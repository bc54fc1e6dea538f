// Value formatters: one table of conversions (data type, bytes of the item,
// byte order, scaling, the text shown), the data-type names, bounded texts,
// text values, conversion back, capture tools and the bit data point.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "displayfixture.h"

using namespace disptest;

namespace {

struct Scale {
    float low, high;
    int rawLow, rawHigh;
    int decimals;
};

struct Case {
    int code;
    std::vector<uint8_t> bytes;
    bool keepOrder;
    Scale scale;
    const char* expected;
};

// The text a value display shows for the case, made the way it draws it.
std::string Shown(const Case& c, Point& point, FakeDevice& device)
{
    std::memset(device.Bytes(), 0, 32);
    std::memcpy(device.Bytes() + 4, c.bytes.data(), c.bytes.size());
    Bind(&point, &device, 4, unsigned(c.bytes.size()), c.keepOrder);
    char text[CDvBData::TextSize] = {};
    if (c.code == DTByte || c.code == DTWord || c.code == DTInt || c.code == DTBinary1024 ||
        c.code == DTBinary65536) {
        WIOBint f(7, &point);
        f.Kind = c.code;
        f.Read();
        std::snprintf(text, sizeof text, "%d", int(*f.Value));
        EXPECT_EQ(f.GetFormattedResult(text, sizeof text), 0);
    } else {
        WIOBfloat1 f(10.0f, &point);
        f.SetDecimals(c.scale.decimals);
        f.SetParms(c.scale.low, c.scale.high, c.scale.rawLow, c.scale.rawHigh, c.code,
                   uint8_t(c.scale.decimals));
        *f.Value = 0;
        EXPECT_EQ(f.GetFormattedResult(text, sizeof text), 0);
    }
    return text;
}

const Scale None = {0, 0, 0, 0, 0};
const Scale Pct1 = {0, 100, 0, 1000, 1};

}  // namespace

class Formatters : public DisplayTest {};

TEST_F(Formatters, TableOfConversions)
{
    const Case cases[] = {
        // 16-bit values: swapped unless the byte-order flag is set.
        {DTWord, {0x01, 0x2C}, false, None, "300"},
        {DTInt, {0x01, 0x2C}, false, None, "300"},
        {DTWord, {0x01, 0x2C}, true, None, "11265"},
        {DTInt, {0x01, 0x2C}, true, None, "11265"},
        {DTWord, {0xFF, 0xFE}, false, None, "65534"},
        {DTInt, {0xFF, 0xFE}, false, None, "-2"},
        {DTByte, {0xFF, 0xFE}, false, None, "-2"},
        {DTBinary1024, {0xFF, 0xFE}, false, None, "-2"},
        {DTBinary65536, {0xFF, 0xFE}, false, None, "-2"},
        // Widest integers.
        {DTWord, {0xFF, 0xFF}, false, None, "65535"},
        {DTInt, {0x80, 0x00}, false, None, "-32768"},
        // Linear scale; the raw low is not subtracted.
        {DTFloat, {0x01, 0xF4}, false, Pct1, "50.0"},
        {DTFloat, {0x02, 0x58}, false, {0, 100, 100, 1100, 1}, "60.0"},
        {DTFloat, {0x01, 0xF4}, false, {0, 0, 0, 1000, 1}, ""},
        {DTFloat, {0x00, 0x01}, false, {0, 100, 0, 0, 2}, "100.00"},
        {DTFloat, {0x80, 0x00}, false, Pct1, "-3276.8"},
        {DTFloat, {0x01, 0xF4}, false, {0, 100, 7, 7, 1}, ""},
        // Voltage inputs.
        {DTFloat1to5V, {0x02, 0x00}, false, {0, 100, 0, 0, 1}, "37.5"},
        {DTFloat1to5V, {0x04, 0x00}, false, {0, 100, 0, 0, 1}, "100.0"},
        {DTFloat0to5V, {0x02, 0x00}, false, {0, 100, 0, 0, 1}, "50.0"},
        // Three-byte count as the upper bytes of a float; IEEE floats as stored.
        {DTHSCountFloat, {0x00, 0xC0, 0x3F}, false, {0, 0, 0, 0, 1}, " 1.5"},
        {DTIEEEFloat, {0x00, 0x00, 0xA0, 0xC0}, false, {0, 0, 0, 0, 1}, ""},
        {DTIEEEFloat, {0x00, 0x00, 0x00, 0x00}, false, {0, 0, 0, 0, 1}, " 0.0"},
        {DTIEEEFloat, {0xF9, 0x02, 0x15, 0x4F}, false, {0, 0, 0, 0, 1}, ""},
        {DTIEEEFloat, {0x00, 0x00, 0xC8, 0x41}, false, {0, 0, 0, 10, 1}, " 2.5"},
        // Fixed point.
        {DTIntFixedPoint, {0x04, 0xD2}, false, {0, 0, 0, 0, 2}, "12.34"},
        // Codes without a conversion show nothing.
        {DTDouble, {0x01, 0x02}, false, Pct1, ""},
        {DTStructure, {0x01, 0x02}, false, Pct1, ""},
    };
    FakeDevice device;
    Point point;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " expected \"" << c.expected << "\"");
        EXPECT_EQ(Shown(c, point, device), c.expected);
    }
    point.CDvTOwner = nullptr;
}

TEST_F(Formatters, WidestValuesKeepWithinTheText)
{
    FakeDevice device;
    Point point;
    // The largest single-precision value, with fifteen decimals, positive and
    // negative: 55 and 56 characters, well beyond the old ten.
    for (uint8_t sign : {uint8_t(0x7F), uint8_t(0xFF)}) {
        Case c = {DTHSCountFloat, {0xFF, 0x7F, sign}, false, {0, 0, 0, 0, 15}, nullptr};
        std::string text = Shown(c, point, device);
        EXPECT_LT(text.size(), size_t(CDvBData::TextSize));
        EXPECT_NE(text.find(".000000000000000"), std::string::npos) << text;
        float expected;
        uint32_t word = uint32_t(0xFF) << 8 | uint32_t(0x7F) << 16 | uint32_t(sign) << 24;
        std::memcpy(&expected, &word, 4);
        EXPECT_EQ(float(std::atof(text.c_str())), expected);
    }
    // A 990000000 with fifteen decimals prints whole.
    Case big = {DTIEEEFloat, {0x00, 0x00, 0x00, 0x00}, false, {0, 0, 0, 0, 15}, nullptr};
    float v = 9.9e8f;
    big.bytes.assign(reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
    EXPECT_EQ(Shown(big, point, device), "990000000.000000000000000");

    // A small caller's text is never overrun.
    Bind(&point, &device, 0, 2);
    device.Bytes()[0] = 0x7F;
    device.Bytes()[1] = 0xFF;
    WIOBfloat1 f(0, &point);
    f.SetDecimals(15);
    f.SetParms(0, 30000, 0, 1, DTFloat, 15);
    char small[12];
    std::memset(small, 'x', sizeof small);
    f.GetFormattedResult(small, 8);
    EXPECT_EQ(std::strlen(small), 7u);
    EXPECT_EQ(small[8], 'x');
    point.CDvTOwner = nullptr;
}

TEST_F(Formatters, DataTypeNamesInCodeOrder)
{
    const char* names[] = {"Bit", "Byte", "Word", "Int", "LongInt", "UnsignedLong", "Float", "String",
                           "Double", "Structure", "Float,1-5V", "Float,0-5V", "Binary,0-1024",
                           "Binary,0-65536", "HS Count,Float", "IEEEFloat", "Int Fixed Point"};
    static_assert(sizeof DataTypeNames == 17 * 20, "17 fields of 20");
    for (int i = 0; i < DataTypeCount; ++i) {
        EXPECT_STREQ(DataTypeNames[i], names[i]);
        EXPECT_EQ(DataTypeOf(names[i]), i);
        for (size_t k = std::strlen(names[i]); k < 20; ++k) EXPECT_EQ(DataTypeNames[i][k], 0);
    }
    EXPECT_EQ(DataTypeOf("Quad"), -1);
}

TEST_F(Formatters, ValuesOutsideTheMapAreNotRead)
{
    FakeDevice device(8);
    Point point;
    // A word at the last byte of the map, an IEEE float that would pass its end.
    Bind(&point, &device, 7, 2);
    WIOBint i(42, &point);
    i.Kind = DTInt;
    char text[CDvBData::TextSize] = {};
    EXPECT_FALSE(i.Read());
    i.GetFormattedResult(text, sizeof text);
    EXPECT_STREQ(text, "42");   // the value held, nothing read
    EXPECT_EQ(*i.Value, 42);

    Bind(&point, &device, 5, 4);
    WIOBfloat1 f(0, &point);
    f.SetParms(0, 0, 0, 0, DTIEEEFloat, 1);
    text[0] = 0;
    f.GetFormattedResult(text, sizeof text);
    EXPECT_STREQ(text, " 0.0");   // nothing read: the word counts as 0

    Bind(&point, &device, -1, 2);
    EXPECT_FALSE(i.Read());
    point.CDvTOwner = nullptr;

    // Unbound: the integer keeps its value, the float converts a raw 0.
    WIOBint held(100, &point);
    RECT r = {0, 0, 10, 10};
    testsupport::Dib dib(10, 10);
    held.DispData(dib.dc(), &r, 0, 0, 1);
    EXPECT_EQ(*held.Value, 100);
}

TEST_F(Formatters, TextValuesStayInTheirBuffers)
{
    FakeDevice device(16);
    Point point;
    const char word[] = "HELLO WORLD";
    std::memcpy(device.Bytes() + 2, word, 11);

    Bind(&point, &device, 2, 11);
    WIOBstring wide("100", 80, &point);
    char text[CDvBData::StringTextSize];
    wide.GetFormattedResult(text, sizeof text);
    EXPECT_STREQ(text, "HELLO WORLD");

    // A buffer of 6 bytes takes five characters; a caller's text of 4 three.
    WIOBstring narrow("x", 6, &point);
    narrow.GetFormattedResult(text, sizeof text);
    EXPECT_STREQ(text, "HELLO");
    narrow.GetFormattedResult(text, 4);
    EXPECT_STREQ(text, "HEL");

    // An item longer than what is left of the map stops at the map's end.
    std::memset(device.Bytes(), 'A', 16);
    Bind(&point, &device, 10, 40);
    wide.GetFormattedResult(text, sizeof text);
    EXPECT_STREQ(text, "AAAAAA");

    // The text goes to a capture tool as a number.
    std::memcpy(device.Bytes(), "12.5", 5);
    Bind(&point, &device, 0, 5);
    NotingCaptureTool tool;
    wide.GetData(&tool, 1, 3, 9ul);
    wide.GetData(&tool, 1, 9ul);
    wide.GetData(&tool, 2, 9ul);   // only command 1 hands a value over
    ASSERT_EQ(tool.Samples.size(), 2u);
    EXPECT_EQ(tool.Samples[0].set, 3);
    EXPECT_FLOAT_EQ(tool.Samples[0].x, 9.0f);
    EXPECT_FLOAT_EQ(tool.Samples[0].y, 12.5f);
    EXPECT_FLOAT_EQ(tool.Samples[1].x, 1.0f);
    point.CDvTOwner = nullptr;

    // A copy has a buffer of its own.
    {
        WIOBstring copy(wide);
        EXPECT_NE(copy.TextBuf, wide.TextBuf);
    }
    WIOBstring* source = &narrow;
    WIOBstring ten(source);
    ten.Owner = nullptr;
    ten.GetFormattedResult(text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(Formatters, CaptureToolsGetTheValueAsShown)
{
    FakeDevice device;
    Point point;
    Bind(&point, &device, 0, 2);
    device.Bytes()[0] = 0x01;
    device.Bytes()[1] = 0xF4;   // 500
    NotingCaptureTool tool;

    WIOBfloat1 f(0, &point);
    f.SetDecimals(1);
    f.SetParms(0, 100, 0, 999, DTFloat, 1);   // 50.05005 shows 50.1
    f.GetData(&tool, 1, 2, 77ul);
    f.GetData(&tool, 1, 77ul);
    ASSERT_EQ(tool.Samples.size(), 2u);
    EXPECT_EQ(tool.Samples[0].set, 2);
    EXPECT_FLOAT_EQ(tool.Samples[0].x, 77.0f);
    EXPECT_FLOAT_EQ(tool.Samples[0].y, 50.1f);
    EXPECT_FLOAT_EQ(tool.Samples[1].y, 50.1f);

    // No scale: an empty text, and 0 for the tool.
    f.SetParms(0, 0, 0, 1000, DTFloat, 1);
    f.GetData(&tool, 1, 0, 78ul);
    EXPECT_FLOAT_EQ(tool.Samples.back().y, 0.0f);

    WIOBint i(0, &point);
    char text[CDvBData::TextSize] = {};
    i.GetFormattedResult(text, sizeof text);
    i.GetData(&tool, 1, 5, 79ul);
    EXPECT_FLOAT_EQ(tool.Samples.back().y, 500.0f);

    // No tool: nothing happens.
    i.GetData(nullptr, 1, 5, 80ul);
    f.GetData(nullptr, 1, 5, 80ul);
    point.CDvTOwner = nullptr;
}

TEST_F(Formatters, EnteredTextBackToRawBytes)
{
    Point point;
    uint8_t out[4] = {};
    WIOBint i(0, &point);
    i.InvFormat("300", out);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x2C);
    EXPECT_EQ(*i.Value, 300);
    point.ByteOrder = 1;
    i.InvFormat("-2", out);
    EXPECT_EQ(out[0], 0xFE);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(*i.Value, -2);
    point.ByteOrder = 0;

    WIOBfloat1 f(0, &point);
    f.SetParms(0, 100, 100, 1100, DTFloat, 1);
    f.InvFormat("60.0", out);
    float raw;
    std::memcpy(&raw, out, 4);
    EXPECT_FLOAT_EQ(raw, 600.0f);

    f.SetParms(0, 0, 0, 0, DTIntFixedPoint, 2);
    f.InvFormat("12.34", out);
    EXPECT_EQ(out[0], 0x04);
    EXPECT_EQ(out[1], 0xD2);

    // Huge numbers reduce to 16 bits without trouble; a zero high writes nothing.
    f.SetParms(0, 0, 0, 0, DTIntFixedPoint, 15);
    f.InvFormat("1e30", out);
    std::memset(out, 0xAA, 4);
    f.SetParms(0, 0, 0, 0, DTFloat, 1);
    f.InvFormat("5", out);
    EXPECT_EQ(out[0], 0xAA);
    i.InvFormat(nullptr, out);
    i.InvFormat("1", nullptr);
}

TEST_F(Formatters, BitDeviceTakesOnlyItsMessage)
{
    WIOBitDevice bit;
    EXPECT_STREQ(bit.ObDesc, "WIOBITDEVICE");
    EXPECT_EQ(bit.ObSize, 104);
    bit.SetMAC_ID(3);
    bit.SetNodeID(7);
    bit.SetMessageId(0x105);   // only the low byte counts
    bit.SetMessagePos(2);
    bit.SetBitPos(3);
    unsigned char msg[] = {0, 0, 0x08, 0};

    bit.ChkMessage(msg, 4, 3, 8, 5);   // another node
    EXPECT_EQ(bit.State, 0u);
    bit.ChkMessage(msg, 4, 3, 7, 5);
    EXPECT_EQ(bit.State, 1u);
    EXPECT_EQ(bit.IsOn, 1u);
    msg[2] = 0xF7;
    bit.ChkMessage(msg, 4, -1, 7, 5);   // any MAC id
    EXPECT_EQ(bit.State, 0u);
    EXPECT_EQ(bit.IsOn, 0u);

    // A message too short for the point's byte is refused.
    msg[2] = 0x08;
    bit.ChkMessage(msg, 2, 3, 7, 5);
    EXPECT_EQ(bit.State, 0u);
    bit.ChkMessage(nullptr, 4, 3, 7, 5);
    bit.SetBitPos(9);
    bit.ChkMessage(msg, 4, 3, 7, 5);
    EXPECT_EQ(bit.State, 0u);

    bit.SetBitPos(3);
    bit.ChkMessage(msg, 4, 3, 7, 5);
    WIOBitDevice* source = &bit;
    WIOBitDevice copy(source);
    EXPECT_EQ(copy.State, 1u);
    EXPECT_EQ(copy.NID(), 7);
    EXPECT_EQ(copy.MID(), 0x105);
    EXPECT_EQ(copy.GetBitPos(), 3);
}
