/*
 * Defines the engine's shared state with its starting values: the object lists, window and library
 * handles, edit mode and layers, timer and polling settings, counters, and the dump and export
 * streams. A few helpers go with this state. DevTrace picks between the detailed device dump and a
 * stream that discards its output. InitAppLogFont fills the default font settings. The splash
 * handle is stored so that ClearSplash can message that window.
 */
#include "globals.h"


std::vector<APPOBJ*> array;
std::vector<APPTool*> APToolArray;
std::vector<WComCT*> WCArray;
std::vector<WIOMsg*> DRarray;
std::vector<WIOMsg*> MDarray;
std::vector<Persist*> PersArray;
std::vector<MenuClass*> MenuArray;

HINSTANCE hLibMain = nullptr;
HINSTANCE hResLib = nullptr;
HWND hWndMain = nullptr;
uint16_t ZNEnvironment = 0;
char AppName[AppNameSize] = {};
uint8_t AppState = 0;
int AppCommand = 0;
int APWidget = 0;
uint8_t ObjectClass = 0;
int SCommand = 0;
int CurrentLayer = -1;
int SelectedLayer = -1;
int VWidth = 1280, VHeight = 1024;
uint16_t XGridSize = 20, YGridSize = 20;
bool GSnap = false;
LOGFONTA AppLogFont = {};
bool JustSet = false;
bool FontSet = false;
bool DevStat = false;
int DefaultJustify = 0;
Persist* APPMaster = nullptr;
Persist* APPLoader = nullptr;
APPref* GlobalPref = nullptr;
HANDLE Velkin = nullptr;
void* WDriver = nullptr;
APPOBJ* APO = nullptr;
APPBase* APB = nullptr;
APPBase* LMenuOwner = nullptr;
RECT SysObjRect = {};
RECT SysPaint = {};
HDC PDC = nullptr;
HDC OwnDC = nullptr;
HWND TrhWnd = nullptr;
unsigned NextObId = 1;
unsigned IdsBuilt = 0;

HANDLE RQWEvent = nullptr;
int EvTimer = 5000;
bool EvTimerActive = false;
bool UseEvTrigger = false;
bool EvSuspend = false;
bool EvWait = false;
int SysTimerFreq = 500;
int SysTimerValue = 0;
int SysTimeOutIV = 4;
int IProcSleepTime = 500;
int RQTimeOutVal = 200;
int RQCalloutTimeOutVal = 200;
bool CommConnected = false;
bool GlobalUseCommDrv = false;
unsigned long nPolls = 0, nReplies = 0, nTimeouts = 0;
bool SysStatDump = false;

bool GELActive = false;
COLORREF MyColor = 0;
int NComms = 0;
void* aps = nullptr;
int TempIndex = 0;
std::vector<void*> WArray;
std::vector<void*> devlist;

std::ofstream DevDump;
bool DevDumpDetail = false;

std::ostream& DevTrace()
{
    // Never destroyed: objects destroyed while the library unloads still
    // trace their ends.
    static std::ostream* dropped = new std::ostream(nullptr);
    // A stream built on a null buffer sets badbit and discards every insertion, so tracing with
    // detail off writes nothing.
    return DevDumpDetail ? static_cast<std::ostream&>(DevDump) : *dropped;
}
std::ofstream LoadErrLog;
std::ofstream ExpFile;
HANDLE ZNDumpFile = INVALID_HANDLE_VALUE;

namespace {
HWND g_splash = nullptr;

}  // namespace


void InitAppLogFont(LOGFONTA& font)
{
    // Reset first, so every field not set below is zero.
    font = LOGFONTA{};
    font.lfHeight = -13;
    font.lfWeight = 400;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 0x22;
    // lstrcpynA copies at most LF_FACESIZE characters and always NUL-terminates.
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
}

void GetSplashWindowHandle(HWND splash) { g_splash = splash; }

void ClearSplash()
{
    // Does nothing until GetSplashWindowHandle has stored a handle; SendMessageA waits until the
    // splash window has handled the message.
    if (g_splash) SendMessageA(g_splash, WM_SYSKEYDOWN, 0, 0);
}
