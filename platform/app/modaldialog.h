// Modal dialogs from templates and the file-open dialog.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// A modal dialog of a template of the program; OK and Cancel end it with
// their ids.
class ModalDialog {
public:
    explicit ModalDialog(UINT templateId, HINSTANCE module = nullptr);
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Returns the id that ended the dialog, -1 when it could not be shown.
    INT_PTR DoModal(HWND parent);
    HWND hwnd() const { return hwnd_; }

protected:
    virtual bool OnInitDialog() { return true; }
    // false leaves the message to the platform.
    virtual bool OnCommand(UINT id, UINT code);

private:
    static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
    UINT templateId_;
    HINSTANCE module_;
    HWND hwnd_ = nullptr;
};

// Shows the file-open dialog. `filter` uses '|' between its parts ("Name
// (*.x)|*.x|All Files (*.*)|*.*||"). The path buffer holds any path the
// platform can give. Returns true after OK with the full path in `path`.
bool ShowOpenFileDialog(HWND owner, const char* defaultExt, const char* initialName,
                        const char* filter, DWORD flags, std::string& path);

}  // namespace app
