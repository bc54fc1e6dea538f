/*
 * Runs a template dialog modally with its object bound to the window through DWLP_USER, and shows
 * the file-open dialog with a '|'-separated filter turned into the platform's null-separated list.
 * DoModal passes the object as the creation parameter. Proc stores it at WM_INITDIALOG and routes
 * commands to the virtual handlers until WM_NCDESTROY clears the handle.
 */
#include "modaldialog.h"

#include <commdlg.h>

#include <vector>

namespace app {

ModalDialog::ModalDialog(UINT templateId, HINSTANCE module)
    : templateId_(templateId), module_(module ? module : GetModuleHandleA(nullptr))
{
}

INT_PTR ModalDialog::DoModal(HWND parent)
{
    return DialogBoxParamA(module_, MAKEINTRESOURCEA(templateId_), parent, &ModalDialog::Proc,
                           LPARAM(this));
}

bool ModalDialog::OnCommand(UINT id, UINT)
{
    if (id == IDOK || id == IDCANCEL) {
        // The id becomes the value DoModal returns.
        EndDialog(hwnd_, id);
        return true;
    }
    return false;
}

INT_PTR CALLBACK ModalDialog::Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtrA(dlg, DWLP_USER, LONG_PTR(self));
        self->hwnd_ = dlg;
        return self->OnInitDialog() ? TRUE : FALSE;
    }
    // Messages sent before WM_INITDIALOG find no object bound yet and get the default handling.
    if (!self) return FALSE;
    if (msg == WM_COMMAND) return self->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    if (msg == WM_NCDESTROY) self->hwnd_ = nullptr;
    return FALSE;
}

bool ShowOpenFileDialog(HWND owner, const char* defaultExt, const char* initialName,
                        const char* filter, DWORD flags, std::string& path)
{
    std::string filters = filter ? filter : "";
    for (char& c : filters)
        if (c == '|') c = '\0';
    // Two extra nulls end the list even when the filter lacks its trailing "||": "A|*.a" becomes
    // A, null, *.a, then three nulls.
    filters.push_back('\0');
    filters.push_back('\0');

    // Room for any path: far more than the ANSI limit of the platform.
    std::vector<char> name(32768, '\0');
    if (initialName) lstrcpynA(name.data(), initialName, int(name.size()));

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrDefExt = defaultExt;
    ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&ofn)) return false;
    path.assign(name.data());
    return true;
}

}  // namespace app
