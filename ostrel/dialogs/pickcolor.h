// The colour chooser behind every colour button of the library's dialogs.
// Its 16 custom colours are shared by the whole library, so a colour mixed
// in one dialog is offered again in all the others until the library unloads.
#pragma once

#include <windows.h>

#include "ostrel_api.h"

// Runs the system colour dialog over `owner`, starting from *colour with the
// custom colour part open. Returns 1 and stores the choice in *colour when a
// colour was chosen; 0 (and *colour unchanged) after Cancel or a failure.
OSTREL_API int PickColor(HWND owner, unsigned long* colour);

// The library's table of 16 custom colours (black when the library loads).
OSTREL_API COLORREF* PickColorCustomColors();
