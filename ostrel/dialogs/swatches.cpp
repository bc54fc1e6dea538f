/*
 * Keeps working copies of two colours: Pick runs the colour chooser on one of them and repaints,
 * and Brush paints the swatch edits from the copies.
 */
#include "swatches.h"

#include "pickcolor.h"

ColorSwatches::ColorSwatches(const Ids& ids, uint32_t on, uint32_t off) : ids_(ids), on_(on), off_(off) {}

bool ColorSwatches::Pick(HWND dialog, int id)
{
    unsigned long colour = id == ids_.onButton ? on_ : off_;
    if (!PickColor(dialog, &colour)) return false;
    (id == ids_.onButton ? on_ : off_) = static_cast<uint32_t>(colour);
    InvalidateRect(dialog, nullptr, TRUE);
    InvalidateRect(GetDlgItem(dialog, ids_.onSwatch), nullptr, TRUE);
    InvalidateRect(GetDlgItem(dialog, ids_.offSwatch), nullptr, TRUE);
    return true;
}

HBRUSH ColorSwatches::Brush(UINT message, HWND control)
{
    if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC) return nullptr;
    int id = GetDlgCtrlID(control);
    if (id == ids_.onSwatch) {
        // A new brush is made for each message; reset lets go of the one made for the previous
        // message.
        onBrush_.reset(CreateSolidBrush(on_));
        return onBrush_;
    }
    if (id == ids_.offSwatch) {
        offBrush_.reset(CreateSolidBrush(off_));
        return offBrush_;
    }
    return nullptr;
}
