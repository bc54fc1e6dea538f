// Frames for the controller framing tests. Every frame below was produced by
// libmodbus (its RTU client's requests and its server's replies, captured on
// a pty pair), so the CRCs are checked against an independent implementation.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace frames {

inline std::vector<uint8_t> Hex(const char* text)
{
    std::vector<uint8_t> out;
    std::string s(text);
    for (size_t i = 0; i < s.size();) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i >= s.size()) break;
        out.push_back(uint8_t(std::strtoul(s.substr(i, 2).c_str(), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Requests (libmodbus client).
constexpr const char* ReadPvSv1 = "01 04 00 00 00 05 30 09";
constexpr const char* ReadAlarms1 = "01 04 00 06 00 01 D1 CB";
constexpr const char* ReadOutputs1 = "01 04 00 03 00 02 81 CB";
constexpr const char* ReadRange1 = "01 03 00 0F 00 05 B5 CA";
constexpr const char* ReadSetpoint1 = "01 03 00 02 00 01 25 CA";
constexpr const char* ReadPid1 = "01 03 00 05 00 07 14 09";
constexpr const char* WriteSetpoint1_5000 = "01 06 00 02 13 88 25 5C";
constexpr const char* WritePid1 =  // 25 240 60 10 50 0 5000
    "01 10 00 05 00 07 0E 00 19 00 F0 00 3C 00 0A 00 32 00 00 13 88 AA 6B";
constexpr const char* WriteRange1 =  // 3 0 0 4000 1
    "01 10 00 0F 00 05 0A 00 03 00 00 00 00 0F A0 00 01 D8 F1";
constexpr const char* ReadPvSv200 = "C8 04 00 00 00 05 21 90";
constexpr const char* ReadAlarms200 = "C8 04 00 06 00 01 C0 52";
constexpr const char* ReadOutputs200 = "C8 04 00 03 00 02 90 52";
constexpr const char* ReadRange200 = "C8 03 00 0F 00 05 A4 53";
constexpr const char* ReadSetpoint200 = "C8 03 00 02 00 01 34 53";
constexpr const char* ReadPid200 = "C8 03 00 05 00 07 05 90";
constexpr const char* WriteSetpoint200_5000 = "C8 06 00 02 13 88 34 C5";

// Replies (libmodbus server).
constexpr const char* PvSv1 =  // PV 625, SV 2500, 0, out1 10000, out2 0
    "01 04 0A 02 71 09 C4 00 00 27 10 00 00 56 32";
constexpr const char* PvSvNeg1 =  // PV 0xFFFE
    "01 04 0A FF FE 09 C4 00 00 27 0F 00 00 D3 FB";
constexpr const char* PvSv200 =  // PV 6250, SV 2500, 0, 10000, 10000
    "C8 04 0A 18 6A 09 C4 00 00 27 10 27 10 CF 83";
constexpr const char* Alarms1_00 = "01 04 02 00 00 B9 30";
constexpr const char* Alarms1_08 = "01 04 02 00 08 B8 F6";
constexpr const char* Alarms200_30 = "C8 04 02 00 30 65 34";
constexpr const char* Outputs1_10000_0 = "01 04 04 27 10 00 00 F0 F5";
constexpr const char* Outputs1_9999_0 = "01 04 04 27 0F 00 00 C1 33";
constexpr const char* Outputs200_both = "C8 04 04 27 10 27 10 B3 C5";
constexpr const char* Range1_K = "01 03 0A 00 03 00 00 00 00 0F A0 00 01 F2 B0";      // 3 0 0 4000 1
constexpr const char* Range1_DcF = "01 03 0A 00 16 00 01 FE 0C 05 DC 00 02 97 3E";    // 22 1 -500 1500 2
constexpr const char* Setpoint1_2500 = "01 03 02 09 C4 BF 87";
constexpr const char* Setpoint1_625 = "01 03 02 02 71 79 00";  // CRC high byte 0
constexpr const char* Pid1 =  // 25 240 60 10 50 0 5000
    "01 03 0E 00 19 00 F0 00 3C 00 0A 00 32 00 00 13 88 50 DC";
constexpr const char* AckSetpoint1 = "01 06 00 02 13 88 25 5C";
constexpr const char* AckPid1 = "01 10 00 05 00 07 91 CA";
constexpr const char* AckRange1 = "01 10 00 0F 00 05 30 09";
constexpr const char* Exception1_04_02 = "01 84 02 C2 C1";
constexpr const char* Exception1_06_04 = "01 86 04 43 A3";

}  // namespace frames
