// Register requests, conversions and reply decoding of the controller plug-ins.
#include "zenmar_regs.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Copies at most N-1 characters and zero-fills the rest, so the field always ends in a terminator;
// a longer text is cut short.
template <size_t N>
void SetText(char (&field)[N], const char* text)
{
    size_t n = std::strlen(text);
    if (n > N - 1) n = N - 1;
    std::memcpy(field, text, n);
    std::memset(field + n, 0, N - n);
}

// A terminated copy of a fixed text field (read within the field only).
template <size_t N>
std::array<char, N + 1> Terminated(const char (&field)[N])
{
    // The extra zero byte terminates the copy even when the field is full.
    std::array<char, N + 1> copy{};
    std::memcpy(copy.data(), field, N);
    return copy;
}

// Numeric value of a fixed text field.
template <size_t N>
double TextValue(const char (&field)[N]) { return std::atof(Terminated(field).data()); }

// atoi stops at the first non-digit, so "2.0" gives 2; DecimalText is read this way.
template <size_t N>
int TextInt(const char (&field)[N]) { return std::atoi(Terminated(field).data()); }

// Each entry gives the function, the first register and the register count; for example, WritePid
// sends registers 5 to 11.
const RegisterRequestDesc RequestTable[] = {
    {RegisterRequest::ReadPvSv, modbus::ReadInputRegisters, 0, 5},
    {RegisterRequest::ReadAlarms, modbus::ReadInputRegisters, 6, 1},
    {RegisterRequest::ReadOutputs, modbus::ReadInputRegisters, 3, 2},
    {RegisterRequest::ReadRange, modbus::ReadHoldingRegisters, 15, 5},
    {RegisterRequest::ReadSetpoint, modbus::ReadHoldingRegisters, 2, 1},
    {RegisterRequest::ReadPid, modbus::ReadHoldingRegisters, 5, 7},
    {RegisterRequest::WriteSetpoint, modbus::WriteSingleRegister, 2, 1},
    {RegisterRequest::WritePid, modbus::WriteMultipleRegisters, 5, 7},
    {RegisterRequest::WriteRange, modbus::WriteMultipleRegisters, 15, 5},
};

// Whole reply frame of a read of `registers` registers: 5 + 2 x registers.
bool IsDataReply(const uint8_t* reply, int length, uint8_t function, int registers)
{
    // For 5 registers, the frame is 15 bytes: station, function, byte count 10, ten data bytes and
    // two CRC bytes. The station byte is not checked here.
    return reply && length == 5 + 2 * registers && length <= modbus::MaxReply &&
           reply[1] == function && reply[2] == 2 * registers;
}

// Input type name and unit text of the range's codes (unknown codes keep
// the texts there are).
void NameRange(RangeSettings& r)
{
    // An unknown type code leaves InputTypeName unchanged, and a unit code other than 0 or 1
    // leaves UnitText unchanged.
    if (const InputType* t = FindInputType(r.InputTypeCode)) SetText(r.InputTypeName, t->Name);
    if (r.UnitCode == 0) SetText(r.UnitText, "C");
    else if (r.UnitCode == 1) SetText(r.UnitText, "F");
}

// Only decimal positions 0 to 2 have a divisor; any other keeps the one in force.
void SetDivisor(ZenmarLive& live, int position)
{
    // Position 1 divides by 10, so a raw 4000 reads as 400.0.
    static const int32_t divisors[] = {1, 10, 100};
    if (position >= 0 && position <= 2) live.Divisor = divisors[position];
}

// The range's limits put in force: span, texts (with the live decimal
// places) and the live range.
void PutRangeInForce(ZenmarLive& live)
{
    RangeSettings& r = live.Range;
    // The texts are formatted with live.DecimalPlaces as it stands. DecodeRange sets the decimal
    // places before calling this, while ApplyRangeSettings sets them after.
    r.Span = r.High - r.Low;
    FormatValue(r.Low, live.DecimalPlaces, r.LowText);
    FormatValue(r.High, live.DecimalPlaces, r.HighText);
    // The decimal position is stored as text with 1 place, such as "2.0", which TextInt reads back
    // as 2.
    FormatValue(float(r.DecimalPoint), 1, r.DecimalText);
    live.RangeLow = r.Low;
    live.RangeHigh = r.High;
    live.Span = r.Span;
}

// The span as the PID conversions use it: truncated to an integer.
int SpanInt(const ZenmarLive& live)
{
    double s = live.Span;
    // A span that is NaN or outside the int range gives 0, which makes the Hys and ArW registers
    // 0.
    if (!(s == s) || s > 2147483647.0 || s < -2147483648.0) return 0;
    return int(s);
}

// Nearest integer, halves away from zero, within the i32 range.
int32_t RoundNearest(double x)
{
    // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return int32_t(std::lround(x));
}

}  // namespace

// ---- conversions ----------------------------------------------------------------

int32_t RoundValue(double x)
{
    // A NaN value gives 0, and values beyond the i32 range are clamped to its ends.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    // Truncates toward zero and rounds up only a positive fraction above one half: 2.5 becomes 2,
    // 2.6 becomes 3, and -2.6 becomes -2.
    double whole = std::trunc(x);
    int32_t r = int32_t(whole);
    // The guard keeps the increment from overflowing at the top of the range.
    if (x - whole > 0.5 && r < 2147483647) ++r;
    return r;
}

float RawToUnits(int raw, float span, float low)
{
    // Raw 0 to 10000 spans the range from low: raw 5000 with span 200 and low -50 gives 50.
    return float(double(raw) / 10000.0 * double(span) + double(low));
}

int32_t UnitsToRaw(float value, float low, float span)
{
    // A zero span gives 0 instead of a division by zero.
    if (span == 0.0f) return 0;
    // The inverse of RawToUnits: 50 with low -50 and span 200 gives 5000.
    return RoundValue((double(value) - double(low)) * 10000.0 / double(span));
}

int32_t ScaleToInt(float value, int factor, int divisor)
{
    // Factor 10 with value 1.25 gives 12.5, which RoundValue turns into 12; a zero divisor gives
    // 0.
    if (divisor == 0) return 0;
    return RoundValue(double(factor) * double(value) / double(divisor));
}

bool FormatValue(float value, int places, char* text, size_t size)
{
    if (!text || size == 0) return false;
    switch (places) {
    // 0 places goes through RoundValue, so 2.5 prints as "2".
    case 0: std::snprintf(text, size, "%d", int(RoundValue(value))); return true;
    case 1: std::snprintf(text, size, "%.1f", double(value)); return true;
    case 2: std::snprintf(text, size, "%.2f", double(value)); return true;
    // More than 2 places, or any negative count, leaves the text untouched and returns false.
    default: return false;
    }
}

// ---- input types ----------------------------------------------------------------

const InputType InputTypes[11] = {
    {1, "RTD Pt100"},
    {2, "Type J TC 0-400C, 32-752F"},
    {3, "Type K TC 0-400C, 32-752F"},
    {4, "Type R TC 0-1600C, 32-2912F"},
    {5, "Type B TC 0-1800C, 32-3272F"},
    {6, "Type S TC 0-1600C, 32-2912F"},
    {7, "Type T TC (-200)+200C, (-128)+392F"},
    {8, "Type E TC 0-800C, 32-1472F"},
    {18, "Type N TC 0-1300C, 32-2372F"},
    {19, "Type PL-II TC 0-1300C, 32-2372F"},
    {22, "DC 1-5V"},
};

const InputType* FindInputType(int code)
{
    // Linear search; a code missing from the table gives null.
    for (const InputType& t : InputTypes)
        if (t.Code == code) return &t;
    return nullptr;
}

bool DecimalPointAllowed(int inputTypeCode, int position)
{
    // DC 1-5V accepts positions 0 to 2; every other type, known or not, accepts any position up to
    // 1.
    if (inputTypeCode == InputTypeDc1to5V) return position >= 0 && position <= 2;
    return position <= 1;
}

// ---- requests -------------------------------------------------------------------

const RegisterRequestDesc& DescribeRequest(RegisterRequest request)
{
    // A request missing from the table falls back to the first entry, the PV/SV read.
    for (const RegisterRequestDesc& r : RequestTable)
        if (r.Request == request) return r;
    return RequestTable[0];
}

bool PollRequest(uint8_t kind, RegisterRequest& request)
{
    // Only the four poll kinds map to a request; any other kind returns false and leaves `request`
    // as it was.
    switch (kind) {
    case PollPvSv: request = RegisterRequest::ReadPvSv; return true;
    case PollAlarms: request = RegisterRequest::ReadAlarms; return true;
    case PollOutputs: request = RegisterRequest::ReadOutputs; return true;
    case PollRange: request = RegisterRequest::ReadRange; return true;
    default: return false;
    }
}

void PrepareRequest(DataStruct& d, RegisterRequest request, uint8_t station)
{
    const RegisterRequestDesc& r = DescribeRequest(request);
    d.Station = station;
    d.Function = r.Function;
    d.FirstRegister = r.FirstRegister;
    d.RegisterCount = r.Count;
    // Only a multiple-register write carries a byte count, 2 per register: 14 for the PID write.
    d.ByteCount = r.Function == modbus::WriteMultipleRegisters ? uint8_t(2 * r.Count) : 0;
    d.SendWord = 0;
    d.RefWord = 0;
    // A read expects 2 bytes per register plus 5, so 15 for PV/SV; every write expects the fixed
    // acknowledgement length.
    d.StatedLength = (r.Function == modbus::ReadHoldingRegisters ||
                      r.Function == modbus::ReadInputRegisters)
                         ? 2 * r.Count + 5
                         : modbus::WriteAckLength;
}

void PrepareWriteSetpoint(DataStruct& d, uint8_t station, float setpoint, const ZenmarLive& live)
{
    PrepareRequest(d, RegisterRequest::WriteSetpoint, station);
    // PrepareRequest leaves Data alone, so the raw setpoint written here is the request's payload.
    PutReg16(d.Data, UnitsToRaw(setpoint, live.RangeLow, live.Span));
}

void PidRegisterValues(const PidValues& pid, const ZenmarLive& live, int32_t (&registers)[7])
{
    // The span is truncated first: 99.9 becomes 99.
    int span = SpanInt(live);
    registers[0] = ScaleToInt(pid.P, 10, 1);
    registers[1] = ScaleToInt(pid.I, 10, 1);
    registers[2] = ScaleToInt(pid.D, 10, 1);
    // Hys goes out in ten-thousandths of the span: 1.0 with span 200 gives 50; a zero span gives
    // 0.
    registers[3] = ScaleToInt(pid.Hys, 10000, span);
    registers[4] = ScaleToInt(pid.Cool, 10, 1);
    // DeadBand goes out in hundredths; P, I, D and Cool go out in tenths.
    registers[5] = ScaleToInt(pid.DeadBand, 100, 1);
    registers[6] = ScaleToInt(pid.ArW, 10000, span);
}

void PrepareWritePid(DataStruct& d, uint8_t station, const PidValues& pid, const ZenmarLive& live)
{
    PrepareRequest(d, RegisterRequest::WritePid, station);
    int32_t regs[7];
    PidRegisterValues(pid, live, regs);
    for (int i = 0; i < 7; ++i) PutReg16(d.Data + 2 * i, regs[i]);
}

void PrepareWriteRange(DataStruct& d, uint8_t station, ZenmarLive& live)
{
    // The entered texts are put in force first, so the divisor and limits below come from them.
    ApplyRangeSettings(live);
    PrepareRequest(d, RegisterRequest::WriteRange, station);
    const RangeSettings& r = live.Range;
    // The limits go out in register units (value x divisor), rounded, so a
    // limit with decimals reads back as it was entered.
    PutReg16(d.Data + 0, r.InputTypeCode);
    PutReg16(d.Data + 2, r.UnitCode);
    // A low limit of 12.5 with divisor 10 goes out as 125.
    PutReg16(d.Data + 4, RoundNearest(double(r.Low) * live.Divisor));
    PutReg16(d.Data + 6, RoundNearest(double(r.High) * live.Divisor));
    // The position comes from its text: "1.0" goes out as 1.
    PutReg16(d.Data + 8, TextInt(r.DecimalText));
}

// ---- decoding -------------------------------------------------------------------

bool DecodePvSv(ZenmarLive& live, const uint8_t* reply, int length)
{
    if (!IsDataReply(reply, length, modbus::ReadInputRegisters, 5)) return false;
    // PV is register 0 and SV register 1 (bytes 3-4 and 5-6). Both are scaled with whatever span
    // and range low live holds, even before any range reply.
    live.PV = RawToUnits(ReadReg16(reply + 3), live.Span, live.RangeLow);
    live.SV = RawToUnits(ReadReg16(reply + 5), live.Span, live.RangeLow);
    return true;
}

bool DecodeAlarms(ZenmarLive& live, const uint8_t* reply, int length)
{
    if (!IsDataReply(reply, length, modbus::ReadInputRegisters, 1)) return false;
    // Byte 4 is the low byte of the only register; bit 0x10 lights alarm 1 and bit 0x20 lights
    // alarm 2.
    live.AlarmStatus = reply[4];
    live.Alarm1 = (live.AlarmStatus & 0x10) ? 1 : 0;
    live.Alarm2 = (live.AlarmStatus & 0x20) ? 1 : 0;
    return true;
}

bool DecodeOutputs(ZenmarLive& live, const uint8_t* reply, int length)
{
    if (!IsDataReply(reply, length, modbus::ReadInputRegisters, 2)) return false;
    // An output register at or above 10000, full scale, lights its lamp.
    live.Output1 = ReadReg16(reply + 3) >= 10000 ? 1 : 0;
    live.Output2 = ReadReg16(reply + 5) >= 10000 ? 1 : 0;
    return true;
}

bool DecodeRange(ZenmarLive& live, const uint8_t* reply, int length)
{
    if (!IsDataReply(reply, length, modbus::ReadHoldingRegisters, 5)) return false;
    RangeSettings& r = live.Range;
    // Only the low bytes of the type and unit registers are kept. Low, high and the decimal point
    // are registers 17, 18 and 19.
    r.InputTypeCode = reply[4];
    r.UnitCode = reply[6];
    r.DecimalPoint = ReadReg16(reply + 11);
    live.DecimalPlaces = r.DecimalPoint;
    // The divisor is set before the limits are divided: raw 0 and 4000 with position 1 give 0.0
    // and 400.0. A position outside 0 to 2 keeps the old divisor.
    SetDivisor(live, r.DecimalPoint);
    r.Low = float(double(ReadReg16(reply + 7)) / live.Divisor);
    r.High = float(double(ReadReg16(reply + 9)) / live.Divisor);
    PutRangeInForce(live);
    NameRange(r);
    return true;
}

bool DecodePid(PidValues& pid, const ZenmarLive& live, const uint8_t* reply, int length)
{
    if (!IsDataReply(reply, length, modbus::ReadHoldingRegisters, 7)) return false;
    double span = SpanInt(live);
    auto reg = [&](int i) { return double(ReadReg16(reply + 3 + 2 * i)); };
    pid.P = float(reg(0) / 10.0);
    pid.I = float(reg(1) / 10.0);
    pid.D = float(reg(2) / 10.0);
    // The inverse of PidRegisterValues: register 50 with span 200 gives 1.0.
    pid.Hys = float(span * reg(3) / 10000.0);
    pid.Cool = float(reg(4) / 10.0);
    pid.DeadBand = float(reg(5) / 100.0);
    pid.ArW = float(span * reg(6) / 10000.0);
    return true;
}

bool DecodeSetpoint(float& setpoint, const ZenmarLive& live, const uint8_t* reply, int length)
{
    if (!IsDataReply(reply, length, modbus::ReadHoldingRegisters, 1)) return false;
    // The setpoint uses the same raw-to-units scaling as the PV.
    setpoint = RawToUnits(ReadReg16(reply + 3), live.Span, live.RangeLow);
    return true;
}

PollOutcome HandlePollReply(ZenmarLive& live, DataStruct& d, const ReplyExpectation& expect, int received,
                            ReplyTally& tally)
{
    PollOutcome out;
    // When PreDecodeReply refuses the reply, the check is classed by byte count alone: none, more
    // than the data buffer holds, or otherwise too short.
    if (!PreDecodeReply(d, received)) {
        out.Result.Check = received <= 0                   ? ReplyCheck::Empty
                           : received > DataStruct::DataSize ? ReplyCheck::TooLong
                                                             : ReplyCheck::TooShort;
        tally.count(out.Result.Check);
        return out;
    }
    out.Result = ExamineReply(expect, d.Data, received);
    tally.count(out.Result.Check);
    // A bad CRC clears the first 60 data bytes, so no stale reply is decoded later.
    if (out.Result.Check == ReplyCheck::BadCrc) std::memset(d.Data, 0, 60);
    // A reply of the expected length from the station with a good CRC but
    // another function passes the checks: it is not decoded, but the poll
    // it answers is over.
    bool otherFunction = out.Result.Check == ReplyCheck::WrongFunction && received == expect.Length;
    if (!out.Result.accepted() && !otherFunction) return out;

    // Any reply that ends a poll turns the communication lamp flag off.
    live.CommFlag = 0;
    bool answersRead = expect.Function >= modbus::ReadCoils && expect.Function <= modbus::ReadInputRegisters;
    // Write acknowledgements stop here, without a kind and with the poll kind kept.
    if (!answersRead) return out;
    out.Kind = d.PollKind;
    // Only a Data check is decoded; a reply with another function ends the poll and leaves the
    // values as they were.
    if (out.Result.Check == ReplyCheck::Data) {
        switch (out.Kind) {
        case PollPvSv: out.Decoded = DecodePvSv(live, d.Data, received); break;
        case PollAlarms: out.Decoded = DecodeAlarms(live, d.Data, received); break;
        case PollOutputs: out.Decoded = DecodeOutputs(live, d.Data, received); break;
        case PollRange: out.Decoded = DecodeRange(live, d.Data, received); break;
        default: break;
        }
    }
    // Clearing the poll kind marks the poll as answered; other kinds are kept.
    if (out.Kind >= PollPvSv && out.Kind <= PollRange) d.PollKind = 0;
    return out;
}

void ApplyRangeSettings(ZenmarLive& live)
{
    RangeSettings& r = live.Range;
    NameRange(r);
    // The position comes from the text: "2.0" gives 2.
    int position = TextInt(r.DecimalText);
    r.DecimalPoint = position;
    // An entered position sets the divisor to 10 to its power; one that has
    // no integer divisor (below 0, or past what 32 bits hold) keeps the one
    // in force rather than dividing by zero.
    if (position >= 0 && position <= 9) {
        int32_t divisor = 1;
        for (int i = 0; i < position; ++i) divisor *= 10;
        live.Divisor = divisor;
    }
    // The limits are read from their texts with atof; a text that is not a number reads as 0.
    r.Low = float(TextValue(r.LowText));
    r.High = float(TextValue(r.HighText));
    // The texts take the decimal places in force until now.
    PutRangeInForce(live);
    // Only now does the entered position become the decimal places used by PanelValueText and by
    // the next PutRangeInForce.
    live.DecimalPlaces = position;
}

// ---- data map -------------------------------------------------------------------

const MapItemDesc Zenmar4MapItems[6] = {
    {"Fuji2,7-8B", PollOutputs, 0, 2, 2, 3},
    {"Fuji2,7-8G", PollOutputs, 2, 2, 2, 5},
    {"Fuji3,7-8C", PollPvSv, 4, 4, 15, 0},
    {"Fuji3,7-8H", PollPvSv, 8, 4, 15, 4},
    {"Fuji1,7-8A", PollAlarms, 12, 1, 0, 0},
    {"Fuji1,7-8F", PollAlarms, 13, 1, 0, 1},
};

const MapItemDesc Zenmar3MapItems[5] = {
    {"Fuji2,14-15B", PollOutputs, 0, 2, 2, 3},
    {"Fuji3,14-15C", PollPvSv, 2, 4, 15, 0},
    {"Fuji3,14-15E", PollPvSv, 6, 4, 15, 4},
    {"Fuji1,14-15A", PollAlarms, 10, 1, 0, 0},
    {"Fuji1,14-15F", PollAlarms, 11, 1, 0, 1},
};

bool MapItemBytes(const MapItemDesc& item, uint8_t kind, const ZenmarLive& live,
                  const uint8_t* reply, int length, uint8_t* out, size_t outSize)
{
    // The item must match the poll kind, have a length, and fit in `out`.
    if (!out || item.MessageId != kind || item.Length == 0 || item.Length > outSize) return false;
    uint8_t source[8] = {};
    size_t sourceSize = 0;
    const uint8_t* from = source;
    switch (kind) {
    case PollPvSv:
        // The raw float bytes of PV and SV make up source bytes 0-3 and 4-7.
        std::memcpy(source, &live.PV, 4);
        std::memcpy(source + 4, &live.SV, 4);
        sourceSize = 8;
        break;
    case PollAlarms:
        source[0] = uint8_t(live.Alarm1 ? 1 : 0);
        source[1] = uint8_t(live.Alarm2 ? 1 : 0);
        sourceSize = 2;
        break;
    case PollOutputs:
        // Output items copy raw reply bytes and only for data type 2.
        if (item.DataType != 2 || !reply || length < 2) return false;
        from = reply;
        // A 9-byte outputs reply gives 7 source bytes: station, function, byte count and the two
        // registers.
        sourceSize = size_t(length > modbus::MaxReply ? modbus::MaxReply : length) - 2;  // not the CRC
        break;
    default:
        return false;
    }
    // An item reaching past its source writes nothing.
    if (size_t(item.SourceOffset) + item.Length > sourceSize) return false;
    std::memcpy(out, from + item.SourceOffset, item.Length);
    return true;
}

int WritePollToMap(const MapItemDesc* items, int count, uint8_t kind, const ZenmarLive& live, const uint8_t* reply,
                   int length, uint8_t* map, size_t mapSize, void (*written)(int index, void* context),
                   void* context)
{
    if (!items || !map) return 0;
    // Items are compared with the map as the reply found it, so an item that
    // shares bytes with one written before it still sees its own change.
    const std::vector<uint8_t> before(map, map + mapSize);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const MapItemDesc& item = items[i];
        // Items of another kind, or reaching past the map, are skipped.
        if (item.MessageId != kind || size_t(item.MapOffset) + item.Length > mapSize) continue;
        if (!MapItemBytes(item, kind, live, reply, length, map + item.MapOffset, mapSize - item.MapOffset)) continue;
        // The count includes written items whether or not they changed.
        ++n;
        // A display shows what its item holds: an unchanged item is not redrawn.
        bool changed = std::memcmp(before.data() + item.MapOffset, map + item.MapOffset, item.Length) != 0;
        // The callback gets the item's index in `items` only when its bytes changed.
        if (written && changed) written(i, context);
    }
    return n;
}
