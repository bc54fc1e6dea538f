// The on and off colours of a set-up dialog: two buttons that choose them
// with the library's colour chooser and two edits painted in them. The
// dialog works on these copies and writes them back itself after OK.
#pragma once

#include <windows.h>
#include <cstdint>

#include "win/scoped.h"

class ColorSwatches {
public:
    struct Ids {
        int onButton, onSwatch, offButton, offSwatch;
    };
    ColorSwatches(const Ids& ids, uint32_t on, uint32_t off);

    uint32_t on() const { return on_; }
    uint32_t off() const { return off_; }

    // A click on one of the two buttons: the colour chooser starts from that
    // copy; true when a colour was chosen (the copy and swatches are redrawn).
    bool IsButton(int id) const { return id == ids_.onButton || id == ids_.offButton; }
    bool Pick(HWND dialog, int id);
    // The answer to a control-colour message: the brush for one of the
    // swatch edits, null for any other control. A read-only edit asks with
    // WM_CTLCOLORSTATIC, an editable one with WM_CTLCOLOREDIT.
    HBRUSH Brush(UINT message, HWND control);

private:
    Ids ids_;
    uint32_t on_, off_;
    win::Brush onBrush_, offBrush_;
};
