// The line chart plug-in library: start-up and its two entry points.
//   ordinal 1 APToolCreate (type): places a new chart (type 40);
//   ordinal 2 APToolLoad (type, file): reads a chart, its sets and its buttons.
#include <windows.h>

#include "chartload.h"
#include "appref.h"
#include "globals.h"
#include "menuarray.h"
#include "profile.h"
#include "torveldv.h"

HINSTANCE hTorvelInst = nullptr;
HINSTANCE hTorvelRes = nullptr;

extern "C" {

void APToolCreate(int type)
{
    if (type != TorvelDv::Type) return;
    PlaceChartTool(new TorvelDv(nullptr, 0, 0, 200, 200, "TorvelDv"));
}

void APToolLoad(int type, HANDLE file)
{
    switch (type) {
    case TorvelDv::Type:
        AddToAPToolArray(new TorvelDv(file, nullptr));
        break;
    default:
        if (!LoadChartButton(type, file, TorvelDv::Type)) LoadChartSet(type, file, TorvelDv::Type);
        break;
    }
}

void TestDll() {}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    hTorvelInst = instance;
    ChartLibraryEntry(reason, TorvelDv::Type, "QVX Line Chart V2", hTorvelRes);
    if (reason == DLL_PROCESS_ATTACH) FixChartIniNames();
    return TRUE;
}
