// Library entry: start-up on process attach, shutdown on detach.
#include <windows.h>
#include <commctrl.h>

#include "appref.h"
#include "globals.h"

namespace {
std::vector<LibraryHook>& Hooks(bool startup)
{
    static std::vector<LibraryHook> startupHooks, shutdownHooks;
    return startup ? startupHooks : shutdownHooks;
}

template <class List>
void ReleaseAll(List& list)
{
    for (auto* item : list) delete item;
    list.clear();
}
}  // namespace

void AddStartupHook(LibraryHook hook) { Hooks(true).push_back(hook); }
void AddShutdownHook(LibraryHook hook) { Hooks(false).push_back(hook); }

void LibraryStartup()
{
    DevDump.open("devdump.txt", std::ios::out | std::ios::trunc);
    LoadErrLog.open("LoadErr.txt", std::ios::out | std::ios::trunc);

    APPMaster = new Persist;
    InitAppLogFont(AppLogFont);
    GlobalPref = new APPref;
    hResLib = LoadLibraryA("Sefrin.dll");

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);

    NextObId = 1;
    for (LibraryHook hook : Hooks(true)) hook();
}

void LibraryShutdown()
{
    for (LibraryHook hook : Hooks(false)) hook();
    if (RQWEvent) {
        CloseHandle(RQWEvent);
        RQWEvent = nullptr;
    }
    // Canvas lists are emptied without destroying: the process is ending and
    // plug-in code that owns some of the objects may already be gone.
    ::array.clear();
    WCArray.clear();
    APToolArray.clear();
    ReleaseAll(MenuArray);
    DevDump.close();
    LoadErrLog.close();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    hLibMain = instance;
    if (reason == DLL_PROCESS_ATTACH) LibraryStartup();
    else if (reason == DLL_PROCESS_DETACH) LibraryShutdown();
    return TRUE;
}
