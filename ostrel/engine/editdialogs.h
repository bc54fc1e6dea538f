// The system object palettes that the editing commands open and that the
// system objects supply. Empty means no palette.
#pragma once

#include <windows.h>
#include "ostrel_api.h"

struct EditDialogHooks {
    // "Add System Tools" and "Basic Graphic Objects" for the window.
    void (*SystemTools)(HWND window);
    void (*BasicGraphicObjects)(HWND window);
};
OSTREL_API extern EditDialogHooks EditDialogs;
