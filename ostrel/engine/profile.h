// Opening and saving a profile, creating objects by type id, and handing
// objects made by plug-ins over to the library.
#pragma once

#include <windows.h>

#include "ostrel_api.h"

class APPOBJ;
class APPref;
class APPTool;

// Reads the profile at `path`; 1 after a load, 0 when it cannot be opened.
OSTREL_API int LoadProfile(const char* path, HWND window);
// Writes the open profile to `path`; 1 when every record was written. A
// failed save is reported, leaves any earlier file at `path` as it was and
// keeps the canvas marked changed.
OSTREL_API int SaveProfile(const char* path, HWND window);

// Placement of a new object of the given type id at a point on the canvas.
OSTREL_API APPOBJ* APCreate(int type, HWND window, POINT at);
OSTREL_API void WComCreate(int type, HWND window, POINT at);
OSTREL_API void APTCreate(int type, HWND window, POINT at);

// Plug-ins hand their new objects to the library, which owns them from then on.
OSTREL_API void AddToarray(APPOBJ* object);
OSTREL_API void AddToAPToolArray(APPTool* tool);

// The base name of a profile path as the profile's name (no folder, no
// extension), cut to `size` - 1 characters.
OSTREL_API void ProfileBaseName(const char* path, char* name, int size);

// Inside the library: LoadProfile, where `takeName` says whether the file's
// base name becomes the profile's name (AppName); the undo snapshot keeps the
// name of the profile it was taken from.
int LoadProfileRecords(const char* path, HWND window, bool takeName);

// Inside the library: the passes of a save over the records of the open
// profile, in the file's order: loaded drivers, the preferences record (when
// `prefs` is given), canvas objects, tools, requests. Every record is numbered,
// then linked, then written; with `deselect`, canvas objects and tools are
// deselected on `window` once written.
void NumberProfileRecords(APPref* prefs);
void LinkProfileRecords(APPref* prefs);
void WriteProfileRecords(HANDLE file, APPref* prefs, bool deselect, HWND window);
