// The port set-up of the serial driver: `QVXCPort` loads a channel's settings
// from the private ini file (section AppName + " PortSetup"), runs the two
// serial port dialogs and writes the chosen settings back.
#pragma once

#include <windows.h>
#include <cstdint>

#include "commdev.h"
#include "mordax_api.h"

struct PortSetup {
    uint8_t ChannelIndex;  // index into cd of the controller plug-ins' channel
    uint8_t PortChoice;    // taken when the caller's channel is not used
    uint8_t UseCaller;     // 1: start from the given channel; "CommPort" sets its path
    uint8_t Spare;
};

extern "C" MORDAX_API PortSetup PSetup;

class MORDAX_API QVXCPort {
public:
    Commdev* Channel = nullptr;
    // The settings as the last confirmed dialog left them.
    int32_t WriteTimeoutConst = 0;
    int32_t ReadTimeout = 0;
    int32_t SpareSetting = 0;
    int32_t StartThread = 0;
    int32_t SleepTime = 0;
    int32_t ExpectedLength = 0;
    int32_t BaudCode = 0;
    int32_t ParityCode = 0;
    int32_t PollInterval = 0;
    char PortName[6] = {};        // "Com1" ... "Com20", "Sim"
    char SectionBase[40] = {};    // the profile base name
    int32_t DialogWord = 0;
    uint8_t UseCaller = 0;
    uint8_t PortChoice = 0;
    uint8_t SpareByte = 0;
    HWND hOwner = nullptr;
    PortSetup* Setup = nullptr;
    uint8_t Confirmed = 0;        // set by the dialog's "Open Port"
    uint8_t AutoStart = 0;        // 1: open the channel and poll when loaded

    // Loads the channel's settings from the ini file (the template is not used).
    QVXCPort(const char* templ, Commdev* channel, PortSetup* setup, HWND owner);
    // Puts the channel's settings to their defaults.
    QVXCPort(const char* templ, Commdev* channel, HWND owner);

    // "Serial Port Setup" over the active window; writes the ini. Returns the
    // confirmed flag.
    virtual int DisplayDialog(HWND window);
};

// The ini file of the current host: "Velkin.ini" (editing host) or "Kavrun.ini".
MORDAX_API const char* PortSetupIniFile();
// The debug log name of the port set-up (at most 40 characters).
MORDAX_API const char* DebugLogFileName();
