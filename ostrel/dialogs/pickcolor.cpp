#include "pickcolor.h"

#include <commdlg.h>

namespace {
// One choice record and one custom table for the whole library; the colour
// dialog is modal, so callers never share them at the same time.
CHOOSECOLORA choice;
COLORREF customColors[16];
}  // namespace

COLORREF* PickColorCustomColors() { return customColors; }

int PickColor(HWND owner, unsigned long* colour)
{
    if (!colour) return 0;
    ZeroMemory(&choice, sizeof choice);
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpCustColors = customColors;
    choice.rgbResult = *colour;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorA(&choice) != TRUE) return 0;
    *colour = choice.rgbResult;
    return 1;
}
