// The gateway plug-in's library state.
#pragma once

#include <windows.h>

extern HINSTANCE hHalvikInst;   // this library: its dialogs and "IDB_ETHBK1", "IDB_PYX4A"
extern HINSTANCE hHalvikRes;    // "Sefrin.dll": terminal bitmaps, wizard screens, "IDB_CMS"

// The ini file of the current host: "Velkin.ini" (editing host) or "Kavrun.ini".
const char* IniFileName();
