// PYX4: the model of the Fuji PYX controller behind a remote unit. It keeps
// the input range (found by the range code the controller reports), the
// display scale, PV and SV as engineering values and scaled integers, the
// alarm and output flags, and the set-value text of "Adjust SV". Values come
// in as register replies (checked by the unit) and go out as the set-value
// write. Never saved.
#pragma once

#include <cstdint>
#include <string>

namespace gw {

// Range code, unit byte (low nibble 0 Celsius, 1 Fahrenheit; high nibble 1:
// one decimal where the table allows), the range's name and unit letter.
struct RangeRecord {
    uint8_t code;
    uint8_t unit;
    char name[50];
    char letter[2];
};

struct ReplyHeader {
    uint8_t first;     // 0xAC for a register reply
    uint8_t station;
    uint8_t count;     // value bytes
    uint8_t first2;
    uint8_t reg;
    uint8_t last;
};

enum : uint8_t { RegisterReplyHead = 0xAC };

struct RangeRow {
    uint8_t code;
    uint8_t celsiusDecimal;
    uint8_t fahrenheitDecimal;
    float celsiusLow, celsiusHigh, fahrenheitLow, fahrenheitHigh;
    const char* name;
};
extern const RangeRow PYX4RangeTable[33];

// Where the model writes its trace lines ("Obtain Alarms"); set by the
// plug-in, which traces them at debug level 3. None: nothing is written.
extern void (*ModelTrace)(const char* text);

// Signed 16-bit value, high byte first.
int16_t ReadWord(const uint8_t* bytes);
// The integer part (toward zero), plus 1 when the rest exceeds 0.5.
int RoundValue(double x);
float ToEngineering(int raw, float span, float low);
int ToScaledInt(int raw, float span, float low, float scale);
int ToRaw(double value, float low, float span);
int ScaleRound(double value, int numerator, int denominator);
// The four header bytes of a register reply (reply bytes 0 to 3).
ReplyHeader ParseReplyHeader(const uint8_t* header);
// Reads a whole decimal number (blanks around it allowed); false for empty
// text or anything else in it.
bool ParseNumber(const char* text, double& value);

class PYX4 {
public:
    float Scale = 1.0f;
    float Low = -58.0f;
    float High = 212.0f;
    float Span = 270.0f;
    RangeRecord Range = {};
    char SetValueText[10] = {};
    char SecondValueText[10] = {};
    int32_t Linear = 0;
    float UserLow = 0;
    float UserHigh = 0;
    int32_t Decimals = 1;
    int32_t PVScaled = 0;
    int32_t SVScaled = 0;
    float PV = 0;
    float SV = 0;
    int32_t Alarm1 = 0;
    int32_t Alarm2 = 0;
    int32_t Output = 0;
    int32_t LampFlag1 = 0;
    int32_t LampFlag2 = 0;
    char Title[20] = {};
    bool ValuesRead = false;   // a display reply was accepted
    bool RangeRead = false;    // a range reply named a range of the table

    // Each takes the value bytes of an accepted reply (reply byte 4 on).
    void DecodeProcess(const uint8_t* values);
    void DecodeRangeType(RangeRecord& record, const uint8_t* values);
    void LookupRange(RangeRecord& record);
    void DecodeAlarms(const uint8_t* values);
    void DecodeOutputs(const uint8_t* values);

    // The 4 data bytes of the "Adjust SV" write from the set-value text and
    // the second value text. False (nothing to send) unless the set value is
    // a number within the range and the second value, when given, a number.
    bool SetValueData(uint8_t out[4]) const;

    // Decimal places the unit shows its values with (0 to 2).
    int ShownDecimals() const;
    // Why `text` cannot go out as the set value exactly as typed, or empty
    // when it can: the range must have been read, and the text must be one
    // number that fits the set-value text, lies within the range and is a
    // step of the unit's display that the raw register value carries, so
    // that the controller holds what the operator sees.
    std::string SetValueRefusal(const char* text) const;
};

}  // namespace gw
