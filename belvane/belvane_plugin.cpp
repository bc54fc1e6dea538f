// The chart viewer plug-in library: start-up and its two entry points.
//   ordinal 1 APToolCreate (type): places a new viewer (type 83);
//   ordinal 2 APToolLoad (type, file): reads a viewer, its sets and its buttons.
#include <windows.h>

#include "appref.h"
#include "belvanedv.h"
#include "chartload.h"
#include "globals.h"
#include "menuarray.h"
#include "profile.h"

HINSTANCE hBelvaneInst = nullptr;
HINSTANCE hBelvaneRes = nullptr;

extern "C" {

void APToolCreate(int type)
{
    if (type != BelvaneDv::Type) return;
    PlaceChartTool(new BelvaneDv(nullptr, 0, 0, 200, 200, "BelvaneDv"));
}

void APToolLoad(int type, HANDLE file)
{
    if (type == BelvaneDv::Type) AddToAPToolArray(new BelvaneDv(file, nullptr));
    else if (!LoadChartButton(type, file, BelvaneDv::Type)) LoadChartSet(type, file, BelvaneDv::Type);
}

void TestDll() {}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    hBelvaneInst = instance;
    ChartLibraryEntry(reason, BelvaneDv::Type, "Chart Viewer T2", hBelvaneRes);
    return TRUE;
}
