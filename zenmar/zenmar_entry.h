// What an operator types into the controller dialogs, checked before
// anything goes to the controller: every text must be a number, and every
// register it becomes must lie within the controller's signed 16-bit range.
// A refused entry gives the message the dialog shows. Plain code.
#pragma once

#include <cstdint>
#include <string>

#include "zenmar_regs.h"

// A decimal number, blanks around it allowed, nothing else.
bool ParseNumber(const char* text, double& value);
// A whole decimal number in that form.
bool ParseInteger(const char* text, long& value);

// The PID dialog's seven texts in register order (P, I, d, HYS, CooL, db,
// Ar) as values whose registers the controller takes; the hysteresis and the
// anti-reset windup scale with the span, which must be at least 1.
struct PidEntry {
    const char* Texts[7];
};
bool PidEntryValues(const PidEntry& entry, const ZenmarLive& live, PidValues& pid, std::string& error);

// The set point text as a value whose register (range low and span of
// `live`) the controller takes.
bool SetpointEntryValue(const char* text, const ZenmarLive& live, float& setpoint, std::string& error);

// The display dialog's edited range (live.Range after the dialog wrote its
// texts and codes): the decimal point suits the input type and is not
// negative, both limits are numbers that fit their registers at that
// decimal point, and they differ (a linear span of 0 scales nothing).
bool CheckRangeEntry(const RangeSettings& range, std::string& error);

// A station number typed into the definition or station dialog: 1 to 247.
enum { MinStation = 1, MaxStation = 247 };
bool StationEntry(const char* text, int& station, std::string& error);
