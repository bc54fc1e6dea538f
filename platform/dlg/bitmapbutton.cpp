/*
 * Attach makes a dialog button owner-drawn and records the image for each state. DrawItem, handed
 * the parent's WM_DRAWITEM, then paints the face, the edge and the chosen image from that list.
 */
#include "bitmapbutton.h"

namespace dlg {

HIMAGELIST LoadImageList(HINSTANCE module, const ResourceRef& bitmap, int width, COLORREF mask)
{
    return ImageList_LoadImageA(module, bitmap.get(), width, 0, mask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

BitmapButton::~BitmapButton()
{
    if (images_ && !shared_) ImageList_Destroy(images_);
}

bool BitmapButton::Attach(HWND dialog, int id, HIMAGELIST images, int normal, int pushed, int focused, int disabled,
                          bool autoSize, bool shared)
{
    // Re-attaching with the same list keeps it; a different list that the button owns is freed
    // first.
    if (images_ && !shared_ && images_ != images) ImageList_Destroy(images_);
    images_ = images;
    shared_ = shared;
    normal_ = normal;
    pushed_ = pushed;
    focused_ = focused;
    disabled_ = disabled;
    id_ = id;
    button_ = GetDlgItem(dialog, id);
    if (!button_) return false;

    LONG_PTR style = GetWindowLongPtrA(button_, GWL_STYLE);
    // Owner drawing makes the dialog send WM_DRAWITEM for this button; the other type bits are
    // cleared first.
    SetWindowLongPtrA(button_, GWL_STYLE, (style & ~LONG_PTR(BS_TYPEMASK)) | BS_OWNERDRAW);
    int cx = 0, cy = 0;
    if (autoSize && images_ && ImageList_GetIconSize(images_, &cx, &cy))
        SetWindowPos(button_, nullptr, 0, 0, cx + 2 * Border, cy + 2 * Border, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(button_, nullptr, TRUE);
    return true;
}

bool BitmapButton::DrawItem(const DRAWITEMSTRUCT* item) const
{
    if (!item || !button_ || item->CtlType != ODT_BUTTON || item->hwndItem != button_) return false;

    const bool isPushed = (item->itemState & ODS_SELECTED) != 0;
    int image = normal_;
    // Disabled wins over pushed, and pushed over focused; a state without its own image shows the
    // normal one.
    if ((item->itemState & ODS_DISABLED) && disabled_ >= 0) image = disabled_;
    else if (isPushed && pushed_ >= 0) image = pushed_;
    else if ((item->itemState & ODS_FOCUS) && focused_ >= 0) image = focused_;

    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, isPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    int cx = 0, cy = 0;
    if (images_ && ImageList_GetIconSize(images_, &cx, &cy)) {
        // The image moves one pixel right and down while pressed.
        int shift = isPushed ? 1 : 0;
        int x = r.left + (r.right - r.left - cx) / 2 + shift;
        int y = r.top + (r.bottom - r.top - cy) / 2 + shift;
        ImageList_Draw(images_, image, dc, x, y, ILD_NORMAL);
    }
    if ((item->itemState & ODS_FOCUS) && focused_ < 0) {
        RECT focus = r;
        // With Border 2 the focus rectangle sits 3 pixels inside the edge; it is drawn only when
        // no focused image shows the focus.
        InflateRect(&focus, -(Border + 1), -(Border + 1));
        DrawFocusRect(dc, &focus);
    }
    return true;
}

}  // namespace dlg
