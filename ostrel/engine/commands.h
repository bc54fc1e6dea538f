// Editing commands over the canvas list that the runtime program uses.
#pragma once

#include <windows.h>
#include "ostrel_api.h"

// Setup Communications: every selected canvas object runs its I/O set-up
// (a controller device opens its serial port) and is deselected; with a
// shared communication driver in use every object then attaches to it.
// The edit-mode word is set to 0 at the end.
OSTREL_API void ArrayOnIOSetup(HWND window, int* cmd, HINSTANCE module);
