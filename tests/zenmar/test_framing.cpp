// Modbus RTU framing: CRC, request frames, reply pre-decoding and the checks
// every reply passes before anything decodes it. Expected frames are
// libmodbus's own (frames.h).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frames.h"
#include "modbus_rtu.h"
#include "zenmar_regs.h"

using frames::Hex;
using Bytes = std::vector<uint8_t>;

namespace {

// Copies only the first Length bytes, so two frames compare equal by their sent bytes alone,
// whatever the rest of the buffer holds.
Bytes FrameBytes(const ModbusFrame& f) { return Bytes(f.Bytes, f.Bytes + f.Length); }

// A frame with a CRC of ours appended (only for shapes libmodbus would not send;
// the CRC itself is checked against libmodbus frames in Crc.*).
Bytes WithCrc(Bytes b)
{
    // CalcCrc16 takes a length, a start offset and the buffer. The CRC is appended low byte first,
    // then high byte, which is the order the Crc test reads it back in.
    uint16_t crc = CalcCrc16(int(b.size()), 0, b.data());
    b.push_back(uint8_t(crc & 0xFF));
    b.push_back(uint8_t(crc >> 8));
    return b;
}

// Builds a request the way the driver does. PrepareRequest fills a zeroed DataStruct for the
// request and station, then ComposeRequestFrame turns it into bytes plus the Expect record that
// ExamineReply later checks replies against.
ModbusFrame Compose(RegisterRequest request, uint8_t station)
{
    DataStruct d = {};
    PrepareRequest(d, request, station);
    ModbusFrame f;
    EXPECT_TRUE(ComposeRequestFrame(d, f));
    return f;
}

ReplyResult Examine(const ModbusFrame& sent, const Bytes& reply)
{
    // The reply lands in the data buffer as the channel stores it.
    DataStruct d = {};
    // Only up to the data buffer is copied, but the full reply size is still passed on. A reply
    // longer than the buffer therefore reaches ExamineReply with its real, overlong length and is
    // refused there instead of being cut to fit.
    size_t n = reply.size() < sizeof d.Data ? reply.size() : sizeof d.Data;
    std::memcpy(d.Data, reply.data(), n);
    return ExamineReply(sent.Expect, d.Data, int(reply.size()));
}

const char* const AllLibmodbusFrames[] = {
    frames::ReadPvSv1, frames::ReadAlarms1, frames::ReadOutputs1, frames::ReadRange1,
    frames::ReadSetpoint1, frames::ReadPid1, frames::WriteSetpoint1_5000, frames::WritePid1,
    frames::WriteRange1, frames::ReadPvSv200, frames::ReadAlarms200, frames::ReadOutputs200,
    frames::ReadRange200, frames::ReadSetpoint200, frames::ReadPid200, frames::WriteSetpoint200_5000,
    frames::PvSv1, frames::PvSvNeg1, frames::PvSv200, frames::Alarms1_00, frames::Alarms1_08,
    frames::Alarms200_30, frames::Outputs1_10000_0, frames::Outputs1_9999_0, frames::Outputs200_both,
    frames::Range1_K, frames::Range1_DcF, frames::Setpoint1_2500, frames::Setpoint1_625, frames::Pid1,
    frames::AckSetpoint1, frames::AckPid1, frames::AckRange1, frames::Exception1_04_02,
    frames::Exception1_06_04,
};

}  // namespace

TEST(Crc, MatchesLibmodbusOnEveryCapturedFrame)
{
    for (const char* text : AllLibmodbusFrames) {
        SCOPED_TRACE(text);
        Bytes f = Hex(text);
        // The last two bytes are the stored CRC and n counts the bytes it covers; for an 8-byte
        // read request n is 6.
        int n = int(f.size()) - 2;
        uint16_t crc = CalcCrc16(n, 0, f.data());
        EXPECT_EQ(f[n], crc & 0xFF);
        EXPECT_EQ(f[n + 1], crc >> 8);
        // CheckCrcBytes is given only the covered length and returns 1 when the two bytes after it
        // match.
        EXPECT_EQ(CheckCrcBytes(n, f.data()), 1);
    }
    // The start offset skips leading bytes.
    Bytes f = Hex(frames::ReadPvSv1);
    // After two leading bytes, start offset 2 and length 6 cover exactly the request's bytes
    // before its CRC.
    Bytes shifted = {0xAA, 0x55};
    shifted.insert(shifted.end(), f.begin(), f.end());
    EXPECT_EQ(CalcCrc16(6, 2, shifted.data()), 0x0930);
}

TEST(Crc, EverySingleBitErrorIsCaught)
{
    // The flips also land in the two CRC bytes themselves, so each of the 8 × size single-bit
    // changes has to make the check fail.
    for (const char* text : {frames::PvSv1, frames::WritePid1, frames::Setpoint1_625}) {
        Bytes f = Hex(text);
        int n = int(f.size()) - 2;
        for (size_t i = 0; i < f.size(); ++i)
            for (int bit = 0; bit < 8; ++bit) {
                Bytes g = f;
                g[i] ^= uint8_t(1 << bit);
                EXPECT_EQ(CheckCrcBytes(n, g.data()), 0) << text << " byte " << i << " bit " << bit;
            }
    }
}

TEST(Compose, RegisterRequestsMatchLibmodbusFrames)
{
    struct Case {
        RegisterRequest request;
        uint8_t station;
        const char* frame;
        // Read replies are station, function, byte count, two bytes per register and two CRC
        // bytes. So 15 is five registers (3 + 10 + 2), 7 is one, 9 is two and 19 is seven.
        int replyLength;
    };
    const Case cases[] = {
        {RegisterRequest::ReadPvSv, 1, frames::ReadPvSv1, 15},
        {RegisterRequest::ReadAlarms, 1, frames::ReadAlarms1, 7},
        {RegisterRequest::ReadOutputs, 1, frames::ReadOutputs1, 9},
        {RegisterRequest::ReadRange, 1, frames::ReadRange1, 15},
        {RegisterRequest::ReadSetpoint, 1, frames::ReadSetpoint1, 7},
        {RegisterRequest::ReadPid, 1, frames::ReadPid1, 19},
        {RegisterRequest::ReadPvSv, 200, frames::ReadPvSv200, 15},
        {RegisterRequest::ReadAlarms, 200, frames::ReadAlarms200, 7},
        {RegisterRequest::ReadOutputs, 200, frames::ReadOutputs200, 9},
        {RegisterRequest::ReadRange, 200, frames::ReadRange200, 15},
        {RegisterRequest::ReadSetpoint, 200, frames::ReadSetpoint200, 7},
        {RegisterRequest::ReadPid, 200, frames::ReadPid200, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ModbusFrame f = Compose(c.request, c.station);
        EXPECT_EQ(FrameBytes(f), Hex(c.frame));
        EXPECT_EQ(f.Expect.Length, c.replyLength);
        // The station stored in Expect is what ExamineReply compares the reply's first byte
        // against.
        EXPECT_EQ(f.Expect.Station, c.station);
    }
}

TEST(Compose, PollKindsMapToTheirReads)
{
    const struct {
        uint8_t kind;
        const char* frame;
    } cases[] = {{25, frames::ReadPvSv1}, {26, frames::ReadAlarms1}, {27, frames::ReadOutputs1}, {28, frames::ReadRange1}};
    for (const auto& c : cases) {
        RegisterRequest r;
        ASSERT_TRUE(PollRequest(c.kind, r));
        EXPECT_EQ(FrameBytes(Compose(r, 1)), Hex(c.frame));
    }
    RegisterRequest r;
    // Kinds outside that run, including its neighbours 24 and 29, make PollRequest return false,
    // and no request is built for them.
    for (uint8_t kind : {0, 6, 9, 24, 29}) EXPECT_FALSE(PollRequest(kind, r)) << int(kind);
}

TEST(Compose, WritesMatchLibmodbusAndExpectTheEightByteEcho)
{
    ZenmarLive live;  // range low -58, span 270
    DataStruct d = {};
    // 77 lies halfway through the default range: (77 − (−58)) / 270 = 0.5.
    PrepareWriteSetpoint(d, 1, 77.0f, live);
    ModbusFrame f;
    ASSERT_TRUE(ComposeRequestFrame(d, f));
    EXPECT_EQ(FrameBytes(f), Hex(frames::WriteSetpoint1_5000));
    // A write's reply is its echo: station, function, two address bytes, two value or count bytes
    // and the CRC, which is 8 bytes.
    EXPECT_EQ(f.Expect.Length, 8);

    // The same DataStruct is reused for each write, so each Prepare call must set every field the
    // composer reads. The exact frames matched below show that nothing from the previous write
    // carries over.
    live.Span = 400.0f;
    live.RangeLow = 0.0f;
    PidValues pid;
    pid.P = 2.5f; pid.I = 24.0f; pid.D = 6.0f; pid.Hys = 0.4f;
    pid.Cool = 5.0f; pid.DeadBand = 0.0f; pid.ArW = 200.0f;
    PrepareWritePid(d, 1, pid, live);
    ASSERT_TRUE(ComposeRequestFrame(d, f));
    EXPECT_EQ(FrameBytes(f), Hex(frames::WritePid1));
    EXPECT_EQ(f.Expect.Length, 8);

    live.DecimalPlaces = 1;
    live.Range.InputTypeCode = 3;
    live.Range.UnitCode = 0;
    std::strcpy(live.Range.LowText, "0.0");
    std::strcpy(live.Range.HighText, "400.0");
    std::strcpy(live.Range.DecimalText, "1");
    PrepareWriteRange(d, 1, live);
    ASSERT_TRUE(ComposeRequestFrame(d, f));
    EXPECT_EQ(FrameBytes(f), Hex(frames::WriteRange1));
    EXPECT_EQ(f.Expect.Length, 8);
}

TEST(Compose, RefusesRequestsWhoseFrameOrReplyCannotFit)
{
    DataStruct d = {};
    ModbusFrame f;
    d.Station = 1;
    d.Function = 3;
    d.RegisterCount = 29;  // 63-byte reply: fits the data buffer
    EXPECT_TRUE(ComposeReadFrame(d, f));
    // 63 is 3 header bytes, 58 data bytes and 2 CRC bytes. Thirty registers would need 65, one
    // more than the 64-byte buffer holds.
    EXPECT_EQ(f.Expect.Length, 63);
    d.RegisterCount = 30;  // 65 bytes: does not
    EXPECT_FALSE(ComposeReadFrame(d, f));
    // Zero and negative counts are refused as well.
    d.RegisterCount = 0;
    EXPECT_FALSE(ComposeReadFrame(d, f));
    d.RegisterCount = -1;
    EXPECT_FALSE(ComposeReadFrame(d, f));
    d.Function = 1;  // coils: one bit each
    d.RegisterCount = 16;
    EXPECT_TRUE(ComposeReadFrame(d, f));
    // Sixteen coils pack into 2 data bytes, so the reply is 3 + 2 + 2 = 7.
    EXPECT_EQ(f.Expect.Length, 7);

    d.Function = 16;
    // Each of these byte counts is refused, and each refusal leaves Length at 0, so no earlier
    // frame's length survives a failed compose.
    for (int n : {0, 3, 66, 255}) {
        d.ByteCount = uint8_t(n);
        EXPECT_FALSE(ComposeWriteMultiFrame(d, f)) << n;
        EXPECT_EQ(f.Length, 0);
    }
    d.ByteCount = 64;
    EXPECT_TRUE(ComposeWriteMultiFrame(d, f));
    // A function-16 frame is 7 header bytes (station, function, start, count, byte count), the
    // data and 2 CRC bytes: 7 + 64 + 2 = 73.
    EXPECT_EQ(f.Length, 73);

    d.Function = 7;
    // ComposeRequestFrame refuses function 7.
    EXPECT_FALSE(ComposeRequestFrame(d, f));
}

TEST(PreDecode, StatusStationAndFunctionFromTheRawFunctionByte)
{
    struct Case {
        const char* reply;
        uint8_t status, station, function;
    };
    // For an exception the function field holds the function without its exception bit (0x84 gives
    // 4), and Status is what marks it. Replies to functions 6 and 16 count as acknowledgements.
    const Case cases[] = {
        {frames::PvSv1, DataStruct::StatusData, 1, 4},
        {frames::Range1_K, DataStruct::StatusData, 1, 3},
        {frames::AckSetpoint1, DataStruct::StatusAck, 1, 6},
        {frames::AckPid1, DataStruct::StatusAck, 1, 16},
        {frames::Exception1_04_02, DataStruct::StatusException, 1, 4},
        {frames::Exception1_06_04, DataStruct::StatusException, 1, 6},
        {frames::Alarms200_30, DataStruct::StatusData, 200, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        DataStruct d = {};
        Bytes r = Hex(c.reply);
        std::memcpy(d.Data, r.data(), r.size());
        // The returned pointer sits just past the station and function bytes, where the rest of
        // the reply starts.
        EXPECT_EQ(PreDecodeReply(d, int(r.size())), d.Data + 2);
        EXPECT_EQ(d.Status, c.status);
        EXPECT_EQ(d.Station, c.station);
        EXPECT_EQ(d.Function, c.function);
    }
}

TEST(PreDecode, NothingOrTooMuchReceivedGivesNoDataAndChangesNothing)
{
    DataStruct d = {};
    d.Status = 99;
    d.Station = 7;
    d.Function = 3;
    // Counts below 2 leave no station and function to read, and 65 or more exceed the data buffer.
    // Each case gives nullptr and leaves Status, Station and Function untouched.
    for (int n : {0, 1, -5, 65, 1000}) {
        EXPECT_EQ(PreDecodeReply(d, n), nullptr) << n;
        EXPECT_EQ(d.Status, 99);
        EXPECT_EQ(d.Station, 7);
        EXPECT_EQ(d.Function, 3);
    }
}

TEST(Examine, SoundRepliesAreAcceptedForWhatWasSent)
{
    struct Case {
        RegisterRequest sent;
        uint8_t station;
        const char* reply;
        ReplyCheck check;
    };
    const Case cases[] = {
        {RegisterRequest::ReadPvSv, 1, frames::PvSv1, ReplyCheck::Data},
        {RegisterRequest::ReadPvSv, 200, frames::PvSv200, ReplyCheck::Data},
        {RegisterRequest::ReadAlarms, 1, frames::Alarms1_08, ReplyCheck::Data},
        {RegisterRequest::ReadAlarms, 200, frames::Alarms200_30, ReplyCheck::Data},
        {RegisterRequest::ReadOutputs, 1, frames::Outputs1_9999_0, ReplyCheck::Data},
        {RegisterRequest::ReadRange, 1, frames::Range1_K, ReplyCheck::Data},
        {RegisterRequest::ReadSetpoint, 1, frames::Setpoint1_625, ReplyCheck::Data},  // CRC byte 0
        {RegisterRequest::ReadPid, 1, frames::Pid1, ReplyCheck::Data},
        {RegisterRequest::WritePid, 1, frames::AckPid1, ReplyCheck::Acknowledged},
        {RegisterRequest::WriteRange, 1, frames::AckRange1, ReplyCheck::Acknowledged},
        {RegisterRequest::ReadPvSv, 1, frames::Exception1_04_02, ReplyCheck::Exception},
    };
    // Each case, the exception among them, must satisfy accepted(): exceptions are accepted
    // alongside data and acknowledgements.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ReplyResult r = Examine(Compose(c.sent, c.station), Hex(c.reply));
        EXPECT_EQ(r.Check, c.check) << ReplyCheckName(r.Check);
        EXPECT_TRUE(r.accepted());
    }

    DataStruct d = {};
    PrepareWriteSetpoint(d, 1, 77.0f, ZenmarLive());
    ModbusFrame f;
    ASSERT_TRUE(ComposeRequestFrame(d, f));
    EXPECT_EQ(Examine(f, Hex(frames::AckSetpoint1)).Check, ReplyCheck::Acknowledged);
    ReplyResult ex = Examine(f, Hex(frames::Exception1_06_04));
    EXPECT_EQ(ex.Check, ReplyCheck::Exception);
    EXPECT_EQ(ex.ExceptionCode, 4);
    // The result's Function keeps the raw byte with the exception bit set (0x06 | 0x80 = 0x86),
    // unlike PreDecodeReply, which stores the function without it.
    EXPECT_EQ(ex.Function, 0x86);
}

TEST(Examine, FaultyRepliesAreDroppedWithTheirReason)
{
    ModbusFrame pvsv = Compose(RegisterRequest::ReadPvSv, 1);
    ModbusFrame range = Compose(RegisterRequest::ReadRange, 1);
    ModbusFrame pid = Compose(RegisterRequest::WritePid, 1);
    Bytes good = Hex(frames::PvSv1);

    Bytes badCrc = good;
    badCrc.back() ^= 0x5A;
    // The 12 remaining bytes end in data rather than a CRC, and the case expects BadCrc, not
    // WrongLength: the CRC is judged first.
    Bytes truncated(good.begin(), good.end() - 3);
    // 15 − 2 = 13, plus 10 gives 23 bytes; the byte count becomes 23 − 3 = 20, and the CRC brings
    // the frame to 25, which is sound but not the expected 15.
    Bytes longer = good;  // 5 registers more than asked, byte count and CRC right
    longer.pop_back();
    longer.pop_back();
    longer.insert(longer.end(), 10, 0x11);
    longer[2] = uint8_t(longer.size() - 3);
    longer = WithCrc(longer);
    // 68 + 2 = 70 bytes, past the 64-byte data buffer.
    Bytes overlong = WithCrc(Bytes(68, 0x01));
    Bytes wrongCount = good;  // right length, byte count says 8
    // Thirteen bytes plus the CRC give the expected 15, but the byte count says 8 while 10 data
    // bytes are present.
    wrongCount.resize(13);
    wrongCount[2] = 8;
    wrongCount = WithCrc(wrongCount);
    Bytes otherAck = WithCrc(Hex("01 10 00 05 00 06"));  // count 6, 7 were written
    Bytes otherReg = WithCrc(Hex("01 10 00 06 00 07"));
    // An exception this long is still WrongLength, so an exception is not measured against the
    // data reply's length.
    Bytes paddedException = WithCrc(Hex("01 84 02 00 00 00 00 00 00 00 00 00 00"));  // 15 bytes

    struct Case {
        const char* what;
        // A reference: the frames it names are locals declared above, and they outlive the cases
        // array.
        const ModbusFrame& sent;
        Bytes reply;
        ReplyCheck check;
    };
    const Case cases[] = {
        {"nothing", pvsv, Bytes(), ReplyCheck::Empty},
        {"bad CRC", pvsv, badCrc, ReplyCheck::BadCrc},
        {"truncated", pvsv, truncated, ReplyCheck::BadCrc},
        {"two bytes", pvsv, Bytes(good.begin(), good.begin() + 2), ReplyCheck::TooShort},
        {"four-byte ack", pid, Hex("01 10 00 05"), ReplyCheck::TooShort},
        {"other station", pvsv, Hex(frames::PvSv200), ReplyCheck::WrongStation},
        {"reply to another read", range, good, ReplyCheck::WrongFunction},
        {"exception to another function", range, Hex(frames::Exception1_04_02), ReplyCheck::WrongFunction},
        {"shorter valid frame", pvsv, Hex(frames::Outputs1_10000_0), ReplyCheck::WrongLength},
        {"longer valid frame", pvsv, longer, ReplyCheck::WrongLength},
        {"over the data buffer", pvsv, overlong, ReplyCheck::TooLong},
        {"byte count disagrees", pvsv, wrongCount, ReplyCheck::BadByteCount},
        {"ack of another count", pid, otherAck, ReplyCheck::BadEcho},
        {"ack of another register", pid, otherReg, ReplyCheck::BadEcho},
        {"exception padded to the data length", pvsv, paddedException, ReplyCheck::WrongLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyResult r = Examine(c.sent, c.reply);
        EXPECT_EQ(r.Check, c.check) << ReplyCheckName(r.Check);
        // No faulty reply may count as accepted, whatever reason it is given.
        EXPECT_FALSE(r.accepted());
    }
}

TEST(Examine, NeverReadsPastTheDataBufferWhateverLengthIsClaimed)
{
    // A 64-byte buffer followed by a guard; a claimed length beyond the buffer
    // is refused before a byte is read.
    struct Guarded {
        // The buffer is exactly DataSize bytes and the guard right after it; everything is filled
        // with 0xEE.
        uint8_t data[DataStruct::DataSize];
        uint8_t guard[64];
    } g;
    std::memset(&g, 0xEE, sizeof g);
    ModbusFrame pvsv = Compose(RegisterRequest::ReadPvSv, 1);
    // Lengths past the buffer give TooLong, and a null buffer or a negative length gives Empty,
    // each judged before any byte is read.
    EXPECT_EQ(ExamineReply(pvsv.Expect, g.data, 65).Check, ReplyCheck::TooLong);
    EXPECT_EQ(ExamineReply(pvsv.Expect, g.data, 128).Check, ReplyCheck::TooLong);
    EXPECT_EQ(ExamineReply(pvsv.Expect, nullptr, 15).Check, ReplyCheck::Empty);
    EXPECT_EQ(ExamineReply(pvsv.Expect, g.data, -3).Check, ReplyCheck::Empty);
}

TEST(Examine, StationCheckCanBeLeftOutForTheSmallModel)
{
    ModbusFrame f = Compose(RegisterRequest::ReadPvSv, 1);
    f.Expect.CheckStation = false;
    // With CheckStation off the station byte is not compared, so station 200's reply passes a
    // request sent to station 1.
    EXPECT_EQ(Examine(f, Hex(frames::PvSv200)).Check, ReplyCheck::Data);
    EXPECT_EQ(Examine(f, Hex(frames::Exception1_04_02)).Check, ReplyCheck::Exception);
}

TEST(Examine, TallyCountsExceptionsApartFromDataAndDrops)
{
    ReplyTally t;
    ModbusFrame f = Compose(RegisterRequest::ReadPvSv, 1);
    for (const char* r : {frames::PvSv1, frames::Exception1_04_02, frames::PvSv200, frames::Exception1_04_02})
        t.count(Examine(f, Hex(r)).Check);
    t.count(ReplyCheck::Acknowledged);
    EXPECT_EQ(t.Data, 1u);
    EXPECT_EQ(t.Exceptions, 2u);
    EXPECT_EQ(t.Dropped, 1u);
    EXPECT_EQ(t.Acknowledged, 1u);
}

TEST(Registers, ReadReg16IsSignedAndPutReg16Clamps)
{
    const uint8_t fffe[] = {0xFF, 0xFE};
    const uint8_t r7fff[] = {0x7F, 0xFF};
    const uint8_t r8000[] = {0x80, 0x00};
    // ReadReg16 reads high byte first as signed 16-bit: FF FE is −2 and 80 00 is −32768.
    EXPECT_EQ(ReadReg16(fffe), -2);
    EXPECT_EQ(ReadReg16(r7fff), 32767);
    EXPECT_EQ(ReadReg16(r8000), -32768);
    uint8_t out[2];
    const struct {
        int value;
        uint8_t hi, lo;
    } cases[] = {{-2, 0xFF, 0xFE}, {10000, 0x27, 0x10}, {70000, 0x7F, 0xFF}, {-70000, 0x80, 0x00}};
    for (const auto& c : cases) {
        PutReg16(out, c.value);
        EXPECT_EQ(out[0], c.hi) << c.value;
        EXPECT_EQ(out[1], c.lo) << c.value;
    }
}
