/*
 * Provides the library's load, unload and exported set-up entries, each with an empty body.
 */
#include <windows.h>
#include "internal.h"
namespace mordax {
void LibraryLoaded() {}
void LibraryUnloading() {}
}
extern "C" __declspec(dllexport) void SetupWComDrv(int, HWND) {}
