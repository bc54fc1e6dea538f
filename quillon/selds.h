// "Select Data Sheet" (template 117): "none" and every data-sheet control of
// the screen, in the order of the tool list, "none" chosen at the start.
#pragma once

#include <string>

#include "dlg/dialog.h"

class APPTool;

// A tool's name (its 20-character name field) as the report dialogs show it.
std::string ToolNameOf(const APPTool* tool);

class CSelds : public dlg::Dialog {
public:
    enum { Template = 117, ListId = 1005 };

    CSelds() : Dialog(Template) {}

    // After OK: the chosen control, or null for "none".
    APPTool* selected() const { return selected_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    APPTool* selected_ = nullptr;
};
