/*
 * OnInit shows the button's wiring and its captions. A colour button opens the swatch picker on
 * the dialog's working copies, which OnCtlColor also uses to paint the swatches. OK writes the
 * colours to the caller's references and up to CaptionLength characters of each caption to the
 * button, then the base class closes the dialog.
 */
#include "btnset1.h"

#include "boundnames.h"
#include "record.h"
#include "wbtn.h"

CBtnset1::CBtnset1(const char*, WBTN0001* button, HWND, uint32_t& onColor, uint32_t& offColor)
    : Dialog(Template), button_(button), onColor_(onColor), offColor_(offColor),
      colors_({OpenColorId, OpenSwatchId, CloseColorId, CloseSwatchId}, onColor, offColor)
{
}

bool CBtnset1::OnInit()
{
    BoundNames names = BoundNamesOf(button_);
    SetText(ActionId, names.action);
    SetText(TerminalId, names.terminal);
    SetText(CloseCaptionId, button_->AText2);
    SetText(OpenCaptionId, button_->AText1);
    return true;
}

bool CBtnset1::OnCommand(int id, int code, HWND control)
{
    if (colors_.IsButton(id)) {
        colors_.Pick(hwnd(), id);
        return true;
    }
    // Only OK writes anything, so a cancel leaves the caller's colours and the button's captions
    // unchanged.
    if (id == IDOK) {
        onColor_ = colors_.on();
        offColor_ = colors_.off();
        CopyText(button_->AText2, Text(CloseCaptionId, CaptionLength).c_str());
        CopyText(button_->AText1, Text(OpenCaptionId, CaptionLength).c_str());
    }
    return Dialog::OnCommand(id, code, control);
}

HBRUSH CBtnset1::OnCtlColor(UINT message, HDC dc, HWND control)
{
    return colors_.Brush(message, control);
}
