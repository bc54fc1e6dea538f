// The event tool library: start-up and its two entry points.
//   ordinal 1 APToolCreate (type): places a new event controller;
//   ordinal 2 APToolLoad (type, file): reads an event controller, or an event
//   class record that its controller claims after the load.
// Each acts only on the plug-in's own type ids.
#include <windows.h>
#include <commctrl.h>

#include "appref.h"
#include "globals.h"
#include "menuarray.h"
#include "profile.h"
#include "znevent.h"

extern "C" {

void APToolCreate(int type)
{
    if (type == ZNEventControl::Type)
        AddToAPToolArray(new ZNEventControl(nullptr, 32, 20, "ZNEvent Control", 0, 0xC0C0C0));
}

void APToolLoad(int type, HANDLE file)
{
    if (type == ZNEventControl::Type) AddToAPToolArray(new ZNEventControl(file, nullptr));
    else if (type == ZNEventClass::Type) PersArray.push_back(new ZNEventClass(file, nullptr));
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&controls);
        hPellomInst = instance;
        AddMenuArrayItems(new MenuClass(ZNEventControl::Type, "Event Controller"));
    }
    return TRUE;
}
