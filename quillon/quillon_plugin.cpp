// The report library: start-up and its two entry points.
//   ordinal 1 APToolCreate (type): places a new report tool (type 82);
//   ordinal 2 APToolLoad (type, file): reads a report tool.
// Each acts only on the report tool's type id.
#include <windows.h>
#include <commctrl.h>

#include "appref.h"
#include "datasheetrpt.h"
#include "globals.h"
#include "menuarray.h"
#include "profile.h"

extern HINSTANCE hQuillonInst;

extern "C" {

void APToolCreate(int type)
{
    if (type == DataSheetRPT::Type) AddToAPToolArray(new DataSheetRPT(nullptr, 32, 20, "Data Sheet", 0, 0));
}

void APToolLoad(int type, HANDLE file)
{
    if (type == DataSheetRPT::Type) AddToAPToolArray(new DataSheetRPT(file, nullptr));
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&controls);
        hQuillonInst = instance;
        AddMenuArrayItems(new MenuClass(DataSheetRPT::Type, "Data Sheet Report"));
        FixReportIniNames();
    }
    return TRUE;
}
