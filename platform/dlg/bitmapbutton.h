// Bitmap buttons: an owner-drawn push button that shows one image of an image
// list per state (normal, pushed, focused, disabled) inside a double 3-D border.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "dialog.h"

namespace dlg {

// An image list cut from a bitmap resource into images `width` pixels wide,
// `mask` being the transparent colour. Null when the bitmap is missing.
HIMAGELIST LoadImageList(HINSTANCE module, const ResourceRef& bitmap, int width, COLORREF mask);

class BitmapButton {
public:
    enum { Border = 2 };   // pixels of the double 3-D border on each side

    BitmapButton() = default;
    ~BitmapButton();
    BitmapButton(const BitmapButton&) = delete;
    BitmapButton& operator=(const BitmapButton&) = delete;

    // Makes button `id` of `dialog` owner-drawn with the given images (-1 takes
    // the normal image). The button owns the image list unless `shared`. With
    // `autoSize` it takes the size of its image and border.
    bool Attach(HWND dialog, int id, HIMAGELIST images, int normal, int pushed = -1, int focused = -1,
                int disabled = -1, bool autoSize = true, bool shared = false);
    // Draws the button for its WM_DRAWITEM; false when the item is not this button.
    bool DrawItem(const DRAWITEMSTRUCT* item) const;

    HWND hwnd() const { return button_; }
    int id() const { return id_; }

private:
    HWND button_ = nullptr;
    int id_ = 0;
    HIMAGELIST images_ = nullptr;
    bool shared_ = false;
    int normal_ = 0, pushed_ = -1, focused_ = -1, disabled_ = -1;
};

}  // namespace dlg
