/*
 * Edits the names of four conditions: the constructor copies them into working_, Apply copies the
 * edited text into the working copy of the entry selected in the defaults list, and only OK writes
 * all four back. The defaults list shows the built-in names, and the current list shows the
 * working copies.
 */
#include "evtdesc.h"

#include "errors.h"
#include "record.h"
#include "wledev.h"

// A null list gives null conditions: the dialog then starts with empty names and OK writes
// nothing.
CEvtdesc::CEvtdesc(LEDEvTypeList* list) : CEvtdesc(list ? list->Cond : nullptr) {}

CEvtdesc::CEvtdesc(LEDCondition* conditions) : Dialog(Template), conditions_(conditions)
{
    if (conditions_)
        for (int i = 0; i < 4; ++i) CopyText(working_[i], conditions_[i].Name);
}

bool CEvtdesc::OnInit()
{
    HWND defaults = Item(DefaultsId);
    SendMessageA(defaults, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 4; ++i) {
        LRESULT at = SendMessageA(defaults, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LEDEvTypeList::DefaultName(i)));
        // The item data holds the condition index, so SelectedCondition does not depend on where
        // the entry sits in the list.
        SendMessageA(defaults, LB_SETITEMDATA, at, i);
    }
    // 29 characters leave room for the terminator of a 30 byte name.
    SendDlgItemMessageA(hwnd(), DescriptionId, EM_LIMITTEXT, DescriptionLength, 0);
    FillCurrent();
    return true;
}

void CEvtdesc::FillCurrent() const
{
    HWND current = Item(CurrentId);
    SendMessageA(current, LB_RESETCONTENT, 0, 0);
    for (const auto& name : working_) SendMessageA(current, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

int CEvtdesc::SelectedCondition() const
{
    LRESULT at = SendDlgItemMessageA(hwnd(), DefaultsId, LB_GETCURSEL, 0, 0);
    if (at < 0) return -1;
    LRESULT condition = SendDlgItemMessageA(hwnd(), DefaultsId, LB_GETITEMDATA, at, 0);
    return condition >= 0 && condition < 4 ? int(condition) : -1;
}

bool CEvtdesc::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    case DefaultsId:
        if (code == LBN_SELCHANGE) {
            int condition = SelectedCondition();
            if (condition >= 0) SetText(DescriptionId, working_[condition]);
        }
        return true;
    case DefaultId: {
        int condition = SelectedCondition();
        if (condition < 0) {
            ShowMessageBox(hwnd(), "Please select an item", "", MB_OK);
            return true;
        }
        // Only puts the default name in the edit; the working copy changes with Apply.
        SetText(DescriptionId, LEDEvTypeList::DefaultName(condition));
        FillCurrent();
        return true;
    }
    case ApplyId: {
        if (code != BN_CLICKED) return true;
        int condition = SelectedCondition();
        if (condition < 0) {
            ShowMessageBox(hwnd(), "Please select an item", "", MB_OK);
            return true;
        }
        CopyText(working_[condition], Text(DescriptionId, DescriptionLength).c_str());
        FillCurrent();
        return true;
    }
    case IDOK:
        // Cancel skips this, leaving the caller's conditions untouched.
        if (conditions_)
            for (int i = 0; i < 4; ++i) CopyText(conditions_[i].Name, working_[i]);
        break;
    default:
        break;
    }
    return Dialog::OnCommand(id, code, control);
}
