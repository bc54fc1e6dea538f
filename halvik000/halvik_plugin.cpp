// The gateway plug-in library: start-up and its two entry points.
//   ordinal 1 ChildAPCreate (type): places a new gateway;
//   ordinal 2 ChildLoad (type, file): reads a gateway, a unit or a gateway button.
// Each acts only on the plug-in's own type ids.
#include <winsock2.h>  // before windows.h
#include "halvik_plugin.h"

#include <commctrl.h>

#include "appref.h"
#include "gateway_link.h"
#include "globals.h"
#include "menuarray.h"
#include "profile.h"
#include "pyx4.h"
#include "qvx2remdv.h"
#include "wbtntcp1.h"
#include "wctcp000dv.h"

HINSTANCE hHalvikInst = nullptr;

namespace {

// The register model's trace lines go to the frame trace at level 3.
void TraceModel(const char* text)
{
    if (GatewayDebugLevel == 3) TraceLine(text);
}

}  // namespace
HINSTANCE hHalvikRes = nullptr;

const char* IniFileName() { return ZNEnvironment == 0 ? "Velkin.ini" : "Kavrun.ini"; }

extern "C" {

// A new gateway at 100, 100; the point the engine passes is not used.
void ChildAPCreate(int type, POINT)
{
    if (uint32_t(type) != WCTCP000Dv::Type) return;
    AddToarray(new WCTCP000Dv(hWndMain, 100, 100, WCTCP000Dv::BodyWidth, WCTCP000Dv::BodyHeight, "WCTCP000Dv"));
    if (!::array.empty() && hWndMain) ::array.back()->Draw(hWndMain, 0, 0, -1, -1);
    AppCommand = 0;
}

void ChildLoad(int type, HANDLE file)
{
    switch (uint32_t(type)) {
    case WBTNTCP1::Type: AddToarray(new WBTNTCP1(file, nullptr)); break;
    case QVX2RemDv::Type: AddToarray(new QVX2RemDv(file, nullptr)); break;
    case WCTCP000Dv::Type: AddToarray(new WCTCP000Dv(file, nullptr)); break;
    default: break;
    }
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    hHalvikInst = instance;
    if (reason == DLL_PROCESS_ATTACH) {
        OpenGatewayTrace();
        gw::ModelTrace = TraceModel;
        AddMenuArrayItems(new MenuClass(int(WCTCP000Dv::Type), "Nordane Ethernet Gateway"));
        hHalvikRes = LoadLibraryA("Sefrin.dll");
    } else if (reason == DLL_PROCESS_DETACH) {
        // Connections end with their gateways; nothing is waited for here.
        if (!reserved) EndReports();
        CloseGatewayTrace();
    }
    return TRUE;
}
