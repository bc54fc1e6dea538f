// The controller dialogs that a controller button opens through the device's
// RunDeviceCmd: PID parameters (command 6), display settings (7), set point
// (8) and the station number (9). The dialogs module of the plug-in fills the
// table; an empty entry opens nothing.
#pragma once

#include <windows.h>

#include "zenmar_api.h"

class ZenmarDv;

// Runs a device dialog modally on `parent`; `host` is the window that takes
// the replies of its writes. Returns 1 after OK, 0 after Cancel.
typedef int (*ZenmarDeviceDialogFn)(ZenmarDv* device, HWND host, HWND parent);
// Runs the input dialog in integer mode: shows `value` under `caption` and,
// after OK (return 1), holds the entered number in it. 0 after Cancel.
typedef int (*ZenmarInputDialogFn)(HWND parent, const char* caption, int* value);

struct ZenmarDialogHooks {
    ZenmarDeviceDialogFn Pid = nullptr;        // CCtrldiag
    ZenmarDeviceDialogFn Display = nullptr;    // CDispsetl
    ZenmarDeviceDialogFn Setpoint = nullptr;   // CSetv
    ZenmarInputDialogFn Input = nullptr;       // CIdlg
};

ZENMAR_API extern ZenmarDialogHooks DeviceDialogs;

// Command codes of the controller buttons (the inbound message ids of the
// device's command actions).
enum ZenmarCommand : unsigned char {
    CmdPid = 6, CmdDisplay = 7, CmdSetpoint = 8, CmdStation = 9,
};
