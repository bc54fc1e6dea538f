// The gateway plug-in's dialogs: connect ("Connect to TCP/IP", IDD_DIALOG3),
// the gateway dialog ("Ethernet Gateway Interface ", IDD_DIALOG2) through
// which units are added, "Adjust SV" (PYXSV) and "Assign Station" (IDD_STNO).
#pragma once

#include <windows.h>

#include "halvik_api.h"

class QVX2RemDv;
class WCTCP000Dv;

// OK opens the connection with the entered settings (true when it opened).
HALVIK_API bool ShowConnectDialog(WCTCP000Dv* gateway, HWND owner, HWND target);
HALVIK_API void ShowGatewayDialog(WCTCP000Dv* gateway, HWND owner);
// True after OK with a set value that can be sent.
HALVIK_API bool ShowAdjustSV(WCTCP000Dv* gateway, QVX2RemDv* unit, HWND owner);
HALVIK_API bool ShowAssignStation(QVX2RemDv* unit, HWND owner);

// "Add Bridge V2": a new unit at 100, 100 (130 x 100, label "P1", station 1)
// on the canvas, connected to the gateway's port "P1", with its menu.
HALVIK_API QVX2RemDv* AddBridge(WCTCP000Dv* gateway, HWND window);
