// Plug-in registry: the driver table, the loading of plug-in libraries and
// the binding of their entry points by ordinal into the five function tables.
//
// A plug-in library is named by a driver record (from a profile or from the
// driver list file). Its entry points are bound by ordinal only:
//   tool plug-in (type 0):        1 APToolCreate(int type), 2 APToolLoad(int type, HANDLE file)
//   communication driver (1):     1 SetupWComDrv(int type, HWND window)
//   child-device plug-in (2):     1 ChildAPCreate(int type, POINT at), 2 ChildLoad(int type, HANDLE file)
// Each function acts only on the type ids its plug-in owns and returns at once
// for every other id.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "ostrel_api.h"
#include "dlg.h"
#include "persist.h"

// A driver record (type id 16): one plug-in library of the open profile.
// Records of this class stay inside the library; others see the fields.
class DriverStruct : public Persist {
public:
    int32_t DriverId = 0;
    char Library[64] = {};       // bare file name of the plug-in library
    char Description[52] = {};
    int32_t DriverType = 0;      // 0 tool, 1 communication driver, 2 child device
    uint8_t FromProfile = 0;
    uint8_t Loaded = 0;          // library loaded and entry points filed
    RecordPad<2> pad182;

    enum { RecordSize = 184, Type = 16 };
    enum { ToolDriver = 0, CommDriver = 1, ChildDriver = 2 };

    explicit DriverStruct(const char* desc);
    DriverStruct(HANDLE file, HWND window);   // a record of a profile
    DriverStruct(const DriverStruct& other);
    DriverStruct& operator=(const DriverStruct& other);

    using Persist::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildLink() override;
};

RECORD_SIZE(DriverStruct, 184);
RECORD_FIELD(DriverStruct, DriverId, 56);
RECORD_FIELD(DriverStruct, Library, 60);
RECORD_FIELD(DriverStruct, Description, 124);
RECORD_FIELD(DriverStruct, DriverType, 176);
RECORD_FIELD(DriverStruct, FromProfile, 180);
RECORD_FIELD(DriverStruct, Loaded, 181);

// Entry point signatures of the plug-ins (extern "C", default calling convention).
extern "C" {
typedef void (*APToolCreateFn)(int type);
typedef void (*APToolLoadFn)(int type, HANDLE file);
typedef void (*SetupWComDrvFn)(int type, HWND window);
typedef void (*ChildAPCreateFn)(int type, POINT at);
typedef void (*ChildLoadFn)(int type, HANDLE file);
}

enum { DriverTableSize = 76 };
OSTREL_API extern DriverStruct* DriverTable[DriverTableSize];
OSTREL_API extern int DriverCount;

// The function tables, in the order the libraries were loaded.
OSTREL_API extern std::vector<APToolCreateFn> ToolCreateTable;
OSTREL_API extern std::vector<APToolLoadFn> ToolLoadTable;
OSTREL_API extern std::vector<SetupWComDrvFn> CommCreateTable;
OSTREL_API extern std::vector<ChildAPCreateFn> ChildCreateTable;
OSTREL_API extern std::vector<ChildLoadFn> ChildLoadTable;

// Whether a library name may be loaded: a bare file name (no folder, drive or
// ".."), which is then loaded from the program's own folder.
OSTREL_API bool IsBareLibraryName(const char* name);

// Index of the driver with exactly this library name, or -1.
OSTREL_API int FindDriver(const char* library);
// Appends a copy of the driver to the table; -1 when the table is full.
OSTREL_API int AddDriverEntry(const DriverStruct& driver);
// Appends a new entry made from the driver list's fields (description
// "QVXDriver", not loaded); -1 when the table is full or the name is listed.
OSTREL_API int AddDriver(int driverId, const char* library, const char* description, int driverType);

// Loads the library of the entry at `index` and files its entry points.
// True when the entry is loaded (now or before).
OSTREL_API bool LoadDriverDll(int index);

// Reads the driver list text file `path` into the driver table (the libraries
// are not loaded). `file` is not used. False once the driver dialog has been
// shown, or when the file cannot be opened.
OSTREL_API bool LoadDriverFile(void* file, const char* path, HWND window);

// The driver dialog ("Install New Drivers", over `window`) with the drivers of
// the table and of the list file `path`; checking a row loads that driver.
OSTREL_API void DisplayDriverList(HWND window, const char* path);
// The object counts ("Velkin Device Statistics").
OSTREL_API void DisplayStats(HWND window);

// Whether the tool list holds a capture tool, an event tool, a button-macro tool.
OSTREL_API bool CheckCaptureDevices();
OSTREL_API bool CheckEventDevices();
OSTREL_API bool CheckBMacroDevice();

// Set once the driver dialog has filled its list.
extern bool DriverListShown;

// The driver dialog: one row per driver of the table, checked when loaded.
class QVXDrive : public Dlg {
public:
    int32_t Reserved40 = 0;
    uint8_t Filling = 0;          // the list is being filled: no reactions
    RecordPad<3> pad45;

    enum { ListId = 1006, AddId = 1007 };

    explicit QVXDrive(const char* templateName);
    QVXDrive(const QVXDrive&) = default;
    QVXDrive& operator=(const QVXDrive&) = default;

    void InitDlg(HWND window) override;
    bool DoControls(HWND window, WPARAM command) override;
    bool DoOk(HWND window) override;
    void OnPaint(HWND window) override;
    bool OnNotify(HWND window, UINT message, WPARAM first, LPARAM second) override;
};

// The object counts of the canvas, communication and tool lists.
class QVXStats : public Dlg {
public:
    int32_t AppCount = 0;
    int32_t CommCount = 0;
    int32_t ToolCount = 0;
    char AppText[10] = {};
    char CommText[10] = {};
    char ToolText[10] = {};
    RecordPad<2> pad82;

    explicit QVXStats(const char* templateName);
    QVXStats(const QVXStats&) = default;
    QVXStats& operator=(const QVXStats&) = default;

    void InitDlg(HWND window) override;
};
