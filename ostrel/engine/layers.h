// Layers of the selected objects and of the view, and the selection text for
// the host's status bar. (The system object palettes GetSysTools and
// GetSysBGO are with the system objects.)
#pragma once

#include <windows.h>
#include "ostrel_api.h"

// The layer dialog, started on the layer of the last selected canvas object
// (a selected tool wins); every selected canvas object and tool takes the
// result (after a cancel, that starting layer). Then the undo snapshot.
OSTREL_API void ArrayOnLayer(HWND window);
// Deselects everything, asks for a layer (SelectedLayer) and selects every
// canvas object and tool on it.
OSTREL_API void SelectionLayer(HWND window);
// "Selection By Layer" while a selection layer is chosen, else the
// description of the last selected object (a selected tool wins), or null
// when nothing is selected. The text lives in a buffer of the library that
// the next call overwrites.
OSTREL_API char* ArrayOnGetSelectInfo(HWND window);
