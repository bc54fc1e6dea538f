// Exported global state of the shared library: the lists that own the objects
// of the open profile and the host, mode and polling settings. The runtime
// program, the drivers and the plug-ins read and write these directly.
// (Never `using namespace std;` in a header: one of these lists is `array`.)
#pragma once

#include <windows.h>
#include <cstdint>
#include <fstream>
#include <vector>

#include "ostrel_api.h"

class Persist;
class APPref;
class APPBase;
class APPOBJ;
class APPTool;
class WComCT;
class WIOMsg;
class MenuClass;

// Object lists (the library owns what is in them).
OSTREL_API extern std::vector<APPOBJ*> array;        // canvas, drawing order
OSTREL_API extern std::vector<APPTool*> APToolArray; // tools of tool plug-ins
OSTREL_API extern std::vector<WComCT*> WCArray;      // communication objects
OSTREL_API extern std::vector<WIOMsg*> DRarray;      // the request list
OSTREL_API extern std::vector<WIOMsg*> MDarray;      // dispatcher messages
OSTREL_API extern std::vector<Persist*> PersArray;   // records not yet claimed
OSTREL_API extern std::vector<MenuClass*> MenuArray; // plug-in menu entries

// Host and mode.
OSTREL_API extern HINSTANCE hLibMain;
OSTREL_API extern HINSTANCE hResLib;          // "Sefrin.dll"
OSTREL_API extern HWND hWndMain;
OSTREL_API extern uint16_t ZNEnvironment;     // 0 editing host, 1 runtime
enum { AppNameSize = 44 };
OSTREL_API extern char AppName[AppNameSize];
OSTREL_API extern uint8_t AppState;           // 0/1 editing, 2 running, 3 tool holds mouse
OSTREL_API extern int AppCommand;
OSTREL_API extern int APWidget;
OSTREL_API extern uint8_t ObjectClass;
OSTREL_API extern int SCommand;
OSTREL_API extern int CurrentLayer;
OSTREL_API extern int SelectedLayer;
OSTREL_API extern int VWidth, VHeight;
OSTREL_API extern uint16_t XGridSize, YGridSize;
OSTREL_API extern bool GSnap;
OSTREL_API extern LOGFONTA AppLogFont;
OSTREL_API extern bool JustSet;
OSTREL_API extern bool FontSet;
OSTREL_API extern bool DevStat;
OSTREL_API extern int DefaultJustify;
OSTREL_API extern Persist* APPMaster;
OSTREL_API extern Persist* APPLoader;
OSTREL_API extern APPref* GlobalPref;
OSTREL_API extern HANDLE Velkin;
OSTREL_API extern void* WDriver;
OSTREL_API extern APPOBJ* APO;
OSTREL_API extern APPBase* APB;
OSTREL_API extern APPBase* LMenuOwner;
OSTREL_API extern RECT SysObjRect;
OSTREL_API extern RECT SysPaint;
OSTREL_API extern HDC PDC;
OSTREL_API extern HDC OwnDC;
OSTREL_API extern HWND TrhWnd;
OSTREL_API extern unsigned NextObId;
OSTREL_API extern unsigned IdsBuilt;          // ids numbered since the library loaded

// Polling settings and counters (the request thread's own state lives with it).
OSTREL_API extern HANDLE RQWEvent;            // auto-reset "RQWait"
OSTREL_API extern int EvTimer;                // poll period, ms (0 = continuous)
OSTREL_API extern bool EvTimerActive;
OSTREL_API extern bool UseEvTrigger;
OSTREL_API extern bool EvSuspend;
OSTREL_API extern bool EvWait;
OSTREL_API extern int SysTimerFreq;
OSTREL_API extern int SysTimerValue;
OSTREL_API extern int SysTimeOutIV;
OSTREL_API extern int IProcSleepTime;
OSTREL_API extern int RQTimeOutVal;
OSTREL_API extern int RQCalloutTimeOutVal;
OSTREL_API extern bool CommConnected;
OSTREL_API extern bool GlobalUseCommDrv;
OSTREL_API extern unsigned long nPolls, nReplies, nTimeouts;
OSTREL_API extern bool SysStatDump;

// Exported for compatibility; nothing in the system uses them.
OSTREL_API extern bool GELActive;
OSTREL_API extern COLORREF MyColor;
OSTREL_API extern int NComms;
OSTREL_API extern void* aps;
OSTREL_API extern int TempIndex;
OSTREL_API extern std::vector<void*> WArray;
OSTREL_API extern std::vector<void*> devlist;

// Trace and export streams.
OSTREL_API extern std::ofstream DevDump;      // "devdump.txt"
// The lines of "devdump.txt" written for each object (its construction,
// loading, claiming and saving) go out only while DevDumpDetail is set: a
// large profile loads without them. DevTrace is DevDump then, and otherwise a
// stream that drops what it is given. Summary lines always go to DevDump.
OSTREL_API extern bool DevDumpDetail;
OSTREL_API std::ostream& DevTrace();
OSTREL_API extern std::ofstream LoadErrLog;   // "LoadErr.txt"
OSTREL_API extern std::ofstream ExpFile;      // "export.txt" (export command)
OSTREL_API extern HANDLE ZNDumpFile;          // "ZNDump.txt" of the current save

OSTREL_API void InitAppLogFont(LOGFONTA& font);
OSTREL_API void GetSplashWindowHandle(HWND splash);
OSTREL_API void ClearSplash();

// Start-up and shutdown of the library (run by its entry point).
// Start-up and shutdown hooks of other engine parts register here, so the
// entry point stays one small file.
typedef void (*LibraryHook)();
OSTREL_API void AddStartupHook(LibraryHook hook);
OSTREL_API void AddShutdownHook(LibraryHook hook);
void LibraryStartup();
OSTREL_API void LibraryShutdown();
