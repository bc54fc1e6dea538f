// "Set Application Layer": the target layer and the two colours of a Set
// Layer or Help button. Works on copies; OK stores both colours and the layer.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dlg/dialog.h"
#include "swatches.h"

class CSysbtn1 : public dlg::Dialog {
public:
    enum { Template = 171, LayerEdit = 1000, CloseSwatch = 1025, OpenSwatch = 1026, OpenButton = 1027,
           CloseButton = 1028 };

    // window: the canvas (kept, not used); the colours are the button's lit
    // (open) and dark (close) colours.
    CSysbtn1(HWND window, int layer, uint32_t* openColor, uint32_t* closeColor);

    int Layer() const { return layer_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override;

private:
    HWND window_;
    int layer_;
    uint32_t* openTarget_;
    uint32_t* closeTarget_;
    ColorSwatches swatches_;
};
