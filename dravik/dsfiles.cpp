/*
 * Reads data-sheet files into the shared DSElementDescList through DSXmlReader, and shows the user
 * a message box for each failure. The list is emptied before every read, so a failed read leaves
 * it empty. Files are chosen in the save-as box limited to existing files. Writing asks before it
 * replaces an existing file, and then goes through ReplaceFileWith.
 */
#include "dsfiles.h"

#include <commdlg.h>

#include "dscontrol.h"
#include "dsxml.h"
#include "errors.h"
#include "filedialog.h"
#include "win/scoped.h"

const char* const DataSheetFileName = "DataSheetReport.dtx";
const char* const DataFileNotWritten = "Cannot write the data file DataSheetReport.dtx";

namespace {

// 16 MiB.
enum : DWORD { MaxFileSize = 16 * 1024 * 1024 };   // far beyond any data sheet

bool LoadText(const char* path, std::string& text)
{
    // Write sharing lets the read go ahead while another handle has the file open for writing.
    win::Handle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD high = 0, size = GetFileSize(file.get(), &high);
    // A file of 4 GiB or more (a nonzero high part) or over the limit is refused.
    if (size == INVALID_FILE_SIZE || high || size > MaxFileSize) return false;
    text.assign(size, '\0');
    DWORD read = 0;
    // An empty file skips the read and gives empty text. This five-argument call resolves to the
    // Win32 ReadFile, not to the local three-argument one below.
    if (size && (!ReadFile(file.get(), &text[0], size, &read, nullptr) || read != size)) return false;
    return true;
}

bool ReadFile(HWND owner, const char* path, bool emptyFirstLineIsError)
{
    // The list is cleared first, so every failure path below leaves it empty.
    ClearDataSheetLists();
    std::string text;
    bool opened = path && LoadText(path, text);
    // With the flag set, the first line counts as empty when the text is empty or starts with LF
    // or CRLF.
    if (!opened || (emptyFirstLineIsError && (text.empty() || text[0] == '\n' || text.compare(0, 2, "\r\n") == 0))) {
        ShowMessageBox(owner, "Data Error in file ", "Error", MB_OK);
        return false;
    }
    DSXmlReader reader;
    if (!reader.Read(text)) {
        // The reader's message already carries the line number, and the path is appended to it.
        std::string message = reader.Error + " of " + path;
        ShowMessageBox(owner, message.c_str(), "Error", MB_OK);
        return false;
    }
    // The descriptions are moved, which leaves the reader's list empty.
    DSElementDescList = std::move(reader.Elements);
    return true;
}

bool AskAndRead(HWND owner, const char* ext, const char* initial, const char* filter, bool emptyFirstLineIsError)
{
    std::string path;
    HWND active = GetActiveWindow();
    // The save-as box, as the designer knows it from saving; it takes only a
    // file that exists.
    if (!app::ShowSaveFileDialog(active ? active : owner, ext, initial, filter,
                                 OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, path))
        return false;
    return ReadFile(owner, path.c_str(), emptyFirstLineIsError);
}

}  // namespace

bool ExportDataSheet(APPTool* control)
{
    auto* sheet = dynamic_cast<DataSheetControl*>(control);
    // A tool that is not a data-sheet control gives false without writing anything.
    return sheet && sheet->ExportData();
}

const std::vector<DSElementDesc>& ReadElements() { return DSElementDescList; }

void ClearReadElements() { ClearDataSheetLists(); }

bool ReadDataSheetFile(HWND owner, const char* path) { return ReadFile(owner, path, true); }

bool ImportElementFile(HWND owner)
{
    return AskAndRead(owner, "elx", "*.elx", "Element XML Description (*.elx)|*.elx| All Files (*.*)|*.*|| ", false);
}

bool LoadReportFile(HWND owner)
{
    return AskAndRead(owner, "rpx", "*.rpx", "Report XML Description (*.rpx)|*.rpx| All Files (*.*)|*.*|| ", true);
}

bool ConfirmReplace(HWND owner, const std::string& path)
{
    // A path that does not exist is accepted without a question.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    return ShowMessageBox(owner, "File already exists, Ok to replace", "", MB_YESNO) == IDYES;
}

bool WriteAskingToReplace(HWND owner, const std::string& path, const std::string& text)
{
    // A refused replace writes nothing.
    return ConfirmReplace(owner, path) && ReplaceFileWith(path, text);
}
