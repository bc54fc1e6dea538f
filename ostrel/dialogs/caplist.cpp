#include "caplist.h"

#include <cstring>

#include "apptool.h"
#include "errors.h"
#include "globals.h"
#include "win/scoped.h"

namespace {

// The capture tools of the tool list, in list order.
template <class Visit>
void ForEachCaptureTool(Visit visit)
{
    for (APPTool* tool : APToolArray)
        if (tool && tool->ToolKind == CaptureToolKind) visit(static_cast<APToolMultiCap*>(tool));
}

std::string ToolNameOf(const APPTool* tool) { return std::string(tool->ToolName, strnlen(tool->ToolName, sizeof tool->ToolName)); }

}  // namespace

// ---- CCaplist ----------------------------------------------------------------

CCaplist::CCaplist(APPTool* preselect) : Dialog(Template), preselect_(preselect) {}

bool CCaplist::OnInit()
{
    HWND list = Item(ListId);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    LRESULT none = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("none"));
    SendMessageA(list, CB_SETITEMDATA, none, 0);
    APPTool* preselected = nullptr;   // the given tool, when it is still a capture tool
    ForEachCaptureTool([&](APToolMultiCap* tool) {
        std::string name = ToolNameOf(tool);
        LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (at >= 0) SendMessageA(list, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(static_cast<APPTool*>(tool)));
        if (tool == preselect_) preselected = tool;
    });
    // The list is sorted: the entry is found by its data once all are in.
    LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (reinterpret_cast<APPTool*>(SendMessageA(list, CB_GETITEMDATA, i, 0)) == preselected) {
            SendMessageA(list, CB_SETCURSEL, i, 0);
            break;
        }
    chosen_ = nullptr;
    return true;
}

bool CCaplist::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK) {
        std::string text = Text(ListId, 19);
        LRESULT at = SendDlgItemMessageA(hwnd(), ListId, CB_FINDSTRINGEXACT, WPARAM(-1),
                                         reinterpret_cast<LPARAM>(text.c_str()));
        if (at >= 0) chosen_ = reinterpret_cast<APPTool*>(SendDlgItemMessageA(hwnd(), ListId, CB_GETITEMDATA, at, 0));
    }
    return Dialog::OnCommand(id, code, control);
}

APPTool* GetCaptureDevice()
{
    CCaplist dialog(nullptr);
    dialog.DoModal(GetActiveWindow());
    return dialog.chosen();
}

// ---- CCapset -----------------------------------------------------------------

CCapset::CCapset(HWND window, const char* caption) : Dialog(Template), window_(window)
{
    if (caption) caption_.assign(caption, strnlen(caption, 79));
}

bool CCapset::OnInitDialog()
{
    // Filled once: the designer's selection stays while the dialog is open.
    HWND list = Item(ListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    ForEachCaptureTool([&](APToolMultiCap* tool) {
        std::string name = ToolNameOf(tool);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    });
    SendDlgItemMessageA(hwnd(), SetId, EM_LIMITTEXT, 3, 0);
    SetWindowTextA(hwnd(), caption_.c_str());
    return true;
}

bool CCapset::OnCommand(int id, int code, HWND control)
{
    if (id == ListId && code == LBN_SELCHANGE) {
        OnSelChanged();
        return true;
    }
    if (id == IDOK) {
        OnIdok();
        return true;
    }
    if (id == IDCANCEL) {
        OnIdcancel();
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

bool CCapset::OnPaint()
{
    // Nothing of its own to draw; the list keeps what it was filled with
    // (the tool list cannot change while the dialog is open).
    win::PaintDC paint(hwnd());
    return true;
}

void CCapset::OnSelChanged()
{
    HWND list = Item(ListId);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, at, 0);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(strnlen(text.c_str(), text.size()));
    // Tools of the same name: the last one in the tool list is taken.
    ForEachCaptureTool([&](APToolMultiCap* tool) {
        if (ToolNameOf(tool) != text) return;
        tool_ = tool;
        SetInt(CountId, tool->GetSetCount());
        SetText(NameId, text);
    });
}

void CCapset::OnIdok()
{
    int set = Int(SetId, 3);
    if (set <= 0) {
        ShowMessageBox(hwnd(), "Set To Use cannot be zero", "Error", MB_OK);
        return;
    }
    // A set the tool does not have would be written past its sets.
    if (tool_ && set > tool_->GetSetCount()) {
        char text[80];
        wsprintfA(text, "Set To Use must be between 1 and %d", tool_->GetSetCount());
        ShowMessageBox(hwnd(), text, "Error", MB_OK);
        return;
    }
    set_ = set;
    End(IDOK);
}

void CCapset::OnIdcancel() { End(IDCANCEL); }

bool GetCapDeviceSelection(HWND window, char* caption, short* set, APToolMultiCap** tool)
{
    CCapset dialog(window, caption);
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return false;
    // OK with no tool selected chooses nothing.
    if (!dialog.tool()) return false;
    if (set) *set = static_cast<short>(dialog.set());
    if (tool) *tool = dialog.tool();
    return true;
}
