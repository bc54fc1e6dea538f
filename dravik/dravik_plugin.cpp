// The data-sheet builder library: start-up and its two entry points.
//   ordinal 1 APToolCreate (type): places a new data-sheet control;
//   ordinal 2 APToolLoad (type, file): reads a data-sheet control (a tool) or
//   a data-sheet field (a canvas object).
// Each acts only on the plug-in's own type ids.
#include <windows.h>
#include <commctrl.h>

#include "appref.h"
#include "dscontrol.h"
#include "menuarray.h"
#include "profile.h"

extern "C" {

void APToolCreate(int type)
{
    if (type == DataSheetControl::Type) AddToAPToolArray(new DataSheetControl(nullptr, 32, 20, "Data Sheet", 0, 0));
}

void APToolLoad(int type, HANDLE file)
{
    if (type == DataSheetControl::Type) AddToAPToolArray(new DataSheetControl(file, nullptr));
    else if (type == DSField::Type) AddToarray(new DSField(file, nullptr));
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    if (reason == DLL_PROCESS_ATTACH) {
        hDravikInst = instance;
        AddMenuArrayItems(new MenuClass(DataSheetControl::Type, "Data Sheet"));
    }
    return TRUE;
}
