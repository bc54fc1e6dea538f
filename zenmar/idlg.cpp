/*
 * Shows an integer and a caption, and on OK reads the edit back as text and as a number before the
 * base dialog handles the command.
 */
#include "idlg.h"

#include "zenmar_plugin.h"
#include "zenmar_res.h"

CIdlg::CIdlg(int value, const char* caption) : Dialog(IDD_ZENMAR_INPUT), Value(value), Caption(caption ? caption : "") {}

bool CIdlg::OnInit()
{
    OutputDebugStringA("CIdlg::OnInitDialog()\n");
    SetInt(EditId, Value);
    // The caption is set only when WinVersionFlag is 1.
    if (WinVersionFlag == 1) {
        SetText(StaticId, Caption);
        SetWindowTextA(hwnd(), Caption.c_str());
    }
    return true;
}

bool CIdlg::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK) {
        Entered = Text(EditId, 5);
        Value = Int(EditId, 5);
    }
    return Dialog::OnCommand(id, code, control);
}
