// The gateway's wire frames as plain code: bytes in, bytes out.
//
// Two shapes go out. A bare gateway frame ("Poll Port Status" A0 00 00 00,
// "Poll Analog Data" D1 00 00 00 A0) is sent as it stands. Everything meant
// for a remote unit is a unit frame inside a 4-byte envelope:
//
//   B0 L 01 02 | 'A' station command n p1 p2 data[n] even odd
//
// where L is the unit frame's length and the check pair is 0xFF XOR the bytes
// at even (odd) offsets of the unit frame before the pair. Register reads and
// writes ride inside unit frames; a write carries its own inner check pair.
#pragma once

#include <cstdint>

namespace gw {

// Request kinds: the action's message id, the frame sent and the decoder run.
enum Kind : uint8_t {
    PollPortStatus = 0, PowerOff = 1, PowerOn = 2, PollAnalogData = 3, PollDisplay = 4,
    PollRangeType = 5, PollAlarms = 6, PollOutputs = 7, AdjustSV = 8, PollStatus = 9,
    KindCount = 10,
};

enum {
    FrameSize = 24,        // the largest frame that can be built
    EnvelopeSize = 4,
    UnitHeaderSize = 6,
    UnitBlockSize = 26,    // unit header + at most 20 data bytes
    MaxWriteBytes = 6,     // data bytes of one register write
    SetValueBytes = 4,     // the data of "Adjust SV"
};

enum : uint8_t {
    EnvelopeHead = 0xB0, UnitHead = 0x41, UnitCmdStatus = 0xA0, UnitCmdPower = 0xC1,
    UnitCmdRegister = 0xB0, RegRead = 0xD4, RegWrite = 0x69,
    PowerOffData = 0xD0, PowerOnData = 0xB0,
};

// A built frame, passed by value.
struct Frame {
    uint8_t bytes[FrameSize];
    int length;
};

// The unit header (bytes 0-5 of a unit frame) and its data, as the unit
// builders take it. Unset bytes are 0.
struct UnitBlock {
    uint8_t bytes[UnitBlockSize];
};

// One controller register access.
struct RegisterRequest {
    int32_t station;
    int32_t reg;
    int32_t bank;     // low byte used
    int32_t count;    // bytes to read, or data bytes to write
    uint8_t data[MaxWriteBytes];
};

// The register each read kind (4 to 7) and the write (8) address.
struct RegisterAccess {
    int reg, bank, count;
};
// False for kinds that are no register access.
bool RegisterOf(uint8_t kind, RegisterAccess& access);

const char* KindName(uint8_t kind);
bool IsUnitKind(uint8_t kind);       // 1, 2 and 4 to 9: needs a remote unit
bool IsPolledKind(uint8_t kind);     // what a poll request sends (0, 3, 4-7, 9)

// 0xFF XOR the bytes at even / odd offsets of bytes[0..count).
void CheckPair(const uint8_t* bytes, int count, uint8_t& even, uint8_t& odd);

// Register address bytes (each modulo 256).
uint8_t AddressA1(const RegisterRequest& request);
uint8_t AddressA2(const RegisterRequest& request);

// Unit frame builders: they write at out + EnvelopeSize and return the unit
// frame's length, or 0 when it would not fit the frame buffer (out holds
// FrameSize bytes).
int BuildUnitFrame(uint8_t* out, const UnitBlock& block);
int BuildReadFrame(const RegisterRequest& request, uint8_t* out, UnitBlock block);
int BuildWriteFrame(const RegisterRequest& request, uint8_t* out, UnitBlock block);

// The whole frame of a request kind for a unit's station (ignored by the
// gateway kinds); setValue is the 4 data bytes of "Adjust SV". The length is
// 0 for kinds that send nothing.
Frame ComposeFrame(uint8_t kind, int station, const uint8_t* setValue = nullptr);

// Reply patterns the plug-in recognises.
bool IsRemoteTimeout(const uint8_t* reply, int length);   // exactly 42 10 0F

}  // namespace gw
