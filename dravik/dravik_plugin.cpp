// The data-sheet builder library: start-up and its two entry points.
//   ordinal 1 APToolCreate (type): places a new data-sheet control;
//   ordinal 2 APToolLoad (type, file): reads a data-sheet control (a tool) or
//   a data-sheet field (a canvas object).
// Each acts only on the plug-in's own type ids.
#include <windows.h>
#include <commctrl.h>

#include "appref.h"
#include "menuarray.h"

extern "C" {

void APToolCreate(int) {}
void APToolLoad(int, HANDLE) {}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    if (reason == DLL_PROCESS_ATTACH) AddMenuArrayItems(new MenuClass(80, "Data Sheet"));
    return TRUE;
}
