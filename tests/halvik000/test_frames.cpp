// Gateway frames and the controller register model as plain code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gateway_frames.h"
#include "pyx4.h"

namespace {

std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    // Reads two hex digits at a time and skips spaces, so "A0 00" gives {0xA0, 0x00}; the ++i
    // inside the loop and the loop's own step move past both digits, and a lone last digit is
    // ignored.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == ' ') continue;
        bytes.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        ++i;
    }
    return bytes;
}

std::vector<uint8_t> Bytes(const gw::Frame& f) { return std::vector<uint8_t>(f.bytes, f.bytes + f.length); }

TEST(GatewayFrames, WorkedFramesForStationOne)
{
    // The same set value goes to every kind; only the AdjustSV case expects its four bytes in the
    // frame.
    const uint8_t sv[4] = {0x13, 0x88, 0x00, 0x00};
    struct Case {
        uint8_t kind;
        const char* bytes;
    } cases[] = {
        {gw::PollPortStatus, "A0 00 00 00"},
        {gw::PollAnalogData, "D1 00 00 00 A0"},
        {gw::PollStatus, "B0 08 01 02 41 01 A0 00 00 00 1E FE"},
        {gw::PowerOff, "B0 0A 01 02 41 01 C1 02 00 00 D0 00 AF FC"},
        {gw::PowerOn, "B0 0A 01 02 41 01 C1 02 00 00 B0 00 CF FC"},
        {gw::PollDisplay, "B0 0C 01 02 41 01 B0 04 01 01 D4 12 32 00 E9 E9"},
        {gw::PollRangeType, "B0 0C 01 02 41 01 B0 04 01 01 D4 10 70 00 AB EB"},
        {gw::PollAlarms, "B0 0C 01 02 41 01 B0 04 01 01 D4 14 10 00 CB EF"},
        {gw::PollOutputs, "B0 0C 01 02 41 01 B0 04 01 01 D4 10 10 01 CB EA"},
        {gw::AdjustSV, "B0 12 01 02 41 01 B0 0A 01 01 69 10 11 00 13 88 00 00 94 67 F0 0A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(gw::ComposeFrame(c.kind, 1, sv)), Hex(c.bytes)) << gw::KindName(c.kind);
}

TEST(GatewayFrames, KindsThatSendNothing)
{
    // A kind outside those listed above gives a frame of length 0.
    EXPECT_EQ(gw::ComposeFrame(12, 1).length, 0);
    EXPECT_EQ(gw::ComposeFrame(gw::AdjustSV, 1, nullptr).length, 0);   // no set value: nothing
}

TEST(GatewayFrames, StationThreeStatusPollIsTwelveBytes)
{
    gw::Frame f = gw::ComposeFrame(gw::PollStatus, 3);
    ASSERT_EQ(f.length, 12);
    // For a status poll the station goes in byte 5, so station 3 shows there as 3.
    EXPECT_EQ(f.bytes[5], 3);
}

TEST(GatewayFrames, AddressBytesWrapModulo256)
{
    // The two requests differ only in their first field, 0 and 16, and the test expects the same
    // A1 byte for both.
    gw::RegisterRequest a = {0, 19, 0, 6, {}}, b = {16, 19, 0, 6, {}};
    EXPECT_EQ(gw::AddressA1(a), gw::AddressA1(b));
    EXPECT_EQ(gw::AddressA2(a), 0x32);
}

// Every unit frame carries a check pair that its receiver recomputes, and a
// write's inner pair covers the write command alone.
TEST(GatewayFrames, CheckPairsHoldOverRandomUnitFrames)
{
    // The fixed seed makes all 500 rounds the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        int station = int(random() % 256);
        uint8_t kind = uint8_t(1 + random() % 9);
        // PollAnalogData is skipped because its worked frame starts with D1, not B0.
        if (kind == gw::PollAnalogData) continue;
        uint8_t sv[4] = {uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
        gw::Frame f = gw::ComposeFrame(kind, station, sv);
        ASSERT_GT(f.length, 8);
        ASSERT_EQ(f.bytes[0], 0xB0);
        // Byte 1 counts the bytes after the 4-byte header: the 12-byte PollStatus frame has 08
        // there.
        ASSERT_EQ(f.bytes[1] + 4, f.length);
        const uint8_t* unit = f.bytes + 4;
        // The unit part starts at byte 4, and unit[3] gives n. For PollStatus n is 0, so byte 1 is
        // 8 and the pair sits at unit[6] and unit[7]. For AdjustSV n is 10, so byte 1 is 18.
        int n = unit[3];
        ASSERT_EQ(n + 8, int(f.bytes[1]));
        uint8_t even, odd;
        gw::CheckPair(unit, 6 + n, even, odd);
        EXPECT_EQ(unit[6 + n], even);
        EXPECT_EQ(unit[7 + n], odd);
        if (kind == gw::AdjustSV) {
            // The write command is the 8 bytes from unit[6], and its own pair follows at unit[14]
            // and unit[15].
            gw::CheckPair(unit + 6, 8, even, odd);
            EXPECT_EQ(unit[14], even);
            EXPECT_EQ(unit[15], odd);
        }
    }
}

TEST(RegisterModel, ValueFunctions)
{
    const uint8_t minusTwo[] = {0xFF, 0xFE};
    // The high byte comes first and the word is signed, so FF FE reads as -2.
    EXPECT_EQ(gw::ReadWord(minusTwo), -2);
    // These cases fix the rounding: an exact half goes down (2.5 gives 2, 0.5 gives 0), anything
    // above a half goes up, and -2.7 gives -2.
    EXPECT_EQ(gw::RoundValue(2.5), 2);
    EXPECT_EQ(gw::RoundValue(2.51), 3);
    EXPECT_EQ(gw::RoundValue(-2.7), -2);
    EXPECT_EQ(gw::RoundValue(0.5), 0);
    EXPECT_EQ(gw::RoundValue(0.500001), 1);
    const uint8_t header[] = {0xAC, 0x12, 0x32, 0x00};
    gw::ReplyHeader h = gw::ParseReplyHeader(header);
    EXPECT_EQ(h.station, 1);
    EXPECT_EQ(h.reg, 19);
    EXPECT_EQ(h.count, 6);
}

TEST(RegisterModel, ProcessValuesOnTheCreationRange)
{
    gw::PYX4 m;
    const uint8_t values[] = {0x13, 0x88, 0xFF, 0xFF};
    // The expected values fit Low -58 and 0.027 per count (a span of 270 over 10000 counts): 5000
    // counts give 77, and -1 gives -58.027.
    m.DecodeProcess(values);
    EXPECT_FLOAT_EQ(m.PV, 77.0f);
    EXPECT_EQ(m.PVScaled, 77);
    EXPECT_NEAR(m.SV, -58.027f, 0.001f);
    EXPECT_EQ(m.SVScaled, -58);
}

TEST(RegisterModel, RangeLookup)
{
    struct Case {
        uint8_t code, unit;
        const char* name;
        const char* letter;
        float low, high, scale;
    } cases[] = {
        {0x22, 0x10, "Type K TC 0-400C, 32-752F", "C", 0, 400, 10.0f},
        {0x22, 0x11, "Type K TC 0-400C, 32-752F", "F", 32, 752, 10.0f},
        {0x24, 0x10, "Type K TC 0-1200C, 32-2192F", "C", 0, 1200, 1.0f},
    };
    for (const Case& c : cases) {
        gw::PYX4 m;
        gw::RangeRecord r = {};
        const uint8_t values[] = {c.code, c.unit};
        m.DecodeRangeType(r, values);
        EXPECT_STREQ(m.Range.name, c.name);
        EXPECT_STREQ(m.Range.letter, c.letter);
        EXPECT_EQ(m.Low, c.low);
        EXPECT_EQ(m.High, c.high);
        EXPECT_EQ(m.Span, c.high - c.low);
        EXPECT_EQ(m.Scale, c.scale);
    }
    gw::PYX4 linear;
    linear.UserHigh = 100;
    gw::RangeRecord r = {0x40, 0x00, {}, {}};
    // A linear range takes its span from UserHigh; Scale is 0.1 with the default decimals and
    // becomes 10 once Decimals is 5.
    linear.LookupRange(r);
    EXPECT_EQ(linear.Linear, 1);
    EXPECT_EQ(linear.Span, 100);
    EXPECT_FLOAT_EQ(linear.Scale, 0.1f);
    linear.Decimals = 5;
    linear.LookupRange(r);
    EXPECT_EQ(linear.Scale, 10.0f);

    gw::PYX4 unknown;
    gw::RangeRecord none = {0x08, 0x10, {}, {}};
    unknown.Linear = 1;
    // An unknown code clears Linear, falls back to Low -58 and Span 270, and leaves the record's
    // name empty.
    unknown.LookupRange(none);
    EXPECT_EQ(unknown.Linear, 0);
    EXPECT_EQ(unknown.Low, -58.0f);
    EXPECT_EQ(unknown.Span, 270.0f);
    EXPECT_STREQ(none.name, "");
}

TEST(RegisterModel, AlarmsAndOutputs)
{
    struct Case {
        uint8_t byte;
        int a1, a2;
    } alarms[] = {{0x11, 1, 1}, {0x01, 1, 0}, {0x10, 0, 1}};
    for (const Case& c : alarms) {
        gw::PYX4 m;
        const uint8_t v[] = {c.byte, 0};
        // In the cases, the low nibble sets Alarm1 and the high nibble sets Alarm2.
        m.DecodeAlarms(v);
        EXPECT_EQ(m.Alarm1, c.a1);
        EXPECT_EQ(m.Alarm2, c.a2);
    }
    struct Out {
        uint8_t hi, lo;
        int on;
    } outputs[] = {{0x27, 0x10, 1}, {0x27, 0x0F, 0}, {0x27, 0x11, 0}};
    for (const Out& o : outputs) {
        gw::PYX4 m;
        const uint8_t v[] = {o.hi, o.lo};
        // Output is on only for exactly 0x2710; one count below or above turns it off.
        m.DecodeOutputs(v);
        EXPECT_EQ(m.Output, o.on);
    }
}

// Only a number within the range is ever sent as a set value.
TEST(RegisterModel, SetValueData)
{
    struct Case {
        const char* text;
        bool sent;
        uint8_t bytes[4];
    } cases[] = {
        {"77", true, {0x13, 0x88, 0x00, 0x00}},
        {" 77 ", true, {0x13, 0x88, 0x00, 0x00}},
        {"", false, {}},
        {"abc", false, {}},
        {"7x", false, {}},
        {"300", false, {}},
        {"-60", false, {}},
    };
    for (const Case& c : cases) {
        gw::PYX4 m;
        std::snprintf(m.SetValueText, sizeof m.SetValueText, "%s", c.text);
        uint8_t out[4] = {};
        // Only a number within the range is accepted, and surrounding spaces are allowed. An empty
        // text, letters, trailing characters, and 300 or -60 send nothing.
        EXPECT_EQ(m.SetValueData(out), c.sent) << c.text;
        if (c.sent) {
            // The output bytes are checked only when a value was sent; "77" gives the same bytes
            // as the set value in the worked frames.
            EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.text;
        }
    }
}

}  // namespace
