/*
 * Keeps a channel's port settings in a private ini file chosen by the host, in the section named
 * AppName plus " PortSetup". The four-argument constructor closes a connected channel and then
 * loads that section into the channel, the shared debug-log name, EvTimer and AutoStart. The
 * three-argument constructor writes fixed defaults into the channel without reading the file.
 * DisplayDialog runs CCommp modally against the shared PSetup; on confirmation it copies the
 * dialog's results into this object and writes them back to the same keys.
 */
#include "commpa.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "commpdlg.h"
#include "globals.h"
#include "internal.h"
#include "record.h"

PortSetup PSetup = {};

namespace {

// GetPrivateProfileStringA truncates longer values to 39 characters plus the terminator.
const int IniValueSize = 40;

// For an AppName of "Alpha" the section is "Alpha PortSetup".
std::string Section(const char* base) { return std::string(base) + " PortSetup"; }

std::string ReadKey(const std::string& section, const char* key, const char* fallback)
{
    char value[IniValueSize] = {};
    // A missing key yields the fallback, so every setting has a value.
    GetPrivateProfileStringA(section.c_str(), key, fallback, value, sizeof value, PortSetupIniFile());
    return value;
}

void WriteKey(const std::string& section, const char* key, const std::string& value)
{
    WritePrivateProfileStringA(section.c_str(), key, value.c_str(), PortSetupIniFile());
}

}  // namespace

const char* PortSetupIniFile() { return ZNEnvironment == 0 ? "Velkin.ini" : "Kavrun.ini"; }
const char* DebugLogFileName() { return mordax::DebugLogName; }

QVXCPort::QVXCPort(const char*, Commdev* channel, PortSetup* setup, HWND owner)
    : Channel(channel), Setup(setup)
{
    UseCaller = setup ? setup->UseCaller : 0;
    AutoStart = 0;
    CopyText(SectionBase, AppName);
    std::string section = Section(AppName);

    // The settings are replaced only while the port is closed; this constructor does not reopen
    // it.
    if (CommConnected && channel) CloseConnection(channel);

    CopyText(mordax::DebugLogName, ReadKey(section, "DebugLog", "wdebug.txt").c_str());
    // atoi gives 0 for text that is not a number.
    EvTimer = std::atoi(ReadKey(section, "PollTime", "5000").c_str());
    std::string autoStart = ReadKey(section, "AutoStart", "0");
    // Only the exact text "1" turns AutoStart on.
    AutoStart = autoStart == "1" ? 1 : 0;
    // The fallback is the channel's current path, so a missing key leaves that path unchanged.
    std::string port = ReadKey(section, "CommPort", channel ? channel->PortPath : "");
    std::string parity = ReadKey(section, "Parity", "Odd");
    std::string baud = ReadKey(section, "Baud", "9600");
    std::string readTimeout = ReadKey(section, "ReadTimeoutTime", "500");
    std::string sleepTime = ReadKey(section, "SleepTime", "500");

    if (channel) {
        // Names are compared exactly. A value that matches none of the names leaves the code as it
        // was; baud is checked against the first four names only.
        for (int i = 0; i < 3; ++i)
            if (parity == mordax::ParityNames[i]) channel->ParityCode = uint8_t(i);
        for (int i = 0; i < 4; ++i)
            if (baud == mordax::BaudNames[i]) channel->BaudCode = uint8_t(i);
        channel->ReadTimeout = std::atoi(readTimeout.c_str());
        channel->SleepTime = std::atoi(sleepTime.c_str());
    }
    if (UseCaller == 1) {
        // A port name that does not fit the channel's path is refused: the
        // path stays as it was rather than naming some other port.
        if (channel && port.size() < sizeof channel->PortPath) CopyText(channel->PortPath, port.c_str());
    } else if (setup) {
        // The port number is taken from the caller's set-up instead of the ini value.
        PortChoice = setup->PortChoice;
    }
    hOwner = owner;
}

// Does not read the ini file, and Setup stays null.
QVXCPort::QVXCPort(const char*, Commdev* channel, HWND owner) : Channel(channel)
{
    if (channel) {
        CopyText(channel->PortPath, "COM1");
        channel->DebugLevel = 0;
        channel->WriteTimeoutConst = 100;
        channel->ReadTimeout = 1500;
        channel->SpareSetting = 15;
        channel->StartThread = 1;
        channel->SleepTime = 500;
        channel->WatchMode = WatchOverlapped;
        channel->BaudCode = 0;
        channel->ByteSize = 8;
    }
    hOwner = owner;
}

int QVXCPort::DisplayDialog(HWND)
{
    std::string section = Section(AppName);
    Confirmed = 0;
    // With no channel no dialog runs, and 0 is returned.
    if (!Channel) return 0;

    // Confirmed and AutoStart are passed by address, so the dialog writes them directly; it
    // receives the shared PSetup, not Setup.
    CCommp dialog(Channel, &PSetup, &Confirmed, &AutoStart);
    // Overrides whatever the dialog's constructor set, so the advanced page always starts from
    // EvTimer.
    dialog.PollInterval = EvTimer;
    dialog.DoModal(GetActiveWindow());

    if (Confirmed == 1) {
        WriteTimeoutConst = dialog.WriteTimeoutConst;
        // ReadTimeout and SleepTime are read back from the channel, because the advanced page
        // writes them there.
        ReadTimeout = Channel->ReadTimeout;
        SpareSetting = dialog.SpareSetting;
        StartThread = dialog.StartThread;
        SleepTime = Channel->SleepTime;
        ExpectedLength = dialog.ExpectedLength;
        BaudCode = dialog.BaudChoice;
        ParityCode = dialog.ParityChoice;
        PollInterval = dialog.PollInterval;
        CopyText(PortName, dialog.PortName);
        DialogWord = 0;
        UseCaller = PSetup.UseCaller;
        PortChoice = dialog.PortChoice;
        // Baud needs no copy here, because the dialog writes each baud selection to the channel as
        // it is made.
        Channel->ParityCode = uint8_t(dialog.ParityChoice);

        WriteKey(section, "DebugLog", mordax::DebugLogName);
        WriteKey(section, "CommPort", PortName);
        // The range checks keep the index inside the name tables; other codes leave the stored
        // value unchanged.
        if (BaudCode >= 0 && BaudCode < 4) WriteKey(section, "Baud", mordax::BaudNames[BaudCode]);
        if (ParityCode >= 0 && ParityCode < 3) WriteKey(section, "Parity", mordax::ParityNames[ParityCode]);
        WriteKey(section, "PollTime", std::to_string(PollInterval));
        WriteKey(section, "SleepTime", std::to_string(Channel->SleepTime));
        WriteKey(section, "ReadTimeoutTime", std::to_string(Channel->ReadTimeout));
    }
    // Written even when the dialog was cancelled, because the check box updates AutoStart on each
    // click.
    WriteKey(section, "AutoStart", AutoStart == 1 ? "1" : "0");
    return Confirmed;
}
