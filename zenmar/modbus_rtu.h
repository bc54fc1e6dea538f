// Modbus RTU framing of the controller plug-ins, as plain code: bytes in,
// bytes out. Nothing here touches a port, a window or a thread; the plug-in's
// senders and reply handlers wrap these (and the stand-in checks use them
// natively as well).
//
// Frames are station, function, payload, CRC-16 (low byte first). Register
// values travel high byte first.
#pragma once

#include <cstddef>
#include <cstdint>

// The current request and its reply (the plug-in's exported `dStruct`).
// One serves every request of a plug-in: the channel writes each reply into
// Data, so requests and replies go strictly one at a time.
struct DataStruct {
    enum { DataSize = 64 };
    enum : uint8_t {
        StatusNone = 0,
        StatusException = 27,
        StatusData = 172,
        StatusAck = 197,
    };

    uint8_t Status;          // set by PreDecodeReply
    uint8_t Station;         // request station; after a reply, the reply's
    uint8_t Function;        // request function; after a reply, the reply's with bit 7 cleared
    uint8_t ByteCount;       // data bytes of a write-multiple request
    uint8_t PollKind;        // 25..28 while that poll's reply is awaited, else 0
    uint8_t pad5[3];
    int32_t FirstRegister;   // low 16 bits go into the frame
    int32_t RegisterCount;   // low 16 bits go into a read frame
    int32_t SendWord;        // handed to the port write, which ignores it
    int32_t StatedLength;    // reply length a read sender expects
    uint8_t Data[DataSize];  // write data before a write; the whole reply frame after one
    int32_t RefWord;         // always 0
};
static_assert(sizeof(DataStruct) == 92, "DataStruct size");
static_assert(offsetof(DataStruct, PollKind) == 4, "DataStruct::PollKind");
static_assert(offsetof(DataStruct, FirstRegister) == 8, "DataStruct::FirstRegister");
static_assert(offsetof(DataStruct, StatedLength) == 20, "DataStruct::StatedLength");
static_assert(offsetof(DataStruct, Data) == 24, "DataStruct::Data");
static_assert(offsetof(DataStruct, RefWord) == 88, "DataStruct::RefWord");

namespace modbus {

enum : uint8_t {
    ReadCoils = 1,
    ReadDiscreteInputs = 2,
    ReadHoldingRegisters = 3,
    ReadInputRegisters = 4,
    WriteSingleCoil = 5,
    WriteSingleRegister = 6,
    WriteMultipleRegisters = 16,
    ExceptionBit = 0x80,
};

enum {
    MaxReply = DataStruct::DataSize,    // nothing longer is ever taken in
    MinReply = 5,                       // station, function, one byte, CRC
    ExceptionLength = 5,                // station, function | 0x80, code, CRC
    WriteAckLength = 8,                 // station, function, register, value or count, CRC
    MaxFrame = 9 + DataStruct::DataSize // write-multiple with a full data buffer
};

}  // namespace modbus

// CRC-16/MODBUS of `count` bytes starting `start` bytes after `data`
// (0 when count is not positive).
uint16_t CalcCrc16(int count, int start, const uint8_t* data);

// 1 when the two bytes `count` bytes after `frame` hold the CRC of the first
// `count` bytes (low byte first), else 0.
int CheckCrcBytes(int count, const uint8_t* frame);

// What a reply to one request must look like: filled when the request is
// composed and kept until its reply has been handled.
struct ReplyExpectation {
    uint8_t Station = 0;
    uint8_t Function = 0;
    uint16_t FirstRegister = 0;
    uint16_t Word = 0;        // write single: the value; write multiple: the register count
    int Length = 0;           // the whole reply frame, CRC included
    bool CheckStation = true;
};

// A composed request frame.
struct ModbusFrame {
    uint8_t Bytes[modbus::MaxFrame] = {};
    int Length = 0;
    ReplyExpectation Expect;
};

// Read request (functions 1 to 4): 8 bytes. The expected reply length is the
// exact Modbus length of the reply; a request whose reply could not fit the
// data buffer (or a count of 0) is refused with false.
bool ComposeReadFrame(const DataStruct& request, ModbusFrame& out);
// Write single register (function 6): 8 bytes, value from Data[0..1];
// the acknowledgement is the 8-byte echo.
bool ComposeWriteFrame(const DataStruct& request, ModbusFrame& out);
// Write multiple registers (function 16): ByteCount + 9 bytes. ByteCount must
// be even, at least 2 and at most the data buffer; the acknowledgement is 8 bytes.
bool ComposeWriteMultiFrame(const DataStruct& request, ModbusFrame& out);
// Composes by the request's function (1-4 read, 6 write, 16 write multiple).
bool ComposeRequestFrame(const DataStruct& request, ModbusFrame& out);

// First look at the reply in request.Data (`received` bytes): status,
// station and function (bit 7 cleared) as the reply gives them; returns the
// address of the first byte after station and function. Returns null, and
// changes nothing, when fewer than 2 bytes or more than the data buffer were
// received.
const uint8_t* PreDecodeReply(DataStruct& request, int received);

// The verdict on one received reply.
enum class ReplyCheck : uint8_t {
    Data,           // read reply of the expected length and byte count
    Acknowledged,   // write acknowledgement echoing the request
    Exception,      // exception reply (function byte bit 7) to the request
    Empty,          // nothing received
    TooLong,        // more than the data buffer
    TooShort,       // shorter than any valid frame
    BadCrc,
    WrongStation,
    WrongFunction,
    WrongLength,    // valid frame of another length than the expected one
    BadByteCount,   // read reply whose byte count disagrees with its length
    BadEcho,        // write acknowledgement for another register, value or count
};

const char* ReplyCheckName(ReplyCheck check);

struct ReplyResult {
    ReplyCheck Check = ReplyCheck::Empty;
    uint8_t Station = 0;
    uint8_t Function = 0;       // raw function byte
    uint8_t ExceptionCode = 0;  // for Exception
    // True for Data, Acknowledged and Exception: the frame is sound and ours.
    bool accepted() const
    {
        return Check == ReplyCheck::Data || Check == ReplyCheck::Acknowledged ||
               Check == ReplyCheck::Exception;
    }
};

// Checks length, CRC, station, function and shape of a reply before anything
// decodes it. Never reads past min(received, MaxReply) bytes of `reply`.
ReplyResult ExamineReply(const ReplyExpectation& expect, const uint8_t* reply, int received);

// Running counts of reply verdicts (exceptions counted apart from data).
struct ReplyTally {
    uint32_t Data = 0;
    uint32_t Acknowledged = 0;
    uint32_t Exceptions = 0;
    uint32_t Dropped = 0;
    void count(ReplyCheck check);
};

// A received register: the first byte sign-extended and shifted left by 8,
// plus the second byte unsigned.
inline int ReadReg16(const uint8_t* p)
{
    return int(int8_t(p[0])) * 256 + int(p[1]);
}

// A register value for the wire: clamped to the signed 16-bit range the
// controller reads back, high byte first.
void PutReg16(uint8_t* p, int value);
