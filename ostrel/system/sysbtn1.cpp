/*
 * Edits copies of a button's layer and two colours; the caller's colours change only on OK.
 */
#include "sysbtn1.h"

// A null colour pointer starts its swatch at 0 and is never written.
CSysbtn1::CSysbtn1(HWND window, int layer, uint32_t* openColor, uint32_t* closeColor)
    : Dialog(Template), window_(window), layer_(layer), openTarget_(openColor), closeTarget_(closeColor),
      swatches_({OpenButton, OpenSwatch, CloseButton, CloseSwatch}, openColor ? *openColor : 0,
                closeColor ? *closeColor : 0)
{
}

bool CSysbtn1::OnInit()
{
    SetInt(LayerEdit, layer_);
    return true;
}

HBRUSH CSysbtn1::OnCtlColor(UINT message, HDC, HWND control)
{
    return swatches_.Brush(message, control);
}

bool CSysbtn1::OnCommand(int id, int code, HWND control)
{
    if (swatches_.IsButton(id)) {
        // OK is enabled once a swatch pick succeeds.
        if (swatches_.Pick(hwnd(), id)) Enable(IDOK, true);
        return true;
    }
    if (id == IDOK) {
        if (openTarget_) *openTarget_ = swatches_.on();
        if (closeTarget_) *closeTarget_ = swatches_.off();
        layer_ = Int(LayerEdit, 4);
    }
    return Dialog::OnCommand(id, code, control);
}
