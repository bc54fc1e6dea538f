// Library entry of the socket library, its records and its dialog shell.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include "sockets.h"
#include "whalvik1a.h"

ExSocketParms SCParm = {{0, 0, 0, 0}, 0, {}, {}, INVALID_SOCKET, 0, {}, INVALID_SOCKET};
ExSocketThreadMgmt SCDev = {};
bool KeepServerListening = false;
uint8_t ClientBuffer[ReceiveBufferSize];
uint8_t ServerBuffer[ReceiveBufferSize];

WHalvik1A::WHalvik1A(CDvDevice* device, const char* templateName, HWND owner)
    : Dlg1(templateName), Device(device), Parms(&SCParm), Server(&SCDev), Owner(owner),
      PollInterval(SCParm.PollInterval)
{
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&controls);
        SCDev.DataSocket = INVALID_SOCKET;
        SCDev.ListenSocket = INVALID_SOCKET;
        LoadLibraryA("Sefrin.dll");   // the resource library; a failure is not reported
    }
    return TRUE;
}
