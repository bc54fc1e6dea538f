/*
 * Holds the code the chart plug-in entries share: taking set records only for charts of the
 * plug-in's own type, placing a chart from the menu, and the work of the library entry. OwnedBy
 * peeks at a record header and restores the file position, so LoadChartSet can decide before any
 * constructor reads the record. Every chart accepted by LoadChartSet is queued in PersArray for
 * its chart to claim later.
 */
#include "chartload.h"

#include <algorithm>
#include <cstring>

#include <commctrl.h>

#include "appref.h"
#include "charttool.h"
#include "menuarray.h"
#include "fileio.h"
#include "globals.h"
#include "profile.h"

bool OwnedBy(HANDLE file, int ownerType)
{
    Persist head;
    long start = FTell(file);
    uint8_t bytes[Persist::HeaderSize];
    bool read = FRead(file, bytes, sizeof bytes) != 0;
    // Seeks back by however far the read went, even when it failed, so the record stays whole for
    // its own reader.
    FSeekCurrent(file, start - FTell(file));
    if (!read) return false;
    uint32_t owner;
    // The owner's type id sits at byte 40 of the header.
    std::memcpy(&owner, bytes + 40, sizeof owner);
    return owner == uint32_t(ownerType);
}

void LoadChartSet(int type, HANDLE file, int ownerType)
{
    // The type is checked first, so OwnedBy peeks only at set records.
    if (type != CHDataFloat::Type && type != CHDataShort::Type && type != CHDataInt::Type) return;
    if (!OwnedBy(file, ownerType)) return;
    if (type == CHDataFloat::Type) PersArray.push_back(new CHDataFloat(file));
    else if (type == CHDataShort::Type) PersArray.push_back(new CHDataShort(file));
    else PersArray.push_back(new CHDataInt(file));
}

void PlaceChartTool(ChartTool* chart)
{
    AddToAPToolArray(chart);
    chart->SetAppClass(CurrentLayer);
    Sleep(250);
    AppCommand = 0;
    // The chart is listed before the dialog; on Cancel it is taken off the list and deleted, so
    // the caller must not use the pointer afterwards.
    if (chart->RunProperties(hWndMain, true) != IDOK) {
        auto it = std::find(APToolArray.begin(), APToolArray.end(), chart);
        if (it != APToolArray.end()) APToolArray.erase(it);
        delete chart;
        return;
    }
    // The sets are made anew for the chosen parameters; the pens chosen with
    // "Plot Color..." while placing stay.
    if (!chart->RemakeSets(chart->SetCount)) ReportChartProblem(MemoryShortText(chart->Capacity).c_str());
}

void ChartLibraryEntry(DWORD reason, int type, const char* menuCaption, HINSTANCE& resources)
{
    // Done on every call, whatever the reason.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    if (reason == DLL_PROCESS_ATTACH) {
        AddMenuArrayItems(new MenuClass(type, menuCaption));
        resources = LoadLibraryA("Sefrin.dll");
    } else if (reason == DLL_PROCESS_DETACH) {
        CloseChartLog();
    }
}
