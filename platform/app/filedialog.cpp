/*
 * Shows the platform's open and save dialogs through one helper; only the call it makes differs.
 * The '|'-separated filter is rewritten into the NUL-separated list the dialog reads. The chosen
 * full path is copied out only after OK.
 */
#include "filedialog.h"

#include <commdlg.h>

#include <vector>

namespace app {

namespace {

bool ShowFileDialog(bool save, HWND owner, const char* defaultExt, const char* initialName, const char* filter,
                    DWORD flags, std::string& path)
{
    std::string filters = filter ? filter : "";
    // Each '|' becomes NUL, and two more NULs end the list. "A|*.a||" becomes A, *.a and four
    // NULs, so trailing bars do no harm.
    for (char& c : filters)
        if (c == '|') c = '\0';
    filters.push_back('\0');
    filters.push_back('\0');

    // Room for any path: far more than the ANSI limit of the platform.
    std::vector<char> name(32768, '\0');
    // lstrcpynA cuts an over-long initial name and always terminates the buffer.
    if (initialName) lstrcpynA(name.data(), initialName, int(name.size()));

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrDefExt = defaultExt;
    // Explorer style and resizing are added to whatever flags the caller passes.
    ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    // False on Cancel or failure, and path is left untouched.
    if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return false;
    path.assign(name.data());
    return true;
}

}  // namespace

bool ShowOpenFileDialog(HWND owner, const char* defaultExt, const char* initialName,
                        const char* filter, DWORD flags, std::string& path)
{
    return ShowFileDialog(false, owner, defaultExt, initialName, filter, flags, path);
}

bool ShowSaveFileDialog(HWND owner, const char* defaultExt, const char* initialName,
                        const char* filter, DWORD flags, std::string& path)
{
    return ShowFileDialog(true, owner, defaultExt, initialName, filter, flags, path);
}

}  // namespace app
