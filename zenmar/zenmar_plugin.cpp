// The controller plug-in library: start-up and its two entry points.
//   ordinal 1 ChildAPCreate (type, point): places a new controller device;
//   ordinal 2 ChildLoad (type, file): reads a controller device or its button.
// Each acts only on the plug-in's own type ids.
#include "zenmar_plugin.h"

#include <commctrl.h>

#include "appref.h"
#include "menuarray.h"
#include "profile.h"
#include "wbtn0007.h"
#include "zenmardv.h"

extern "C" {
DataStruct dStruct = {};
DataStruct* d = &dStruct;
POLLSTRUCT Mp = {};
SELECTSTRUCT Ms = {};
POLLSTRUCT* p = &Mp;
SELECTSTRUCT* s = &Ms;
}
CommStruct ZenmarCommBuff = {};

int CommBuffArgument() { return int(reinterpret_cast<intptr_t>(&ZenmarCommBuff)); }

HINSTANCE hZenmarInst = nullptr;
HINSTANCE hZenmarRes = nullptr;
uint16_t WinVersionFlag = 0;

#ifdef ZENMAR3
const ZenmarModel ThisModel = {0x2000033, 34, "FUJI ZENMAR3 ", &Zenmar3Model, &Zenmar3Panel};
#else
const ZenmarModel ThisModel = {0x2000009, 0x2000065, "FUJI ZENMAR4 ", &Zenmar4Model, &Zenmar4Panel};
#endif

namespace {

uint16_t ReadWinVersionFlag()
{
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) return 1;
    bool windows95 = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMinorVersion == 0;
    return windows95 ? 0 : 1;
}

}  // namespace

extern "C" {

// A new controller device sits at 0,0 whatever point the engine passes.
void ChildAPCreate(int type, POINT)
{
    if (uint32_t(type) == ZenmarDv::Type) AddToarray(new ZenmarDv(nullptr));
}

void ChildLoad(int type, HANDLE file)
{
    if (uint32_t(type) == ZenmarDv::Type) AddToarray(new ZenmarDv(file, nullptr));
    else if (uint32_t(type) == ThisModel.ButtonType) AddToarray(new ZenmarButton(file, nullptr));
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    if (reason == DLL_PROCESS_ATTACH) {
        hZenmarInst = instance;
        hZenmarRes = LoadLibraryA("Sefrin.dll");
        d = &dStruct;
        p = &Mp;
        s = &Ms;
        AddMenuArrayItems(new MenuClass(ThisModel.DeviceType, ThisModel.MenuCaption));
        WinVersionFlag = ReadWinVersionFlag();
    }
    return TRUE;
}
