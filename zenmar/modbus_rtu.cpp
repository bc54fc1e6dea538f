// Modbus RTU framing: CRC-16, request frames and the checks of a reply.
#include "modbus_rtu.h"

#include <cstring>

namespace {

// High byte first, so 0x1234 goes out as 0x12, 0x34.
void PutWord(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v & 0xFF);
}

}  // namespace

// Reflected CRC-16 with polynomial 0xA001 and start value 0xFFFF; a null pointer, a non-positive
// count or a negative start returns 0xFFFF untouched.
uint16_t CalcCrc16(int count, int start, const uint8_t* data)
{
    uint16_t crc = 0xFFFF;
    if (!data || count <= 0 || start < 0) return crc;
    const uint8_t* p = data + start;
    for (int i = 0; i < count; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) {
            if (crc & 1)
                crc = uint16_t((crc >> 1) ^ 0xA001);
            else
                crc = uint16_t(crc >> 1);
        }
    }
    return crc;
}

// Reads frame[count] and frame[count + 1], so the caller must hold count + 2 bytes; the CRC's low
// byte must come first.
int CheckCrcBytes(int count, const uint8_t* frame)
{
    if (!frame || count < 1) return 0;
    uint16_t crc = CalcCrc16(count, 0, frame);
    return frame[count] == uint8_t(crc & 0xFF) && frame[count + 1] == uint8_t(crc >> 8) ? 1 : 0;
}

// Out-of-range values are clamped, not wrapped: 40000 goes out as 0x7F, 0xFF, and -1 as 0xFF,
// 0xFF.
void PutReg16(uint8_t* p, int value)
{
    if (value < -32768) value = -32768;
    if (value > 32767) value = 32767;
    PutWord(p, uint16_t(value));
}

namespace {

// Appends the low byte, then the high byte, and grows Length by 2; Bytes must have room, which
// MaxFrame gives even the longest write-multiple.
void AppendCrc(ModbusFrame& out)
{
    uint16_t crc = CalcCrc16(out.Length, 0, out.Bytes);
    out.Bytes[out.Length++] = uint8_t(crc & 0xFF);
    out.Bytes[out.Length++] = uint8_t(crc >> 8);
}

// Station, function and first register: the first four bytes of every request.
void PutHead(ModbusFrame& out, uint8_t station, uint8_t function, uint16_t first)
{
    out.Bytes[0] = station;
    out.Bytes[1] = function;
    PutWord(out.Bytes + 2, first);
}

// Ends the frame with its CRC and records the reply that answers it.
void Seal(ModbusFrame& out, uint8_t station, uint8_t function, uint16_t first, uint16_t word, int replyLength)
{
    AppendCrc(out);
    out.Expect.Station = station;
    out.Expect.Function = function;
    out.Expect.FirstRegister = first;
    out.Expect.Word = word;
    out.Expect.Length = replyLength;
}

bool IsRead(uint8_t function)
{
    return function >= modbus::ReadCoils && function <= modbus::ReadInputRegisters;
}

bool IsWrite(uint8_t function)
{
    return function == modbus::WriteSingleCoil || function == modbus::WriteSingleRegister ||
           function == modbus::WriteMultipleRegisters;
}

}  // namespace

bool ComposeReadFrame(const DataStruct& rq, ModbusFrame& out)
{
    out = ModbusFrame();
    if (!IsRead(rq.Function)) return false;
    uint16_t first = uint16_t(rq.FirstRegister & 0xFFFF);
    int count = rq.RegisterCount;
    // Checked before the 16-bit cast below, so a count of 0 or above 0xFFFF is refused rather than
    // truncated.
    if (count < 1 || count > 0xFFFF) return false;
    bool bits = rq.Function == modbus::ReadCoils || rq.Function == modbus::ReadDiscreteInputs;
    // A bit read packs eight bits per byte and a register read takes two bytes per register: 10
    // coils need 2 bytes and a 7-byte reply, and 5 registers need 10 bytes and a 15-byte reply
    // (station, function, byte count, data, CRC). With the 64-byte limit, at most 29 registers
    // fit.
    int dataBytes = bits ? (count + 7) / 8 : 2 * count;
    int replyLength = dataBytes + 5;
    if (replyLength > modbus::MaxReply) return false;

    PutHead(out, rq.Station, rq.Function, first);
    PutWord(out.Bytes + 4, uint16_t(count));
    out.Length = 6;
    Seal(out, rq.Station, rq.Function, first, uint16_t(count), replyLength);
    return true;
}

bool ComposeWriteFrame(const DataStruct& rq, ModbusFrame& out)
{
    out = ModbusFrame();
    uint16_t first = uint16_t(rq.FirstRegister & 0xFFFF);
    // The request's Function is not consulted: the frame is always function 6, and its echo word
    // is rebuilt from the two data bytes so that the acknowledgement can be matched.
    PutHead(out, rq.Station, modbus::WriteSingleRegister, first);
    out.Bytes[4] = rq.Data[0];
    out.Bytes[5] = rq.Data[1];
    out.Length = 6;
    Seal(out, rq.Station, modbus::WriteSingleRegister, first, uint16_t(rq.Data[0] << 8 | rq.Data[1]),
         modbus::WriteAckLength);
    return true;
}

bool ComposeWriteMultiFrame(const DataStruct& rq, ModbusFrame& out)
{
    out = ModbusFrame();
    int n = rq.ByteCount;
    // An even count from 2 to 64 keeps the register count n / 2 within one byte, so byte 4 is
    // always 0; 4 data bytes give 2 registers and a 13-byte frame with the CRC.
    if (n < 2 || n > DataStruct::DataSize || (n & 1)) return false;
    uint16_t first = uint16_t(rq.FirstRegister & 0xFFFF);
    PutHead(out, rq.Station, modbus::WriteMultipleRegisters, first);
    out.Bytes[4] = 0;
    out.Bytes[5] = uint8_t(n / 2);
    out.Bytes[6] = uint8_t(n);
    std::memcpy(out.Bytes + 7, rq.Data, size_t(n));
    out.Length = 7 + n;
    Seal(out, rq.Station, modbus::WriteMultipleRegisters, first, uint16_t(n / 2), modbus::WriteAckLength);
    return true;
}

bool ComposeRequestFrame(const DataStruct& rq, ModbusFrame& out)
{
    if (IsRead(rq.Function)) return ComposeReadFrame(rq, out);
    if (rq.Function == modbus::WriteSingleRegister) return ComposeWriteFrame(rq, out);
    if (rq.Function == modbus::WriteMultipleRegisters) return ComposeWriteMultiFrame(rq, out);
    // Write single coil and unknown functions are refused with an empty frame.
    out = ModbusFrame();
    return false;
}

const uint8_t* PreDecodeReply(DataStruct& rq, int received)
{
    if (received < 2 || received > DataStruct::DataSize) return nullptr;
    uint8_t raw = rq.Data[1];
    // No CRC or length check happens here; ExamineReply does that. The exception bit gives
    // StatusException; otherwise a read function gives StatusData, a write function StatusAck, and
    // any other function keeps StatusNone.
    rq.Status = DataStruct::StatusNone;
    rq.Station = rq.Data[0];
    if (raw & modbus::ExceptionBit) rq.Status = DataStruct::StatusException;
    rq.Function = uint8_t(raw & 0x7F);
    if (rq.Status != DataStruct::StatusException) {
        if (IsRead(rq.Function))
            rq.Status = DataStruct::StatusData;
        else if (IsWrite(rq.Function))
            rq.Status = DataStruct::StatusAck;
    }
    return rq.Data + 2;
}

const char* ReplyCheckName(ReplyCheck check)
{
    switch (check) {
    case ReplyCheck::Data: return "data";
    case ReplyCheck::Acknowledged: return "acknowledged";
    case ReplyCheck::Exception: return "exception";
    case ReplyCheck::Empty: return "empty";
    case ReplyCheck::TooLong: return "too long";
    case ReplyCheck::TooShort: return "too short";
    case ReplyCheck::BadCrc: return "bad CRC";
    case ReplyCheck::WrongStation: return "wrong station";
    case ReplyCheck::WrongFunction: return "wrong function";
    case ReplyCheck::WrongLength: return "wrong length";
    case ReplyCheck::BadByteCount: return "bad byte count";
    case ReplyCheck::BadEcho: return "bad echo";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

ReplyResult ExamineReply(const ReplyExpectation& expect, const uint8_t* reply, int received)
{
    ReplyResult r;
    // The size checks come first, so the CRC check below reads only inside the received bytes: the
    // last two bytes of a frame of at least 5 bytes.
    if (!reply || received <= 0) {
        r.Check = ReplyCheck::Empty;
        return r;
    }
    if (received > modbus::MaxReply) {
        r.Check = ReplyCheck::TooLong;
        return r;
    }
    if (received < modbus::MinReply) {
        r.Check = ReplyCheck::TooShort;
        return r;
    }
    r.Station = reply[0];
    r.Function = reply[1];
    if (!CheckCrcBytes(received - 2, reply)) {
        r.Check = ReplyCheck::BadCrc;
        return r;
    }
    if (expect.CheckStation && r.Station != expect.Station) {
        r.Check = ReplyCheck::WrongStation;
        return r;
    }
    // Bit 7 is masked so that an exception reply still matches the function that was asked for.
    if ((r.Function & 0x7F) != expect.Function) {
        r.Check = ReplyCheck::WrongFunction;
        return r;
    }
    if (r.Function & modbus::ExceptionBit) {
        if (received != modbus::ExceptionLength) {
            r.Check = ReplyCheck::WrongLength;
            return r;
        }
        r.ExceptionCode = reply[2];
        r.Check = ReplyCheck::Exception;
        return r;
    }
    // Any non-exception reply must have exactly the length recorded when the request was composed.
    if (received != expect.Length) {
        r.Check = ReplyCheck::WrongLength;
        return r;
    }
    if (IsRead(expect.Function)) {
        // The byte count must equal what remains after station, function, byte count and CRC: a
        // 15-byte reply must say 10.
        r.Check = reply[2] == received - 5 ? ReplyCheck::Data : ReplyCheck::BadByteCount;
        return r;
    }
    // Write acknowledgement: register, then value (write single) or count (write multiple).
    uint16_t reg = uint16_t(reply[2] << 8 | reply[3]);
    uint16_t word = uint16_t(reply[4] << 8 | reply[5]);
    r.Check = reg == expect.FirstRegister && word == expect.Word ? ReplyCheck::Acknowledged
                                                                 : ReplyCheck::BadEcho;
    return r;
}

void ReplyTally::count(ReplyCheck check)
{
    // Every verdict that accepted() rejects is counted as Dropped.
    switch (check) {
    case ReplyCheck::Data: ++Data; break;
    case ReplyCheck::Acknowledged: ++Acknowledged; break;
    case ReplyCheck::Exception: ++Exceptions; break;
    default: ++Dropped; break;
    }
}
