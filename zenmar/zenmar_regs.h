// The controller's registers as the plug-ins use them: the requests they
// send, the conversions between register contents and engineering values,
// the decoding of replies into the live values, and what each data-map item
// takes from a decoded reply. Plain code over DataStruct and byte buffers.
//
// Register map (Fuji controller):
//   input registers (function 4): 0 PV, 1 SV, 3 output 1, 4 output 2,
//     6 alarm status (bit 4 alarm 1, bit 5 alarm 2);
//   holding registers (function 3, written with 6 and 16): 2 set point,
//     5..11 PID parameters, 15 input type, 16 unit, 17 range low,
//     18 range high, 19 decimal point position.
// PV, SV and the set point are 0..10000 of the span above range low.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modbus_rtu.h"

// Poll kinds: the inbound message ids of the poll actions.
enum : uint8_t {
    PollPvSv = 25,
    PollAlarms = 26,
    PollOutputs = 27,
    PollRange = 28,
};

// ---- value conversions -----------------------------------------------------

// Integer part (toward zero), plus 1 when the rest exceeds 0.5: 2.5 -> 2,
// 2.6 -> 3, -2.6 -> -2. NaN gives 0; results are kept within the i32 range.
int32_t RoundValue(double x);
// raw / 10000 x span + low.
float RawToUnits(int raw, float span, float low);
// RoundValue((value - low) x 10000 / span); 0 for a span of 0.
int32_t UnitsToRaw(float value, float low, float span);
// RoundValue(factor x value / divisor); 0 for a divisor of 0.
int32_t ScaleToInt(float value, int factor, int divisor);
// places 0: "%d" of RoundValue(value); 1: "%.1f"; 2: "%.2f". Any other
// number of places writes nothing and returns false. Always terminated
// within `size` (cut to fit).
bool FormatValue(float value, int places, char* text, size_t size);
template <size_t N>
inline bool FormatValue(float value, int places, char (&text)[N])
{
    return FormatValue(value, places, text, N);
}

// ---- live values of one controller (the message group's state) ---------------

struct InputType {
    uint16_t Code;
    const char* Name;
};
// The eleven input types in list order.
extern const InputType InputTypes[11];
const InputType* FindInputType(int code);

enum { InputTypeDc1to5V = 22 };

// Range settings as the display dialog edits them and the range reply fills them.
struct RangeSettings {
    uint16_t InputTypeCode = 0;
    uint16_t UnitCode = 0;      // 0 Celsius, 1 Fahrenheit
    float Low = 0, High = 0, Span = 0;
    int32_t DecimalPoint = 0;
    char InputTypeName[50] = {};
    char UnitText[2] = {};      // "C" or "F"
    char LowText[10] = {};
    char HighText[10] = {};
    char DecimalText[4] = {};
};

struct ZenmarLive {
    int32_t DecimalPlaces = 0;
    float RangeLow = -58.0f;
    float RangeHigh = 212.0f;
    float Span = 270.0f;
    int32_t Divisor = 1;
    float PV = 0, SV = 0;
    int32_t Alarm1 = 0, Alarm2 = 0, Output1 = 0, Output2 = 0;
    int32_t CommFlag = 0;
    int32_t Station = 1;
    uint8_t AlarmStatus = 0;
    RangeSettings Range;
};

// PID parameters in engineering form (the PID dialog's value record).
struct PidValues {
    float P = 0, I = 0, D = 0, Hys = 0, Cool = 0, DeadBand = 0, ArW = 0;
};

// ---- requests ----------------------------------------------------------------

enum class RegisterRequest : uint8_t {
    ReadPvSv, ReadAlarms, ReadOutputs, ReadRange, ReadSetpoint, ReadPid,
    WriteSetpoint, WritePid, WriteRange,
};

struct RegisterRequestDesc {
    RegisterRequest Request;
    uint8_t Function;
    uint16_t FirstRegister;
    uint16_t Count;          // registers
};
const RegisterRequestDesc& DescribeRequest(RegisterRequest request);

// The read request of a poll kind (25..28); false for any other kind.
bool PollRequest(uint8_t kind, RegisterRequest& request);

// Fills station, function, first register, count and byte count of a
// request; the reference and send words are 0. Write data is not touched.
void PrepareRequest(DataStruct& d, RegisterRequest request, uint8_t station);
// The writes with their register data in d.Data.
void PrepareWriteSetpoint(DataStruct& d, uint8_t station, float setpoint, const ZenmarLive& live);
void PrepareWritePid(DataStruct& d, uint8_t station, const PidValues& pid, const ZenmarLive& live);
// The seven PID register values in register order (5 to 11), unclamped.
void PidRegisterValues(const PidValues& pid, const ZenmarLive& live, int32_t (&registers)[7]);
// Applies the edited range settings to `live` first (ApplyRangeSettings).
void PrepareWriteRange(DataStruct& d, uint8_t station, ZenmarLive& live);

// ---- decoding ------------------------------------------------------------------
// Each decoder takes a whole reply frame that ExamineReply accepted as data.
// It checks the raw function byte (so an exception reply never matches) and
// the length it needs itself, and returns false, changing nothing, otherwise.

bool DecodePvSv(ZenmarLive& live, const uint8_t* reply, int length);
bool DecodeAlarms(ZenmarLive& live, const uint8_t* reply, int length);
bool DecodeOutputs(ZenmarLive& live, const uint8_t* reply, int length);
bool DecodeRange(ZenmarLive& live, const uint8_t* reply, int length);
// The PID dialog's read (registers 5..11) and the set point dialog's (2).
bool DecodePid(PidValues& pid, const ZenmarLive& live, const uint8_t* reply, int length);
bool DecodeSetpoint(float& setpoint, const ZenmarLive& live, const uint8_t* reply, int length);

// The reply step of the poll cycle, over the reply the channel stored in
// d.Data (`received` bytes) for the request composed with `expect`:
//   pre-decode; examine (length, CRC, station, function, shape) and count the
//   verdict; a bad CRC clears the first 60 bytes of the data buffer; a reply
//   that fails a check changes nothing else. An accepted reply clears the
//   communication flag; only a data reply is decoded, by the poll kind held
//   in d.PollKind; the answer to a read (data or exception) ends the poll
//   (poll kind := 0) whether or not it was decoded.
struct PollOutcome {
    ReplyResult Result;
    uint8_t Kind = 0;        // the poll kind the reply was taken for (0: none)
    bool Decoded = false;    // the live values of that kind were updated
};
PollOutcome HandlePollReply(ZenmarLive& live, DataStruct& d, const ReplyExpectation& expect, int received,
                            ReplyTally& tally);

// Applies the texts of live.Range as the display dialog left them.
void ApplyRangeSettings(ZenmarLive& live);
// Whether a decimal point position suits the input type (at most 1, or
// 0..2 for DC 1-5V).
bool DecimalPointAllowed(int inputTypeCode, int position);

// ---- data map ------------------------------------------------------------------

// One filled data-map item of a controller model.
struct MapItemDesc {
    const char* TermAct;     // "assembly,terminal"
    uint8_t MessageId;       // the inbound message id of the term-act's action
    uint8_t MapOffset;
    uint8_t Length;
    uint8_t DataType;        // 0 Bit, 2 Word, 15 IEEEFloat
    uint8_t SourceOffset;    // into the decoded source of its message id
};
extern const MapItemDesc Zenmar4MapItems[6];
extern const MapItemDesc Zenmar3MapItems[5];
enum { Zenmar4MapSize = 14, Zenmar3MapSize = 12, MapItemSlots = 30 };

// The bytes that item takes after a decoded reply of its message id:
//   25: PV and SV side by side as two floats (8 bytes),
//   26: the alarm 1 and alarm 2 flags as two bytes,
//   27: the reply bytes counted from byte 0 (Word items only).
// Writes item.Length bytes to `out` and returns true; false (nothing
// written) when the item does not take this kind or its source lies outside
// the decoded data.
bool MapItemBytes(const MapItemDesc& item, uint8_t kind, const ZenmarLive& live,
                  const uint8_t* reply, int length, uint8_t* out, size_t outSize);

// After a decoded reply of poll kind `kind`: writes every item of that
// message id into the map buffer (never past mapSize) and calls
// written(index, context) for each item whose bytes changed, so its display
// object can be redrawn. Returns the number of items written.
int WritePollToMap(const MapItemDesc* items, int count, uint8_t kind, const ZenmarLive& live, const uint8_t* reply,
                   int length, uint8_t* map, size_t mapSize, void (*written)(int index, void* context),
                   void* context);
