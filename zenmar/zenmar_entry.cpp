// Checks of the controller dialogs' entries.
#include "zenmar_entry.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed like PidEntry::Texts and the fields array in PidEntryValues, so each error message names
// the entry at the same index.
const char* const PidNames[7] = {
    "Proportional Band (P)", "Integral Time (I)", "Derivative Time (d)", "Hysteresis (HYS)",
    "Cooling Proportional Band (CooL)", "Dead Band/Overlap (db)", "Anti-Reset Windup (Ar)",
};

// Inclusive signed 16-bit bounds on an already scaled value: 3276.7 times 10 passes as 32767,
// while 3276.8 times 10 gives 32768 and is refused.
bool FitsRegister(double raw) { return raw >= -32768.0 && raw <= 32767.0; }

// Only space and tab count as blanks, so a newline anywhere makes the text fail.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParseNumber(const char* text, double& value)
{
    if (!text) return false;
    while (IsBlank(*text)) ++text;
    if (!*text) return false;
    // Only signs, digits and one point: no exponents, hex or "inf".
    const char* p = text;
    // The check runs before strtod, so only plain decimals reach it. " -12.5 " passes. "1.2.3"
    // fails at its second point, "." and "+" have no digit, and "1 2" has text after the blank.
    if (*p == '+' || *p == '-') ++p;
    int digits = 0, points = 0;
    for (; *p && !IsBlank(*p); ++p) {
        if (*p >= '0' && *p <= '9') ++digits;
        else if (*p == '.' && ++points == 1) continue;
        else return false;
    }
    while (IsBlank(*p)) ++p;
    if (*p || digits == 0) return false;
    // errno is cleared so that a result strtod cannot represent, such as a few hundred digits,
    // shows up as ERANGE and is refused.
    errno = 0;
    double v = std::strtod(text, nullptr);
    if (errno || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ParseInteger(const char* text, long& value)
{
    double v;
    // Any point is refused, even in "5.0". The magnitude check also refuses -2147483648.
    if (!ParseNumber(text, v) || std::strchr(text, '.') || std::fabs(v) > 2147483647.0) return false;
    value = long(v);
    return true;
}

bool PidEntryValues(const PidEntry& entry, const ZenmarLive& live, PidValues& out, std::string& error)
{
    PidValues pid;
    float* fields[7] = {&pid.P, &pid.I, &pid.D, &pid.Hys, &pid.Cool, &pid.DeadBand, &pid.ArW};
    for (int i = 0; i < 7; ++i) {
        double v;
        if (!ParseNumber(entry.Texts[i], v)) {
            error = std::string(PidNames[i]) + " is not a number";
            return false;
        }
        *fields[i] = float(v);
    }
    // The negated comparison refuses a NaN span as well. A span below 1 would make int(Span) 0 in
    // the divisions below.
    if (!(live.Span >= 1.0f)) {
        error = "The controller's span is below 1: the hysteresis and anti-reset windup cannot be scaled";
        return false;
    }
    // P, I, d and CooL are checked times 10 and db times 100. HYS and Ar are checked as 10000
    // parts of the span truncated to an integer: span 500 and HYS 2 give 40, and span 1.9 counts
    // as 1.
    double exact[7] = {pid.P * 10.0, pid.I * 10.0, pid.D * 10.0, 10000.0 * pid.Hys / int(live.Span),
                       pid.Cool * 10.0, pid.DeadBand * 100.0, 10000.0 * pid.ArW / int(live.Span)};
    for (int i = 0; i < 7; ++i) {
        if (!FitsRegister(exact[i])) {
            error = std::string(PidNames[i]) + " is out of the controller's range";
            return false;
        }
    }
    // out keeps its old value unless all seven entries pass both loops.
    out = pid;
    return true;
}

bool SetpointEntryValue(const char* text, const ZenmarLive& live, float& setpoint, std::string& error)
{
    double v;
    if (!ParseNumber(text, v)) {
        error = "The set point is not a number";
        return false;
    }
    if (live.Span == 0.0f) {
        error = "The controller's span is 0: the set point cannot be scaled";
        return false;
    }
    // With range low 0 and span 1000, 500 becomes 5000 and fits, while 4000 becomes 40000 and is
    // refused. A negative span is not refused here.
    double exact = (v - live.RangeLow) * 10000.0 / live.Span;
    if (!FitsRegister(exact)) {
        error = "The set point is out of the controller's range";
        return false;
    }
    setpoint = float(v);
    return true;
}

bool CheckRangeEntry(const RangeSettings& range, std::string& error)
{
    // DecimalText need not end in a zero byte, so it is copied into a zero-filled buffer one byte
    // longer before parsing.
    char text[sizeof range.DecimalText + 1] = {};
    std::memcpy(text, range.DecimalText, sizeof range.DecimalText);
    // The controller's own text reads "1.0": a whole number in any form.
    double number;
    if (!ParseNumber(text, number) || number != std::floor(number) || number < 0 || number > 9 ||
        !DecimalPointAllowed(range.InputTypeCode, int(number))) {
        error = "Invalid Decimal Point Setting";
        return false;
    }
    // Each limit is checked as its rounded integer at this decimal point. With 1 decimal, 3276.7
    // becomes 32767 and fits, while 3276.8 becomes 32768 and is refused.
    double divisor = std::pow(10.0, number);
    double limits[2];
    const char* names[2] = {"Input Scale Lower", "Input Scale Upper"};
    const char* texts[2] = {range.LowText, range.HighText};
    size_t sizes[2] = {sizeof range.LowText, sizeof range.HighText};
    for (int i = 0; i < 2; ++i) {
        // strnlen keeps the read inside the fixed-size field when it has no zero byte.
        std::string limit(texts[i], strnlen(texts[i], sizes[i]));
        if (!ParseNumber(limit.c_str(), limits[i])) {
            error = std::string(names[i]) + " is not a number";
            return false;
        }
        if (!FitsRegister(std::round(limits[i] * divisor))) {
            error = std::string(names[i]) + " is out of the controller's range";
            return false;
        }
    }
    // Only equality is refused; a lower limit above the upper one passes.
    if (limits[0] == limits[1]) {
        error = "Input Scale Lower and Upper are equal: the span would be 0";
        return false;
    }
    return true;
}

bool StationEntry(const char* text, int& station, std::string& error)
{
    long v;
    if (!ParseInteger(text, v) || v < MinStation || v > MaxStation) {
        error = "Station Id must be a number from 1 to 247";
        return false;
    }
    station = int(v);
    return true;
}
