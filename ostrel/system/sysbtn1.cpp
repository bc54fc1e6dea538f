#include "sysbtn1.h"

#include <commdlg.h>

namespace {
// Stands in for the library's shared colour chooser until it is available.
int PickColor(HWND owner, unsigned long* colour)
{
    static COLORREF custom[16] = {};
    CHOOSECOLORA choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpCustColors = custom;
    choice.rgbResult = *colour;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorA(&choice) != 1) return 0;
    *colour = choice.rgbResult;
    return 1;
}
}  // namespace

CSysbtn1::CSysbtn1(HWND window, int layer, uint32_t* openColor, uint32_t* closeColor)
    : Dialog(Template), window_(window), layer_(layer), openTarget_(openColor), closeTarget_(closeColor),
      open_(openColor ? *openColor : 0), close_(closeColor ? *closeColor : 0)
{
}

bool CSysbtn1::OnInit()
{
    SetInt(LayerEdit, layer_);
    return true;
}

HBRUSH CSysbtn1::OnCtlColor(UINT message, HDC, HWND control)
{
    if (message != WM_CTLCOLOREDIT) return nullptr;
    int id = GetDlgCtrlID(control);
    win::Brush* brush = id == OpenSwatch ? &openBrush_ : id == CloseSwatch ? &closeBrush_ : nullptr;
    if (!brush) return nullptr;
    brush->reset(CreateSolidBrush(id == OpenSwatch ? open_ : close_));
    return brush->get();
}

bool CSysbtn1::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case OpenButton:
        if (PickColor(hwnd(), &open_)) {
            Enable(IDOK, true);
            InvalidateRect(Item(OpenSwatch), nullptr, TRUE);
        }
        return true;
    case CloseButton:
        if (PickColor(hwnd(), &close_)) {
            Enable(IDOK, true);
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        return true;
    case IDOK:
        if (openTarget_) *openTarget_ = uint32_t(open_);
        if (closeTarget_) *closeTarget_ = uint32_t(close_);
        layer_ = Int(LayerEdit, 4);
        break;
    default:
        break;
    }
    return Dialog::OnCommand(id, code, control);
}
