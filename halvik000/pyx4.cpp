/*
 * Turns the controller's register replies into the PYX4 model, and builds and checks the set value
 * that is sent back. A raw register word of 0 maps to Low and 10000 maps to Low + Span, so
 * ToEngineering, ToScaledInt and ToRaw all depend on the limits that LookupRange takes from the
 * range table, or from the user limits for the linear codes. A range reply has to be decoded
 * before display values mean anything, and SetValueRefusal refuses until RangeRead is set. The
 * free helpers do the byte reading and rounding for the unit's decoders.
 */
#include "pyx4.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record.h"

namespace gw {

// Each row holds a range code, the Celsius and Fahrenheit one-decimal flags, the Celsius low and
// high, the Fahrenheit low and high, and a name. LookupRange matches rows by code only.
const RangeRow PYX4RangeTable[33] = {
    {0x00, 1, 1, 0, 150, 32, 302, "RTD Pt100 0-150C, 32-302F"},
    {0x01, 1, 1, 0, 300, 32, 572, "RTD Pt100 0-300C, 32-572F"},
    {0x02, 1, 1, 0, 500, 32, 932, "RTD Pt100 0-500C, 32-932F"},
    {0x03, 1, 0, 0, 600, 32, 1112, "RTD Pt100 0-600C, 32-1112F"},
    {0x04, 1, 1, -50, 100, -58, 212, "RTD Pt100 (-50)+100C, (-58)+212F"},
    {0x05, 1, 1, -100, 200, -148, 392, "RTD Pt100 (-100)+200C, (-148)+392F"},
    {0x06, 1, 0, -150, 600, -238, 1112, "RTD Pt100 (-150)+600C, (-238)+1112F"},
    {0x07, 1, 0, -150, 850, -238, 1562, "RTD Pt100 (-150)+850C, (-238)+1562F"},
    {0x10, 1, 1, 0, 150, 32, 302, "RTD JPt100 0-150C, 32-302F"},
    {0x11, 1, 1, 0, 300, 32, 572, "RTD JPt100 0-300C, 32-572F"},
    {0x12, 1, 1, 0, 500, 32, 932, "RTD JPt100 0-500C, 32-932F"},
    {0x13, 1, 0, 0, 600, 32, 1112, "RTD JPt100 0-600C, 32-1112F"},
    {0x14, 1, 1, -50, 100, -58, 212, "RTD JPt100 (-50)+100C, (-58)+212F"},
    {0x15, 1, 1, -100, 200, -148, 392, "RTD JPt100 (-100)+200C, (-148)+392F"},
    {0x16, 1, 0, -150, 600, -238, 1112, "RTD JPt100 (-150)+600C, (-238)+1112F"},
    {0x20, 1, 1, 0, 400, 32, 752, "Type J TC 0-400C, 32-752F"},
    {0x21, 1, 0, 0, 800, 32, 1472, "Type J TC 0-800C, 32-1472F"},
    {0x22, 1, 1, 0, 400, 32, 752, "Type K TC 0-400C, 32-752F"},
    {0x23, 1, 0, 0, 800, 32, 1472, "Type K TC 0-800C, 32-1472F"},
    {0x24, 0, 0, 0, 1200, 32, 2192, "Type K TC 0-1200C, 32-2192F"},
    {0x25, 0, 0, 0, 1600, 32, 2912, "Type R TC 0-1600C, 32-2912F"},
    {0x26, 0, 0, 0, 1800, 32, 3272, "Type B TC 0-1800C, 32-3272F"},
    {0x27, 1, 0, -200, 200, -128, 392, "Type T TC (-200)+200C, (-128)+392F"},
    {0x28, 1, 0, -150, 400, -238, 752, "Type T TC (-150)+400C, (-238)+752F"},
    {0x29, 1, 0, 0, 800, 32, 1472, "Type E TC 0-800C, 32-1472F"},
    {0x2A, 1, 0, -200, 800, -128, 1472, "Type E TC (-200)+800C, (-128)+1472F"},
    {0x2B, 0, 0, 0, 1600, 32, 2912, "Type S TC 0-1600C, 32-2912F"},
    {0x2C, 0, 0, 0, 1300, 32, 2372, "Type N TC 0-1300C, 32-2372F"},
    {0x2D, 1, 0, -200, 400, -128, 752, "Type E TC (-200)+400C, (-128)+752F"},
    {0x2E, 0, 0, 0, 2300, 32, 4172, "Type WRe5-26 TC 0-2300C, 32-4172F"},
    {0x2F, 0, 0, 0, 1300, 32, 2372, "Type PL-II TC 0-1300C, 32-2372F"},
    {0x40, 0, 0, -1999, 9999, -1999, 9999, "DC 1-5V"},
    {0x41, 0, 0, -1999, 9999, -1999, 9999, "DC 0-5V"},
};

// When this is null, nothing is traced.
void (*ModelTrace)(const char* text) = nullptr;

int16_t ReadWord(const uint8_t* bytes) { return int16_t(uint16_t(bytes[0] << 8 | bytes[1])); }

int RoundValue(double x)
{
    int whole = int(x);
    // Truncation goes toward zero, so 2.6 gives 3, 2.5 gives 2, and -2.6 gives -2 because its
    // remainder of -0.6 never exceeds 0.5.
    return x - whole > 0.5 ? whole + 1 : whole;
}

// With span 270 and low -58, a raw value of 5000 gives 5000 / 10000 * 270 - 58 = 77.
float ToEngineering(int raw, float span, float low) { return float(raw / 10000.0 * span + low); }

int ToScaledInt(int raw, float span, float low, float scale)
{
    // With the same span and low at scale 10, raw 5000 gives 770.
    return RoundValue((raw / 10000.0 * span + low) * scale);
}

int ToRaw(double value, float low, float span)
{
    // This inverts ToEngineering: 77 with low -58 and span 270 gives 135 * 10000 / 270 = 5000. A
    // zero span gives 0 and avoids the division.
    return span == 0 ? 0 : RoundValue((value - low) * 10000.0 / span);
}

int ScaleRound(double value, int numerator, int denominator)
{
    // This returns 0 for a zero denominator. SetValueData uses it with 100 / 1, so 1.5 becomes
    // 150.
    return denominator == 0 ? 0 : RoundValue(numerator * value / denominator);
}

ReplyHeader ParseReplyHeader(const uint8_t* h)
{
    ReplyHeader r;
    r.first = h[0];
    r.station = uint8_t(h[1] >> 4);
    // The value byte count is twice the low nibble of byte 2, plus 2.
    r.count = uint8_t(2 * (h[2] & 0x0F) + 2);
    r.first2 = h[0];
    // The register number is 8 times the low nibble of byte 1 plus the high nibble of byte 2. For
    // bytes 0x12 and 0x30 that gives station 1, register 19 and 2 value bytes.
    r.reg = uint8_t(8 * (h[1] & 0x0F) + (h[2] >> 4));
    r.last = h[3];
    return r;
}

bool ParseNumber(const char* text, double& value)
{
    if (!text) return false;
    char* end = nullptr;
    // strtod skips leading blanks itself, and only the trailing blanks need the loop below.
    value = std::strtod(text, &end);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Trailing text of any other kind is refused, and so are infinities and NaN.
    return *end == '\0' && std::isfinite(value);
}

void PYX4::DecodeProcess(const uint8_t* values)
{
    // PV comes from value bytes 0 and 1 and SV from bytes 2 and 3. Each becomes an engineering
    // value and a scaled integer through the current Low, Span and Scale.
    int rawPV = ReadWord(values);
    PV = ToEngineering(rawPV, Span, Low);
    PVScaled = ToScaledInt(rawPV, Span, Low, Scale);
    int rawSV = ReadWord(values + 2);
    SV = ToEngineering(rawSV, Span, Low);
    SVScaled = ToScaledInt(rawSV, Span, Low, Scale);
    ValuesRead = true;
}

void PYX4::DecodeRangeType(RangeRecord& record, const uint8_t* values)
{
    // The caller passes in a copy of Range, so a code missing from the table keeps the old name
    // and letter.
    record.code = values[0];
    record.unit = values[1];
    LookupRange(record);
    Range = record;
}

void PYX4::LookupRange(RangeRecord& record)
{
    // Linear is cleared first, so it stays set only for the two linear codes below.
    Linear = 0;
    // The loop has no break, so every row with the matching code is applied. RangeRead becomes
    // true only when some row matches.
    for (const RangeRow& row : PYX4RangeTable) {
        if (row.code != record.code) continue;
        CopyText(record.name, row.name);
        RangeRead = true;
        // The high nibble of the unit byte asks for one decimal, and the row's flag decides
        // whether that is allowed. Unit 0x11 with code 0x00 gives Fahrenheit 32 to 302, Span 270
        // and Scale 10.
        bool oneDecimal = (record.unit >> 4) == 1;
        switch (record.unit & 0x0F) {
        case 0:
            CopyText(record.letter, "C");
            Low = row.celsiusLow;
            High = row.celsiusHigh;
            Span = High - Low;
            Scale = oneDecimal && row.celsiusDecimal ? 10.0f : 1.0f;
            break;
        case 1:
            CopyText(record.letter, "F");
            Low = row.fahrenheitLow;
            High = row.fahrenheitHigh;
            Span = High - Low;
            Scale = oneDecimal && row.fahrenheitDecimal ? 10.0f : 1.0f;
            break;
        // For a unit nibble other than 0 or 1, the name and RangeRead are set, but the letter,
        // limits and scale keep their earlier values.
        default:
            break;
        }
    }
    // The linear codes ignore the table limits and take UserLow, UserHigh and Decimals instead. If
    // Decimals is outside 0 to 2, Scale stays at the 10 set here.
    if (record.code == 0x40 || record.code == 0x41) {
        Scale = 10.0f;
        Linear = 1;
    }
    if (Linear) {
        Low = UserLow;
        High = UserHigh;
        Span = High - Low;
        if (Decimals == 0) Scale = 1.0f;
        else if (Decimals == 1) Scale = 0.1f;
        else if (Decimals == 2) Scale = 0.01f;
    }
}

void PYX4::DecodeAlarms(const uint8_t* values)
{
    if (ModelTrace) ModelTrace("Obtain Alarms  ");
    // Alarm 1 is bit 0 of the first value byte and alarm 2 is bit 4.
    Alarm1 = values[0] & 0x01;
    Alarm2 = (values[0] >> 4) & 0x01;
}

// The output flag is set only when the word is exactly 10000.
void PYX4::DecodeOutputs(const uint8_t* values) { Output = ReadWord(values) == 10000 ? 1 : 0; }

bool PYX4::SetValueData(uint8_t out[4]) const
{
    // The buffer is one byte longer than the field, so a full 10-character text still ends in a
    // terminator.
    char text[sizeof SetValueText + 1] = {};
    std::memcpy(text, SetValueText, sizeof SetValueText);
    double sv = 0;
    if (!ParseNumber(text, sv)) return false;
    // The range check works whichever of Low and High is larger.
    double lo = Low < High ? Low : High, hi = Low < High ? High : Low;
    if (sv < lo || sv > hi) return false;
    double second = 0;
    char secondText[sizeof SecondValueText + 1] = {};
    std::memcpy(secondText, SecondValueText, sizeof SecondValueText);
    // An empty second text leaves the second value at 0, so the bytes written for it are 0.
    if (secondText[0] && !ParseNumber(secondText, second)) return false;
    int raw = ToRaw(sv, Low, Span);
    int scaled = ScaleRound(second, 100, 1);
    // Both words go out high byte first, the same order that ReadWord reads.
    out[0] = uint8_t(raw >> 8);
    out[1] = uint8_t(raw);
    out[2] = uint8_t(scaled >> 8);
    out[3] = uint8_t(scaled);
    return true;
}

int PYX4::ShownDecimals() const
{
    // Linear ranges show Decimals places, falling back to 1 when Decimals is outside 0 to 2. Table
    // ranges show one place only when Scale reached 10.
    if (Linear) return Decimals >= 0 && Decimals <= 2 ? Decimals : 1;
    return Scale >= 10.0f ? 1 : 0;
}

std::string PYX4::SetValueRefusal(const char* text) const
{
    if (!RangeRead) return "The unit's range has not been read yet: no set value can be sent.";
    std::string typed = text ? text : "";
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
    size_t first = typed.find_first_not_of(" \t");
    typed = first == std::string::npos ? std::string() : typed.substr(first);
    double value = 0;
    if (typed.empty() || !ParseNumber(typed.c_str(), value)) return "Enter the set value as a number.";
    // The typed text must leave room for the terminator in the 10-byte SetValueText, so at most 9
    // characters are accepted.
    if (typed.size() >= sizeof SetValueText) return "The set value is too long.";
    char text2[160];
    double lo = Low < High ? Low : High, hi = Low < High ? High : Low;
    // A zero span is refused here as well, because ToRaw would give 0 for any value.
    if (value < lo || value > hi || Span == 0) {
        std::snprintf(text2, sizeof text2, "Enter a set value from %g to %g.", lo, hi);
        return text2;
    }
    int decimals = ShownDecimals();
    double unit = decimals == 0 ? 1.0 : decimals == 1 ? 10.0 : 100.0;
    double steps = value * unit;
    const char* step = decimals == 0 ? "whole numbers" : decimals == 1 ? "steps of 0.1" : "steps of 0.01";
    // The tolerance grows with the size of the number. With one decimal, 12.34 gives 123.4 steps
    // and is refused.
    if (std::fabs(steps - std::round(steps)) > 1e-6 * (1 + std::fabs(steps))) {
        std::snprintf(text2, sizeof text2, "The unit takes set values in %s.", step);
        return text2;
    }
    // What the controller will hold, shown as the unit shows it.
    double held = ToEngineering(ToRaw(value, Low, Span), Span, Low);
    // A raw word has only 10000 steps across the span. With Low 0, Span 2000 and one decimal, 0.1
    // gives raw 0.5, which rounds to 0, so the held value is 0 and the text is refused.
    if (std::round(held * unit) != std::round(steps)) {
        std::snprintf(text2, sizeof text2, "The unit cannot hold %s exactly.", typed.c_str());
        return text2;
    }
    return std::string();
}

}  // namespace gw
