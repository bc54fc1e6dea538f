// The controller dialogs that a controller button opens through the device's
// RunDeviceCmd, by the command code of its action: PID parameters (6,
// CCtrldiag), display settings (7, CDispsetl), set point (8, CSetv) and the
// station number (9, CIdlg).
#pragma once

enum ZenmarCommand : unsigned char {
    CmdPid = 6, CmdDisplay = 7, CmdSetpoint = 8, CmdStation = 9,
};
