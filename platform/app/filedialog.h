// The file-open and file-save dialogs.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// Shows the file-open dialog. `filter` uses '|' between its parts ("Name
// (*.x)|*.x|All Files (*.*)|*.*||"). The path buffer holds any path the
// platform can give. Returns true after OK with the full path in `path`.
bool ShowOpenFileDialog(HWND owner, const char* defaultExt, const char* initialName,
                        const char* filter, DWORD flags, std::string& path);

// Shows the file-save dialog, with the same arguments. The file may be new.
bool ShowSaveFileDialog(HWND owner, const char* defaultExt, const char* initialName,
                        const char* filter, DWORD flags, std::string& path);

}  // namespace app
