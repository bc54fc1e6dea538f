// "Line Setup": the width of a line.
#pragma once

#include "dlg/dialog.h"

class CLineset1 : public dlg::Dialog {
public:
    enum { Template = 183, WidthEdit = 1000 };

    // The width is shown when the dialog opens and is what LineWidth returns unless OK stores a
    // new one.
    CLineset1(HWND window, int width) : Dialog(Template), window_(window), width_(width) {}
    int LineWidth() const { return width_; }

protected:
    bool OnInit() override
    {
        SetInt(WidthEdit, width_);
        return true;
    }
    bool OnCommand(int id, int code, HWND control) override
    {
        if (id == IDOK) {
            int width = Int(WidthEdit, 9);
            // Negative entries become 0; Cancel leaves the old width.
            width_ = width < 0 ? 0 : width;
        }
        return Dialog::OnCommand(id, code, control);
    }

private:
    HWND window_;
    int width_;
};
