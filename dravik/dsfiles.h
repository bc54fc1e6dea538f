// The data-sheet files on disk: reading a file into DSElementDescList with
// the messages the user sees, the file dialogs that choose element and
// layout files, and writing with the replace question.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dravik_api.h"

// The data file, in the process's current directory.
DRAVIK_API extern const char* const DataSheetFileName;   // "DataSheetReport.dtx"

class APPTool;
// Has a data-sheet control write the data file (its command 5, without a
// message); false when `control` is not a data-sheet control or the file
// could not be written, so that a caller can tell the file is not current.
DRAVIK_API bool ExportDataSheet(APPTool* control);
// The message for a data file that could not be written.
DRAVIK_API extern const char* const DataFileNotWritten;

struct DSElementDesc;
// The descriptions of the last file this library read (DSElementDescList).
DRAVIK_API const std::vector<DSElementDesc>& ReadElements();
// Empties that list.
DRAVIK_API void ClearReadElements();

// Reads `path` into DSElementDescList. A file that cannot be opened or whose
// first line is empty: "Data Error in file " (owned by `owner`, as it stands); a line the
// reader cannot read: "Error processing input line N ..."; both return false
// with the list empty.
DRAVIK_API bool ReadDataSheetFile(HWND owner, const char* path);
// Asks for an element file (".elx") in the save-as box, which takes only an
// existing file, and reads it; an empty first line is read
// as any other. False after Cancel (the list is left as it was) or an error.
DRAVIK_API bool ImportElementFile(HWND owner);
// Asks for a report layout file (".rpx") and reads it.
DRAVIK_API bool LoadReportFile(HWND owner);

// True when `path` does not exist yet or the user lets it be replaced
// ("File already exists, Ok to replace").
DRAVIK_API bool ConfirmReplace(HWND owner, const std::string& path);
// Writes an element or layout file after ConfirmReplace; false when refused
// or when it could not be written (the old file is then unchanged).
DRAVIK_API bool WriteAskingToReplace(HWND owner, const std::string& path, const std::string& text);
