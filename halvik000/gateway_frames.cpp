/*
 * Builds the bytes of each request kind and names the kinds. ComposeFrame picks the shape: the two
 * gateway kinds copy a fixed frame. Every unit kind starts from UnitHeader and may add register
 * bytes in BuildReadFrame or BuildWriteFrame. BuildUnitFrame then writes the unit frame and its
 * check pair at offset 4 of a scratch buffer, and Enveloped copies that buffer and fills the
 * 4-byte envelope. A unit frame that does not fit gives length 0, which passes through as an empty
 * Frame.
 */
#include "gateway_frames.h"

#include <cstring>

namespace gw {

namespace {

// Indexed by kind, in the order of the Kind enum.
const char* const KindNames[KindCount] = {
    "Poll Port Status", "Power Off", "Power On", "Poll Analog Data", "Poll Display",
    "Poll Range Type", "Poll Alarms", "Poll Outputs", "Adjust SV", "Poll Status",
};

// One {reg, bank, count} entry for each kind from PollDisplay to AdjustSV, indexed by kind -
// PollDisplay.
const RegisterAccess Registers[] = {
    {19, 0, 6},   // 4 "Poll Display": PV, SV and one more word
    {7, 0, 2},    // 5 "Poll Range Type": range code, unit byte
    {33, 0, 2},   // 6 "Poll Alarms"
    {1, 1, 2},    // 7 "Poll Outputs"
    {1, 0, 4},    // 8 "Adjust SV" (write)
};

// The station is narrowed to one byte. Every byte after the header starts at 0.
UnitBlock UnitHeader(int station, uint8_t command, uint8_t n, uint8_t p1, uint8_t p2)
{
    UnitBlock block = {};
    block.bytes[0] = UnitHead;
    block.bytes[1] = uint8_t(station);
    block.bytes[2] = command;
    block.bytes[3] = n;
    block.bytes[4] = p1;
    block.bytes[5] = p2;
    return block;
}

// The envelope around the unit frame that the builder wrote at offset 4.
Frame Enveloped(const uint8_t* buffer, int unitLength)
{
    Frame f = {};
    // A builder's length of 0 gives a frame of length 0. For PollStatus the unit frame is 8 bytes,
    // so L is 8 and the frame is 12 bytes.
    if (unitLength <= 0) return f;
    std::memcpy(f.bytes, buffer, FrameSize);
    f.bytes[0] = EnvelopeHead;
    f.bytes[1] = uint8_t(unitLength);
    f.bytes[2] = 0x01;
    f.bytes[3] = 0x02;
    f.length = unitLength + EnvelopeSize;
    return f;
}

}  // namespace

bool RegisterOf(uint8_t kind, RegisterAccess& access)
{
    // Kind 4 reads Registers[0] and kind 8 reads Registers[4]. For any kind outside 4 to 8, access
    // is left untouched.
    if (kind < PollDisplay || kind > AdjustSV) return false;
    access = Registers[kind - PollDisplay];
    return true;
}

const char* KindName(uint8_t kind) { return kind < KindCount ? KindNames[kind] : ""; }

bool IsUnitKind(uint8_t kind)
{
    return kind < KindCount && kind != PollPortStatus && kind != PollAnalogData;
}

bool IsPolledKind(uint8_t kind)
{
    return kind < KindCount && kind != PowerOff && kind != PowerOn && kind != AdjustSV;
}

void CheckPair(const uint8_t* bytes, int count, uint8_t& even, uint8_t& odd)
{
    even = 0xFF;
    odd = 0xFF;
    // Example: for 41 05 A0, even = FF ^ 41 ^ A0 = 1E and odd = FF ^ 05 = FA.
    for (int i = 0; i < count; ++i) (i % 2 ? odd : even) ^= bytes[i];
}

// Example: station 1 and reg 19 give A1 = 16 + 2 = 18 (0x12). With count 6, A2 = 16 * 3 + 3 - 1 =
// 50 (0x32).
uint8_t AddressA1(const RegisterRequest& r) { return uint8_t(16 * r.station + 2 * (r.reg / 16)); }
uint8_t AddressA2(const RegisterRequest& r) { return uint8_t(16 * (r.reg % 16) + r.count / 2 - 1); }

int BuildUnitFrame(uint8_t* out, const UnitBlock& block)
{
    int n = block.bytes[3];
    // A unit frame is 6 header bytes, n data bytes and the 2-byte pair. Because 4 + 20 = 24, n can
    // be at most 12. A register read (n = 4) gives 12 bytes; the set-value write (n = 10) gives
    // 18.
    int length = n + 8;
    if (n > UnitBlockSize - UnitHeaderSize || EnvelopeSize + length > FrameSize) return 0;
    uint8_t* unit = out + EnvelopeSize;
    std::memcpy(unit, block.bytes, size_t(UnitHeaderSize + n));
    CheckPair(unit, UnitHeaderSize + n, unit[6 + n], unit[7 + n]);
    return length;
}

int BuildReadFrame(const RegisterRequest& request, uint8_t* out, UnitBlock block)
{
    // block is a copy, so the register bytes go only into this frame.
    uint8_t* data = block.bytes + UnitHeaderSize;
    data[0] = RegRead;
    data[1] = AddressA1(request);
    data[2] = AddressA2(request);
    data[3] = uint8_t(request.bank);
    return BuildUnitFrame(out, block);
}

int BuildWriteFrame(const RegisterRequest& request, uint8_t* out, UnitBlock block)
{
    int c = request.count;
    if (c < 0 || c > MaxWriteBytes) return 0;
    uint8_t* data = block.bytes + UnitHeaderSize;
    data[0] = RegWrite;
    data[1] = AddressA1(request);
    data[2] = AddressA2(request);
    data[3] = uint8_t(request.bank);
    std::memcpy(data + 4, request.data, size_t(c));
    // The inner pair covers the opcode, address, bank and data. With 4 data bytes that is 8 bytes
    // plus the 2 of the pair, the 10 that ComposeFrame puts in header byte 3.
    CheckPair(data, c + 4, data[c + 4], data[c + 5]);
    return BuildUnitFrame(out, block);
}

Frame ComposeFrame(uint8_t kind, int station, const uint8_t* setValue)
{
    static const uint8_t PortStatus[] = {0xA0, 0x00, 0x00, 0x00};
    static const uint8_t AnalogData[] = {0xD1, 0x00, 0x00, 0x00, 0xA0};
    Frame f = {};
    uint8_t buffer[FrameSize] = {};
    RegisterAccess access = {};
    switch (kind) {
    case PollPortStatus:
        std::memcpy(f.bytes, PortStatus, sizeof PortStatus);
        f.length = sizeof PortStatus;
        return f;
    case PollAnalogData:
        std::memcpy(f.bytes, AnalogData, sizeof AnalogData);
        f.length = sizeof AnalogData;
        return f;
    case PollStatus:
        return Enveloped(buffer, BuildUnitFrame(buffer, UnitHeader(station, UnitCmdStatus, 0, 0, 0)));
    case PowerOff:
    case PowerOn: {
        UnitBlock block = UnitHeader(station, UnitCmdPower, 2, 0, 0);
        // Only the first data byte is set; the second of n = 2 stays 0.
        block.bytes[UnitHeaderSize] = kind == PowerOn ? PowerOnData : PowerOffData;
        return Enveloped(buffer, BuildUnitFrame(buffer, block));
    }
    case PollDisplay:
    case PollRangeType:
    case PollAlarms:
    case PollOutputs: {
        // RegisterOf cannot fail for these four kinds, so its result is not checked.
        RegisterOf(kind, access);
        RegisterRequest read = {station, access.reg, access.bank, access.count, {}};
        return Enveloped(buffer, BuildReadFrame(read, buffer, UnitHeader(station, UnitCmdRegister, 4, 1, 1)));
    }
    case AdjustSV: {
        // Without the 4 set-value bytes, the frame keeps length 0 and nothing is sent.
        if (!setValue) return f;
        RegisterOf(kind, access);
        RegisterRequest write = {station, access.reg, access.bank, access.count, {}};
        std::memcpy(write.data, setValue, SetValueBytes);
        return Enveloped(buffer,
                         BuildWriteFrame(write, buffer, UnitHeader(station, UnitCmdRegister, 10, 1, 1)));
    }
    default:
        return f;
    }
}

bool IsRemoteTimeout(const uint8_t* reply, int length)
{
    return length == 3 && reply[0] == 0x42 && reply[1] == 0x10 && reply[2] == 0x0F;
}

}  // namespace gw
