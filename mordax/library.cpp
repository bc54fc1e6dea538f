// Library entry of the serial driver.
#include <windows.h>

#include "commdev.h"
#include "globals.h"
#include "internal.h"

Commdev** CDev = nullptr;
CommStruct CommBuff = {};
char* SNumber = nullptr;

namespace mordax {

volatile bool Detaching = false;
char DebugLogName[DebugLogNameSize] = "wdebug.txt";

HMODULE Module()
{
    static HMODULE self = nullptr;
    if (!self)
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&Module), &self);
    return self;
}

void LibraryLoaded();    // channel table and dialogs (commp.cpp)
void LibraryUnloading(); // before the static objects go

}  // namespace mordax

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    using namespace mordax;
    if (reason == DLL_PROCESS_ATTACH) {
        Module();
        ResetSimulator();
        CommConnected = false;
        OpenTrace();
        LibraryLoaded();
    } else if (reason == DLL_PROCESS_DETACH) {
        // Receive threads keep the library loaded while they run, so here
        // either none runs or the process is ending: nothing is waited for.
        Detaching = true;
        LibraryUnloading();
        CloseTrace();
    }
    return TRUE;
}
