#include "editdialogs.h"

EditDialogHooks EditDialogs = {};

int RunLabelDialog(APPBase* object, HWND window)
{
    return EditDialogs.Label ? EditDialogs.Label(object, window) : IDCANCEL;
}

int RunLayerDialog(int* layer)
{
    return EditDialogs.Layer ? EditDialogs.Layer(layer) : IDCANCEL;
}

int RunPickColor(HWND owner, unsigned long* colour)
{
    return EditDialogs.PickColor ? EditDialogs.PickColor(owner, colour) : 0;
}
