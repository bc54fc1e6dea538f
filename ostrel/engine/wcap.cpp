/*
 * A dialog that lists the profile's capture tools by name and records the tool the operator picks,
 * together with the set number typed for it. The list is rebuilt at start and at every paint. A
 * selection change looks the chosen name up in APToolArray and fills ChosenTool and the count and
 * name fields. DoOk reads the set number and keeps the dialog open while it is not positive.
 */
#include "wcap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apptool.h"
#include "errors.h"
#include "globals.h"

WCap::WCap(const char* templateName, HWND owner) : Dlg1(templateName), Owner(owner) {}

void WCap::InitDlg(HWND window)
{
    // Three characters fit the four-byte buffer read in DoOk, so the set number is at most 999.
    SendDlgItemMessageA(window, SetToUseId, EM_LIMITTEXT, 3, 0);
    FillToolList(window);
}

void WCap::OnPaint(HWND window)
{
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    FillToolList(window);
    EndPaint(window, &ps);
}

// The capture tools by name, in list order. The operator's choice stays
// selected across refills; otherwise the first entry is.
void WCap::FillToolList(HWND window)
{
    HWND list = GetDlgItem(window, ToolListId);
    // One byte more than ToolName, so a name that fills the field keeps its terminator; longer
    // list texts are not read.
    char chosen[sizeof APPTool::ToolName + 1] = {};
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at >= 0 && SendMessageA(list, LB_GETTEXTLEN, at, 0) < LRESULT(sizeof chosen))
        SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(chosen));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (APPTool* tool : APToolArray) {
        if (!tool || tool->ToolKind != CaptureToolKind) continue;
        // ToolName need not end in a zero, so its length is bounded by strnlen.
        std::string name(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) return;
    LRESULT keep = chosen[0] ? SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(chosen)) : LB_ERR;
    SendMessageA(list, LB_SETCURSEL, keep >= 0 ? keep : 0, 0);
}

bool WCap::DoControls(HWND window, WPARAM command)
{
    if (LOWORD(command) != ToolListId || HIWORD(command) != LBN_SELCHANGE) return true;
    HWND list = GetDlgItem(window, ToolListId);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return true;
    char name[64] = {};
    // A text too long for the buffer is ignored rather than cut.
    if (SendMessageA(list, LB_GETTEXTLEN, at, 0) >= LRESULT(sizeof name)) return true;
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(name));
    for (APPTool* tool : APToolArray) {
        // Length and bytes must both match, so a name that is only a prefix of another does not
        // count. The loop does not stop, so among tools with the same name the last one wins.
        if (!tool || strnlen(tool->ToolName, sizeof tool->ToolName) != std::strlen(name) ||
            std::strncmp(tool->ToolName, name, sizeof tool->ToolName) != 0)
            continue;
        ChosenTool = tool;
        char count[16];
        auto* capture = dynamic_cast<APToolMultiCap*>(tool);
        std::snprintf(count, sizeof count, "%d", capture ? int(capture->GetSetCount()) : 0);
        SetDlgItemTextA(window, SetCountId, count);
        SetDlgItemTextA(window, ToolNameId, name);
    }
    InvalidateRect(window, nullptr, TRUE);
    return true;
}

bool WCap::DoOk(HWND window)
{
    Dlg1::DoOk(window);
    char text[4] = {};
    GetDlgItemTextA(window, SetToUseId, text, sizeof text);
    SetToUse = std::atoi(text);
    // atoi gives 0 for non-numeric text, which is refused like an explicit zero.
    if (SetToUse > 0) return true;
    ShowMessageBox(window, "Set To Use cannot be zero", "Error", MB_OK);
    return false;
}
