/*
 * Fills the combo list with a "none" entry whose item data is null, then one entry per data-sheet
 * control of the tool list, each holding its tool pointer as item data. On OK, the chosen entry's
 * item data becomes `selected_`.
 */
#include "selds.h"

#include <cstring>

#include "apptool.h"
#include "globals.h"
#include "persist.h"

std::string ToolNameOf(const APPTool* tool)
{
    // The name field need not be NUL-terminated, so `strnlen` bounds the copy to the field's size.
    // A null tool gives an empty name.
    return tool ? std::string(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName)) : std::string();
}

bool CSelds::OnInit()
{
    HWND list = Item(ListId);
    auto add = [list](const char* name, APPTool* tool) {
        LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // Item data is attached only when the add succeeded, because `CB_ERR` and `CB_ERRSPACE`
        // are negative.
        if (at >= 0) SendMessageA(list, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(tool));
    };
    add("none", nullptr);
    for (APPTool* tool : APToolArray) {
        if (!tool || tool->ObC != TypeId::DataSheetControl) continue;
        add(ToolNameOf(tool).c_str(), tool);
    }
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    return true;
}

bool CSelds::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK) {
        LRESULT at = SendDlgItemMessageA(hwnd(), ListId, CB_GETCURSEL, 0, 0);
        // With no current selection (`CB_ERR`), the result is null, the same as picking "none".
        selected_ = at < 0 ? nullptr
                           : reinterpret_cast<APPTool*>(SendDlgItemMessageA(hwnd(), ListId, CB_GETITEMDATA, WPARAM(at), 0));
    }
    return Dialog::OnCommand(id, code, control);
}
