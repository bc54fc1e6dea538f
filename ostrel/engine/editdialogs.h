// The dialogs that the editing commands open and that other parts of the
// library supply: the label and layer dialogs, the colour chooser and the
// system object palettes. Empty means no dialog (the command then acts as if
// the dialog was cancelled).
#pragma once

#include <windows.h>
#include "ostrel_api.h"

class APPBase;

struct EditDialogHooks {
    // "Update Labels" on the object's label; 1 after OK, 2 after Cancel.
    int (*Label)(APPBase* object, HWND window);
    // "Set Layer" on *layer; 1 after OK (the layer written), 2 after Cancel.
    int (*Layer)(int* layer);
    // The system colour dialog on *colour; 1 when a colour was chosen.
    int (*PickColor)(HWND owner, unsigned long* colour);
    // "Add System Tools" and "Basic Graphic Objects" for the window.
    void (*SystemTools)(HWND window);
    void (*BasicGraphicObjects)(HWND window);
};
OSTREL_API extern EditDialogHooks EditDialogs;

// The hooks as the commands call them.
int RunLabelDialog(APPBase* object, HWND window);
int RunLayerDialog(int* layer);
int RunPickColor(HWND owner, unsigned long* colour);
