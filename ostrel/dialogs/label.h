// "Update Labels" (template 173): edits the label of one canvas object or tool.
#pragma once

#include "dlg/dialog.h"
#include "ostrel_api.h"

class APPBase;

class OSTREL_API CLabel : public dlg::Dialog {
public:
    enum { Template = 173, TextId = 1000 };

    // `object` may be null (nothing to write back); the window is not used.
    CLabel(APPBase* object, HWND window);

    // The label as shown at the start and, after OK, as written back.
    const char* text() const { return text_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    char text_[28] = {};   // as much as a label holds
    APPBase* object_;
};
