// Value conversions, decoding of the controller's replies into the live
// values, the range settings and what each data-map item takes. Replies are
// libmodbus's (frames.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "frames.h"
#include "modbus_rtu.h"
#include "zenmar_model.h"
#include "zenmar_regs.h"

using frames::Hex;
using Bytes = std::vector<uint8_t>;

namespace {

// Live values with the stand-in's default range: 0.0 to 400.0, one decimal.
ZenmarLive Range0To400()
{
    ZenmarLive live;
    live.RangeLow = 0.0f;
    live.RangeHigh = 400.0f;
    live.Span = 400.0f;
    live.DecimalPlaces = 1;
    live.Divisor = 10;
    return live;
}

// Wraps FormatValue for comparisons: it returns "(none)" when FormatValue refuses the places
// count, so a refused call never shows the "unset" text left in the buffer.
std::string Format(float v, int places)
{
    char text[10] = "unset";
    if (!FormatValue(v, places, text)) return "(none)";
    return text;
}

// Copies four map bytes into a float with memcpy, which reads floats stored at any byte offset of
// the map without alignment or aliasing trouble.
float FloatAt(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

}  // namespace

// The table pins down the rounding rule: a positive fraction rounds up only when above one half
// (0.5 gives 0, 2.5 gives 2, 2.6 gives 3). Negative values go toward zero (-2.6 gives -2). Values
// beyond int32 clamp to its limits, infinity gives the maximum and NaN gives 0.
TEST(Conversions, RoundValueTruncatesAndRoundsUpOnlyAboveHalf)
{
    const struct {
        double x;
        int32_t r;
    } cases[] = {
        {0.5, 0}, {0.51, 1}, {2.5, 2}, {2.6, 3}, {-2.6, -2}, {-0.4, 0}, {9.99999, 10}, {0.0, 0},
        {1e12, 2147483647}, {-1e12, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundValue(c.x), c.r) << c.x;
}

// Raw register values are tenths of a thousandth of the span above the low limit. For example,
// 5000 on span 270 from -58 gives 5000/10000*270 - 58 = 77, and -2 on span 400 gives -0.08.
// UnitsToRaw is the inverse, (77+58)/270*10000 = 5000.
TEST(Conversions, ScalingBetweenRegistersAndUnits)
{
    EXPECT_FLOAT_EQ(RawToUnits(2500, 1000.0f, 0.0f), 250.0f);
    EXPECT_FLOAT_EQ(RawToUnits(5000, 270.0f, -58.0f), 77.0f);
    EXPECT_FLOAT_EQ(RawToUnits(-2, 400.0f, 0.0f), -0.08f);
    EXPECT_EQ(UnitsToRaw(77.0f, -58.0f, 270.0f), 5000);
    EXPECT_EQ(UnitsToRaw(250.0f, 0.0f, 1000.0f), 2500);
    EXPECT_EQ(UnitsToRaw(10.0f, 0.0f, 0.0f), 0);  // no span: no division by zero
    // ScaleToInt multiplies by the second argument and divides by the third: 0.4*10000/400 = 10
    // and 2.5*10/1 = 25. A zero divisor yields 0.
    EXPECT_EQ(ScaleToInt(0.4f, 10000, 400), 10);
    EXPECT_EQ(ScaleToInt(2.5f, 10, 1), 25);
    EXPECT_EQ(ScaleToInt(1.0f, 10000, 0), 0);
}

TEST(Conversions, FormatValueByPlacesAndBoundedToItsField)
{
    EXPECT_EQ(Format(2.5f, 0), "2");
    EXPECT_EQ(Format(2.6f, 0), "3");
    EXPECT_EQ(Format(400.0f, 1), "400.0");
    EXPECT_EQ(Format(-5.0f, 2), "-5.00");
    // Only 0 to 2 places are accepted, so 3 and -1 make FormatValue return false.
    EXPECT_EQ(Format(1.0f, 3), "(none)");
    EXPECT_EQ(Format(1.0f, -1), "(none)");
    char text[10];
    // Filling the buffer with 'x' shows that a value too long for the ten-byte field is cut to
    // nine characters and always ends in a NUL inside the buffer.
    std::memset(text, 'x', sizeof text);
    EXPECT_TRUE(FormatValue(-1.0e30f, 2, text));
    EXPECT_EQ(text[9], '\0');
    EXPECT_EQ(std::strlen(text), 9u);
}

TEST(Decode, PvSvAlarmsAndOutputsFromControllerReplies)
{
    // The PV/SV replies are decoded against the 0..400 range, so each raw value scales by
    // 400/10000.
    ZenmarLive live = Range0To400();
    Bytes r = Hex(frames::PvSv1);
    ASSERT_TRUE(DecodePvSv(live, r.data(), int(r.size())));
    EXPECT_FLOAT_EQ(live.PV, 25.0f);
    EXPECT_FLOAT_EQ(live.SV, 100.0f);
    r = Hex(frames::PvSv200);
    ASSERT_TRUE(DecodePvSv(live, r.data(), int(r.size())));
    EXPECT_FLOAT_EQ(live.PV, 250.0f);
    r = Hex(frames::PvSvNeg1);
    ASSERT_TRUE(DecodePvSv(live, r.data(), int(r.size())));
    EXPECT_NEAR(live.PV, -0.08f, 1e-5);

    // Each alarm reply sets both alarm flags and the raw status byte together. The table shows the
    // flags can be 0 while the status is nonzero (0x08).
    const struct {
        const char* reply;
        int a1, a2;
        uint8_t status;
    } alarms[] = {{frames::Alarms200_30, 1, 1, 0x30}, {frames::Alarms1_08, 0, 0, 0x08}, {frames::Alarms1_00, 0, 0, 0}};
    for (const auto& c : alarms) {
        r = Hex(c.reply);
        ASSERT_TRUE(DecodeAlarms(live, r.data(), int(r.size()))) << c.reply;
        EXPECT_EQ(live.Alarm1, c.a1) << c.reply;
        EXPECT_EQ(live.Alarm2, c.a2) << c.reply;
        EXPECT_EQ(live.AlarmStatus, c.status) << c.reply;
    }

    // The frame names pair a raw output register with the expected flag: 9999 leaves the output
    // off and 10000 turns it on.
    const struct {
        const char* reply;
        int o1, o2;
    } outputs[] = {{frames::Outputs1_9999_0, 0, 0}, {frames::Outputs1_10000_0, 1, 0}, {frames::Outputs200_both, 1, 1}};
    for (const auto& c : outputs) {
        r = Hex(c.reply);
        ASSERT_TRUE(DecodeOutputs(live, r.data(), int(r.size()))) << c.reply;
        EXPECT_EQ(live.Output1, c.o1) << c.reply;
        EXPECT_EQ(live.Output2, c.o2) << c.reply;
    }
}

TEST(Decode, ExceptionsAndRepliesOfAnotherKindAreNeverDecoded)
{
    ZenmarLive live = Range0To400();
    live.PV = 12.5f;
    live.SV = 50.0f;
    live.Alarm1 = 1;
    // A snapshot of the state before the rejected replies, so the checks at the end can prove that
    // no failed decode touched any field.
    ZenmarLive before = live;

    Bytes exception = Hex(frames::Exception1_04_02);
    EXPECT_FALSE(DecodePvSv(live, exception.data(), int(exception.size())));
    EXPECT_FALSE(DecodeAlarms(live, exception.data(), int(exception.size())));
    EXPECT_FALSE(DecodeOutputs(live, exception.data(), int(exception.size())));
    // Even an exception padded to the length of a data reply: the raw
    // function byte 0x84 is not a read of input registers.
    Bytes padded = Hex("01 84 0A 02 71 09 C4 00 00 27 10 00 00 00 00");
    EXPECT_FALSE(DecodePvSv(live, padded.data(), int(padded.size())));

    // A PV reply while the range reply is awaited is not taken as range.
    Bytes pvsv = Hex(frames::PvSv1);
    // DecodeRange checks the shape of the reply, so a valid PV/SV frame arriving in the range slot
    // is refused.
    EXPECT_FALSE(DecodeRange(live, pvsv.data(), int(pvsv.size())));
    // A reply cut short is not read past its end.
    EXPECT_FALSE(DecodePvSv(live, pvsv.data(), 9));
    EXPECT_FALSE(DecodePvSv(live, nullptr, 15));

    EXPECT_EQ(live.PV, before.PV);
    EXPECT_EQ(live.SV, before.SV);
    EXPECT_EQ(live.Alarm1, before.Alarm1);
    EXPECT_EQ(live.Span, before.Span);
    EXPECT_EQ(live.DecimalPlaces, before.DecimalPlaces);
}

TEST(Decode, RangeSetsScalingAndTexts)
{
    // The range reply replaces the constructor's -58..212 range. It sets the type code, name,
    // unit, decimal places, divisor of 10 to the power of the places, limits, span and the three
    // edit texts at once.
    ZenmarLive live;  // constructor range -58..212
    Bytes r = Hex(frames::Range1_K);
    ASSERT_TRUE(DecodeRange(live, r.data(), int(r.size())));
    EXPECT_EQ(live.Range.InputTypeCode, 3);
    EXPECT_STREQ(live.Range.InputTypeName, "Type K TC 0-400C, 32-752F");
    EXPECT_STREQ(live.Range.UnitText, "C");
    EXPECT_EQ(live.DecimalPlaces, 1);
    EXPECT_EQ(live.Divisor, 10);
    EXPECT_FLOAT_EQ(live.RangeLow, 0.0f);
    EXPECT_FLOAT_EQ(live.RangeHigh, 400.0f);
    EXPECT_FLOAT_EQ(live.Span, 400.0f);
    EXPECT_STREQ(live.Range.LowText, "0.0");
    EXPECT_STREQ(live.Range.HighText, "400.0");
    EXPECT_STREQ(live.Range.DecimalText, "1.0");

    // The second reply is decoded into the same object, showing every range field is overwritten,
    // here with two places and divisor 100.
    r = Hex(frames::Range1_DcF);
    ASSERT_TRUE(DecodeRange(live, r.data(), int(r.size())));
    EXPECT_STREQ(live.Range.InputTypeName, "DC 1-5V");
    EXPECT_STREQ(live.Range.UnitText, "F");
    EXPECT_EQ(live.Divisor, 100);
    EXPECT_FLOAT_EQ(live.RangeLow, -5.0f);
    EXPECT_FLOAT_EQ(live.RangeHigh, 15.0f);
    EXPECT_STREQ(live.Range.LowText, "-5.00");
    EXPECT_STREQ(live.Range.DecimalText, "2.0");

    // A decimal point position outside 0..2 keeps the divisor; no text for
    // more than two places; an unknown type keeps its name.
    Bytes odd = Hex("01 03 0A 00 63 00 07 00 64 01 F4 00 05");
    uint16_t crc = CalcCrc16(int(odd.size()), 0, odd.data());
    odd.push_back(uint8_t(crc & 0xFF));
    odd.push_back(uint8_t(crc >> 8));
    ASSERT_TRUE(DecodeRange(live, odd.data(), int(odd.size())));
    // The divisor stays 100 from the previous reply and scales the new limits. LowText keeps
    // "-5.00", and the name and unit stay unchanged for the unknown type.
    EXPECT_EQ(live.Divisor, 100);
    EXPECT_FLOAT_EQ(live.RangeLow, 1.0f);
    EXPECT_FLOAT_EQ(live.RangeHigh, 5.0f);
    EXPECT_STREQ(live.Range.LowText, "-5.00");
    EXPECT_STREQ(live.Range.InputTypeName, "DC 1-5V");
    EXPECT_STREQ(live.Range.UnitText, "F");
}

TEST(Decode, PidAndSetpointForTheDialogs)
{
    // PID values are scaled with the live range and then shown with one decimal as the dialogs
    // show them.
    ZenmarLive live = Range0To400();
    Bytes r = Hex(frames::Pid1);
    PidValues pid;
    ASSERT_TRUE(DecodePid(pid, live, r.data(), int(r.size())));
    EXPECT_EQ(Format(pid.P, 1), "2.5");
    EXPECT_EQ(Format(pid.I, 1), "24.0");
    EXPECT_EQ(Format(pid.D, 1), "6.0");
    EXPECT_EQ(Format(pid.Hys, 1), "0.4");
    EXPECT_EQ(Format(pid.Cool, 1), "5.0");
    EXPECT_EQ(Format(pid.DeadBand, 1), "0.0");
    EXPECT_EQ(Format(pid.ArW, 1), "200.0");

    // The setpoint is scaled against the constructor range -58..212 (span 270). Raw 2500 gives
    // 2500/10000*270 - 58 = 9.5.
    ZenmarLive fresh;  // -58..212
    float sp = 0;
    r = Hex(frames::Setpoint1_2500);
    ASSERT_TRUE(DecodeSetpoint(sp, fresh, r.data(), int(r.size())));
    EXPECT_FLOAT_EQ(sp, 9.5f);
    Bytes sp5000 = Hex("01 03 02 13 88");
    uint16_t crc = CalcCrc16(5, 0, sp5000.data());
    sp5000.push_back(uint8_t(crc & 0xFF));
    sp5000.push_back(uint8_t(crc >> 8));
    // With raw 5000 the same scaling gives 135 - 58 = 77, shown here with one place.
    ASSERT_TRUE(DecodeSetpoint(sp, fresh, sp5000.data(), int(sp5000.size())));
    fresh.DecimalPlaces = 1;
    EXPECT_EQ(Format(sp, fresh.DecimalPlaces), "77.0");
    // A reply truncated to six bytes is refused.
    EXPECT_FALSE(DecodeSetpoint(sp, fresh, r.data(), 6));
}

TEST(RangeSettings, ApplyAndWriteKeepTheEnteredLimits)
{
    ZenmarLive live = Range0To400();
    live.Range.InputTypeCode = 22;
    live.Range.UnitCode = 1;
    std::strcpy(live.Range.LowText, "-5.5");
    std::strcpy(live.Range.HighText, "100.5");
    std::strcpy(live.Range.DecimalText, "1");
    DataStruct d = {};
    // PrepareWriteRange first applies the entered texts to the live values, then writes them as
    // registers. Span is 100.5 - (-5.5) = 106, and the decimal text is normalised from "1" to
    // "1.0".
    PrepareWriteRange(d, 1, live);
    EXPECT_STREQ(live.Range.InputTypeName, "DC 1-5V");
    EXPECT_STREQ(live.Range.UnitText, "F");
    EXPECT_FLOAT_EQ(live.RangeLow, -5.5f);
    EXPECT_FLOAT_EQ(live.Span, 106.0f);
    EXPECT_EQ(live.DecimalPlaces, 1);
    EXPECT_STREQ(live.Range.DecimalText, "1.0");
    // Registers 15..19: 22, 1, -55, 1005, 1 - the limits with their decimal.
    EXPECT_EQ(d.FirstRegister, 15);
    EXPECT_EQ(d.ByteCount, 10);
    const int regs[5] = {22, 1, -55, 1005, 1};
    // The limits go out multiplied by the divisor of 10: -5.5 becomes -55 and 100.5 becomes 1005.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadReg16(d.Data + 2 * i), regs[i]) << i;

    // Read back as the controller would answer, the range is what was entered.
    Bytes reply = {1, 3, 10};
    reply.insert(reply.end(), d.Data, d.Data + 10);
    uint16_t crc = CalcCrc16(int(reply.size()), 0, reply.data());
    reply.push_back(uint8_t(crc & 0xFF));
    reply.push_back(uint8_t(crc >> 8));
    ZenmarLive back;
    ASSERT_TRUE(DecodeRange(back, reply.data(), int(reply.size())));
    EXPECT_FLOAT_EQ(back.RangeLow, -5.5f);
    EXPECT_FLOAT_EQ(back.RangeHigh, 100.5f);

    // Every entered position sets 10 to its power; one without an integer
    // divisor keeps the divisor in force.
    const std::pair<const char*, int32_t> positions[] = {
        {"3", 1000}, {"9", 1000000000}, {"0", 1}, {"-1", 1}, {"10", 1}, {"2", 100}};
    for (const auto& p : positions) {
        std::strcpy(live.Range.DecimalText, p.first);
        ApplyRangeSettings(live);
        EXPECT_EQ(live.Divisor, p.second) << p.first;
    }
}

TEST(RangeSettings, DecimalPointAllowedByInputType)
{
    // Type 3 allows at most one decimal place and type 22 allows two. A negative position is never
    // allowed.
    EXPECT_TRUE(DecimalPointAllowed(3, 1));
    EXPECT_FALSE(DecimalPointAllowed(3, 2));
    EXPECT_TRUE(DecimalPointAllowed(22, 2));
    EXPECT_FALSE(DecimalPointAllowed(22, 3));
    EXPECT_FALSE(DecimalPointAllowed(22, -1));
}

TEST(DataMap, ItemsTakeTheirBytesFromTheDecodedReply)
{
    ZenmarLive live = Range0To400();
    Bytes pvsv = Hex(frames::PvSv1);
    ASSERT_TRUE(DecodePvSv(live, pvsv.data(), int(pvsv.size())));
    Bytes alarms = Hex(frames::Alarms200_30);
    ASSERT_TRUE(DecodeAlarms(live, alarms.data(), int(alarms.size())));
    Bytes outputs = Hex(frames::Outputs1_10000_0);

    uint8_t map[Zenmar4MapSize];
    // The 0xCC fill marks bytes no item wrote, so a gap or a short write would show in the checks
    // below.
    std::memset(map, 0xCC, sizeof map);
    int offset = 0;
    for (const MapItemDesc& item : Zenmar4MapItems) {
        EXPECT_EQ(item.MapOffset, offset) << item.TermAct;  // items fill the map in index order
        offset += item.Length;
        // Each item takes the reply of its own poll: PV/SV items get the PV/SV frame, alarm items
        // the alarm frame, and the rest the outputs frame.
        const Bytes& reply = item.MessageId == PollPvSv ? pvsv : item.MessageId == PollAlarms ? alarms : outputs;
        ASSERT_TRUE(MapItemBytes(item, item.MessageId, live, reply.data(), int(reply.size()),
                                 map + item.MapOffset, sizeof map - item.MapOffset))
            << item.TermAct;
    }
    EXPECT_EQ(offset, Zenmar4MapSize);
    // Layout is two 2-byte output registers as sent (big-endian), then PV and SV as native floats
    // at 4 and 8, then one byte each for alarm 1 and alarm 2.
    EXPECT_EQ(map[0], 0x27);  // output 1 register, high byte first
    EXPECT_EQ(map[1], 0x10);
    EXPECT_EQ(map[2], 0x00);
    EXPECT_EQ(map[3], 0x00);
    EXPECT_FLOAT_EQ(FloatAt(map + 4), 25.0f);
    EXPECT_FLOAT_EQ(FloatAt(map + 8), 100.0f);
    EXPECT_EQ(map[12], 1);
    EXPECT_EQ(map[13], 1);
}

TEST(DataMap, ItemsRefuseOtherKindsAndSourcesOutsideTheReply)
{
    ZenmarLive live;
    uint8_t out[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    const MapItemDesc& pv = Zenmar4MapItems[2];
    const MapItemDesc& out2 = Zenmar4MapItems[1];  // reply bytes 5 and 6
    Bytes outputs = Hex(frames::Outputs1_10000_0);
    // Each call fails for a different reason, in turn: a poll kind other than the item's own; a
    // reply of six bytes, too short for source bytes 5 and 6; and a destination of 2 bytes for a
    // 4-byte float.
    EXPECT_FALSE(MapItemBytes(pv, PollAlarms, live, nullptr, 0, out, sizeof out));
    EXPECT_FALSE(MapItemBytes(out2, PollOutputs, live, outputs.data(), 6, out, sizeof out));
    EXPECT_FALSE(MapItemBytes(pv, PollPvSv, live, nullptr, 0, out, 2));  // no room
    MapItemDesc floatOnOutputs = out2;
    floatOnOutputs.DataType = 15;  // only Word items take output bytes
    EXPECT_FALSE(MapItemBytes(floatOnOutputs, PollOutputs, live, outputs.data(), int(outputs.size()), out, sizeof out));
    // None of the refused calls may leave partial bytes in the output.
    for (uint8_t b : out) EXPECT_EQ(b, 0xCC);

    int offset = 0;
    // The three-model map must also be contiguous and fill exactly its declared size.
    for (const MapItemDesc& item : Zenmar3MapItems) {
        EXPECT_EQ(item.MapOffset, offset) << item.TermAct;
        offset += item.Length;
    }
    EXPECT_EQ(offset, Zenmar3MapSize);
}

TEST(PollReply, OnlyCheckedDataRepliesAreDecodedAndAnswersEndThePoll)
{
    DataStruct pvsvRq = {};
    PrepareRequest(pvsvRq, RegisterRequest::ReadPvSv, 1);
    ModbusFrame pvsv;
    ASSERT_TRUE(ComposeRequestFrame(pvsvRq, pvsv));
    DataStruct spRq = {};
    // The setpoint write frame is composed only to give the acknowledgement case an expected reply
    // of its own.
    PrepareWriteSetpoint(spRq, 1, 77.0f, ZenmarLive());
    ModbusFrame sp;
    ASSERT_TRUE(ComposeRequestFrame(spRq, sp));

    Bytes badCrc = Hex(frames::PvSv1);
    // Flipping one bit of the last byte, the CRC high byte, keeps the length and station but
    // breaks the checksum.
    badCrc[14] ^= 0x01;
    // A frame of the expected length, station and CRC, but of function 3.
    Bytes otherFunction = Hex(frames::PvSv1);
    // The CRC is recomputed over the first 13 bytes so that only the function code is wrong.
    otherFunction[1] = 3;
    uint16_t crc = CalcCrc16(13, 0, otherFunction.data());
    otherFunction[13] = uint8_t(crc & 0xFF);
    otherFunction[14] = uint8_t(crc >> 8);

    struct Case {
        const char* what;
        const ModbusFrame& sent;
        Bytes reply;
        int received;
        ReplyCheck check;
        bool decoded;
        uint8_t kindAfter;
        int commAfter;
    };
    // kindAfter 0 means the poll was ended. PollPvSv means it is still awaited. CommFlag starts at
    // 1 and is cleared only by replies that show the controller answered: data, an exception, a
    // wrong function, or a write acknowledgement.
    const Case cases[] = {
        {"data", pvsv, Hex(frames::PvSv1), 15, ReplyCheck::Data, true, 0, 0},
        {"exception", pvsv, Hex(frames::Exception1_04_02), 5, ReplyCheck::Exception, false, 0, 0},
        {"bad CRC", pvsv, badCrc, 15, ReplyCheck::BadCrc, false, PollPvSv, 1},
        // It passes the checks: not decoded, but the poll counts as answered.
        {"other function", pvsv, otherFunction, 15, ReplyCheck::WrongFunction, false, 0, 0},
        {"other station", pvsv, Hex(frames::PvSv200), 15, ReplyCheck::WrongStation, false, PollPvSv, 1},
        {"shorter frame", pvsv, Hex(frames::Outputs1_10000_0), 9, ReplyCheck::WrongLength, false, PollPvSv, 1},
        {"nothing", pvsv, Bytes(), 0, ReplyCheck::Empty, false, PollPvSv, 1},
        {"one byte", pvsv, Hex("01"), 1, ReplyCheck::TooShort, false, PollPvSv, 1},
        {"more than the buffer", pvsv, Hex(frames::PvSv1), 70, ReplyCheck::TooLong, false, PollPvSv, 1},
        // A write's acknowledgement is not the answer to the poll still awaited.
        {"write acknowledged", sp, Hex(frames::AckSetpoint1), 8, ReplyCheck::Acknowledged, false, PollPvSv, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZenmarLive live = Range0To400();
        live.PV = 42.0f;
        live.CommFlag = 1;
        DataStruct d = {};
        // Each case starts with a PV/SV poll pending and a PV of 42, so any decode would show as
        // PV 25.
        d.PollKind = PollPvSv;
        std::memcpy(d.Data, c.reply.data(), c.reply.size());
        ReplyTally tally;
        PollOutcome o = HandlePollReply(live, d, c.sent.Expect, c.received, tally);
        EXPECT_EQ(o.Result.Check, c.check) << ReplyCheckName(o.Result.Check);
        EXPECT_EQ(o.Decoded, c.decoded);
        EXPECT_EQ(d.PollKind, c.kindAfter);
        EXPECT_EQ(live.CommFlag, c.commAfter);
        EXPECT_FLOAT_EQ(live.PV, c.decoded ? 25.0f : 42.0f);
        EXPECT_EQ(tally.Exceptions, c.check == ReplyCheck::Exception ? 1u : 0u);
        // Every reply is counted in exactly one of the four tallies, whatever its check result.
        EXPECT_EQ(tally.Data + tally.Acknowledged + tally.Exceptions + tally.Dropped, 1u);
        if (c.check == ReplyCheck::BadCrc) {
            // After a CRC failure the handler clears the receive buffer, checked here over its
            // first 60 bytes.
            for (int i = 0; i < 60; ++i) EXPECT_EQ(d.Data[i], 0) << i;
        }
    }
}

TEST(PollReply, EachKindDecodesItsOwnReply)
{
    const struct {
        uint8_t kind;
        const char* reply;
    } cases[] = {{PollPvSv, frames::PvSv1}, {PollAlarms, frames::Alarms1_08}, {PollOutputs, frames::Outputs1_10000_0},
                 {PollRange, frames::Range1_DcF}};
    // One live object is shared across the cases, so PV and outputs are decoded under the 0..400
    // range before the range reply changes it to -5..15.
    ZenmarLive live = Range0To400();
    for (const auto& c : cases) {
        RegisterRequest r;
        // PollRequest turns each poll kind into the register request whose composed frame supplies
        // the expected reply shape.
        ASSERT_TRUE(PollRequest(c.kind, r));
        DataStruct d = {};
        PrepareRequest(d, r, 1);
        ModbusFrame f;
        ASSERT_TRUE(ComposeRequestFrame(d, f));
        d.PollKind = c.kind;
        Bytes reply = Hex(c.reply);
        std::memcpy(d.Data, reply.data(), reply.size());
        ReplyTally tally;
        PollOutcome o = HandlePollReply(live, d, f.Expect, int(reply.size()), tally);
        EXPECT_TRUE(o.Decoded) << int(c.kind);
        EXPECT_EQ(o.Kind, c.kind);
        // A decoded reply ends the poll, so the pending kind goes back to 0.
        EXPECT_EQ(d.PollKind, 0);
    }
    EXPECT_FLOAT_EQ(live.PV, 25.0f);
    EXPECT_EQ(live.Output1, 1);
    EXPECT_FLOAT_EQ(live.RangeLow, -5.0f);
}

TEST(Model, TermActsMapItemsAndActionsAgreeInBothModels)
{
    for (const ModelDesc* model : {&Zenmar4Model, &Zenmar3Model}) {
        SCOPED_TRACE(model == &Zenmar4Model ? "Zenmar4" : "Zenmar3");
        EXPECT_EQ(model->AssemblyCount, 8);
        EXPECT_EQ(model->ActionCount, 8);
        // Every term-act names an assembly and terminal of the model; a
        // term-act of two parts is named "assembly,terminal".
        for (int i = 0; i < model->ActionCount; ++i) {
            const ActionDesc& a = model->Actions[i];
            // Actions whose MessageId is a poll kind (PollPvSv or above) have State 1; all other
            // actions have State 0.
            EXPECT_EQ(a.State, a.MessageId >= PollPvSv ? 1 : 0) << a.Name;
            for (int k = 0; k < a.TermActCount; ++k) {
                const TermActDesc& t = a.TermActs[k];
                const AssemblyDesc* assembly = FindAssembly(*model, t.Assembly);
                ASSERT_NE(assembly, nullptr) << t.Name;
                EXPECT_NE(FindTerminal(*assembly, t.Terminal), nullptr) << t.Name;
                std::string joined = std::string(t.Assembly) + "," + t.Terminal;
                // A two-part name must read "assembly,terminal". Only a State-0 action may instead
                // use the bare assembly name.
                EXPECT_TRUE(joined == t.Name || (a.State == 0 && std::string(t.Name) == t.Assembly)) << t.Name;
            }
        }
        // Every data-map item is bound to a term-act of the action whose
        // replies fill it, and the items fill the map buffer in order.
        int offset = 0;
        for (int i = 0; i < model->MapItemCount; ++i) {
            const MapItemDesc& item = model->MapItems[i];
            const ActionDesc* action = FindTermActAction(*model, item.TermAct);
            ASSERT_NE(action, nullptr) << item.TermAct;
            // An item's message must be the one of the action owning its term-act, or poll replies
            // would fill it with the wrong data.
            EXPECT_EQ(action->MessageId, item.MessageId) << item.TermAct;
            EXPECT_EQ(item.MapOffset, offset) << item.TermAct;
            offset += item.Length;
        }
        EXPECT_EQ(offset, model->MapSize);
        // The item count must fit the fixed number of map item slots.
        EXPECT_LE(model->MapItemCount, int(MapItemSlots));
    }
}

TEST(DataMap, PollRepliesWriteTheirItemsOnlyAndNeverPastTheMap)
{
    ZenmarLive live = Range0To400();
    Bytes pvsv = Hex(frames::PvSv1);
    ASSERT_TRUE(DecodePvSv(live, pvsv.data(), int(pvsv.size())));
    // Four spare bytes past the map act as a guard; indices 14 to 17 must stay 0xCC.
    uint8_t map[Zenmar4MapSize + 4];
    std::memset(map, 0xCC, sizeof map);
    std::vector<int> redrawn;
    auto note = [](int index, void* context) { static_cast<std::vector<int>*>(context)->push_back(index); };
    // Of the six items only PV and SV (indices 2 and 3) belong to the PV/SV poll. The return is
    // the number written, and each written index is passed to the callback with the context
    // pointer.
    EXPECT_EQ(WritePollToMap(Zenmar4MapItems, 6, PollPvSv, live, pvsv.data(), int(pvsv.size()), map,
                             Zenmar4MapSize, note, &redrawn),
              2);
    EXPECT_EQ(redrawn, (std::vector<int>{2, 3}));
    EXPECT_FLOAT_EQ(FloatAt(map + 4), 25.0f);
    EXPECT_FLOAT_EQ(FloatAt(map + 8), 100.0f);
    for (int i : {0, 1, 2, 3, 12, 13, 14, 15, 16, 17}) EXPECT_EQ(map[i], 0xCC) << i;

    // A map too small for an item: that item is left out, nothing is overrun.
    redrawn.clear();
    std::memset(map, 0xCC, sizeof map);
    // With a 10-byte map the SV float at 8..11 does not fit, so only PV is written and byte 8
    // stays untouched.
    EXPECT_EQ(WritePollToMap(Zenmar4MapItems, 6, PollPvSv, live, pvsv.data(), int(pvsv.size()), map, 10, note,
                             &redrawn),
              1);
    EXPECT_EQ(redrawn, (std::vector<int>{2}));
    EXPECT_EQ(map[8], 0xCC);

    // Outputs come as the raw register bytes of the reply.
    Bytes outputs = Hex(frames::Outputs200_both);
    // A null callback and context are accepted. Output items copy the register bytes as received,
    // the high byte at the lower address.
    EXPECT_EQ(WritePollToMap(Zenmar4MapItems, 6, PollOutputs, live, outputs.data(), int(outputs.size()), map,
                             Zenmar4MapSize, nullptr, nullptr),
              2);
    EXPECT_EQ(map[0], 0x27);
    EXPECT_EQ(map[3], 0x10);
    // No item belongs to the range poll, so nothing is written even with a null reply.
    EXPECT_EQ(WritePollToMap(Zenmar4MapItems, 6, PollRange, live, nullptr, 0, map, Zenmar4MapSize, nullptr, nullptr), 0);
}

TEST(DataMap, OnlyItemsWhoseBytesChangedAreRedrawn)
{
    ZenmarLive live = Range0To400();
    Bytes pvsv = Hex(frames::PvSv1);
    ASSERT_TRUE(DecodePvSv(live, pvsv.data(), int(pvsv.size())));
    uint8_t map[Zenmar4MapSize] = {};
    std::vector<int> redrawn;
    auto note = [](int index, void* context) { static_cast<std::vector<int>*>(context)->push_back(index); };
    // Each call starts a fresh redraw list, so it records only the redraws of that call.
    auto write = [&] {
        redrawn.clear();
        return WritePollToMap(Zenmar4MapItems, 6, PollPvSv, live, pvsv.data(), int(pvsv.size()), map,
                              Zenmar4MapSize, note, &redrawn);
    };
    EXPECT_EQ(write(), 2);
    EXPECT_EQ(redrawn, (std::vector<int>{2, 3}));

    // The same reply again: both items are written, neither is redrawn.
    EXPECT_EQ(write(), 2);
    EXPECT_TRUE(redrawn.empty());

    // A new SV: only its item is redrawn.
    live.SV += 1.0f;
    EXPECT_EQ(write(), 2);
    EXPECT_EQ(redrawn, (std::vector<int>{3}));
    EXPECT_FLOAT_EQ(FloatAt(map + 8), 101.0f);
}
