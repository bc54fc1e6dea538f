// CIdlg: the input dialog in integer mode: shows a number under a caption
// and, after OK, holds the entered number.
#pragma once

#include <string>

#include "dlg/dialog.h"

class CIdlg : public dlg::Dialog {
public:
    enum { EditId = 1000, StaticId = 1001 };

    CIdlg(int value, const char* caption);

    int Value;
    std::string Caption;
    std::string Entered;   // the edit's text at OK (at most 5 characters)

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
};
