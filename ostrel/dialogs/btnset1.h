// "Button Setup" (template 176): the two colours and captions of a push
// button, and the action and terminal it is wired to.
#pragma once

#include <cstdint>

#include "dlg/dialog.h"
#include "ostrel_api.h"
#include "swatches.h"

class WBTN0001;

class OSTREL_API CBtnset1 : public dlg::Dialog {
public:
    enum {
        Template = 176, ActionId = 1000, TerminalId = 1001, OpenColorId = 1027, OpenSwatchId = 1026,
        OpenCaptionId = 1002, CloseColorId = 1028, CloseSwatchId = 1025, CloseCaptionId = 1003,
        CaptionLength = 24,
    };

    // Works on copies of the two colours; after OK writes them and the two
    // captions to the button. The template name is not used (the dialog has
    // one template of its own).
    CBtnset1(const char* templateName, WBTN0001* button, HWND parent, uint32_t& onColor, uint32_t& offColor);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    HBRUSH OnCtlColor(UINT message, HDC dc, HWND control) override;

private:
    WBTN0001* button_;
    uint32_t& onColor_;
    uint32_t& offColor_;
    ColorSwatches colors_;
};
