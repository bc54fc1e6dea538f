/*
 * Keeps the table of plug-in driver records, loads their libraries from the program's own folder,
 * files each library's ordinal entry points into the function tables, and shows the driver and
 * statistics dialogs. Entries reach the table as copies through AddDriverEntry, or from the driver
 * list text file through LoadDriverFile and AddDriver; no library is loaded until LoadDriverDll
 * runs for an index, which the driver dialog does when a row gets checked. DriverTable,
 * DriverCount and g_filedModules share indices, and an entry's Loaded flag marks that its
 * functions are filed. A shutdown hook registered during static initialisation empties the
 * function tables.
 */
#include "registry.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "appref.h"
#include "apptool.h"
#include "errors.h"
#include "fileio.h"
#include "globals.h"
#include "menuarray.h"
#include "win/scoped.h"

DriverStruct* DriverTable[DriverTableSize] = {};
int DriverCount = 0;

std::vector<APToolCreateFn> ToolCreateTable;
std::vector<APToolLoadFn> ToolLoadTable;
std::vector<SetupWComDrvFn> CommCreateTable;
std::vector<ChildAPCreateFn> ChildCreateTable;
std::vector<ChildLoadFn> ChildLoadTable;

bool DriverListShown = false;

namespace {

// The module each loaded entry filed, so one library is never filed twice
// (two names can reach the same file, e.g. differing only in case).
HMODULE g_filedModules[DriverTableSize] = {};

// Runs at shutdown. The function pointers point into plug-in libraries, so the tables are emptied
// and no stale entry can be called afterwards.
void EmptyFunctionTables()
{
    ToolCreateTable.clear();
    ToolLoadTable.clear();
    CommCreateTable.clear();
    ChildCreateTable.clear();
    ChildLoadTable.clear();
}

struct RegistryHooks {
    // Constructing this namespace-scope object during static initialisation registers the hook
    // before any code of the library runs.
    RegistryHooks() { AddShutdownHook(EmptyFunctionTables); }
} g_registryHooks;

// Returns the folder of the running executable, trailing separator included, so a bare name can be
// appended directly: "dir\prog.exe" gives "dir\". Returns empty when the name cannot be read or
// fills the whole buffer, since the path may then be cut short.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::string();
    std::string s(path, n);
    size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

template <class Fn>
Fn Ordinal(HMODULE module, int n)
{
    // MAKEINTRESOURCEA turns the number into an ordinal lookup, so entry points are found by
    // number and not by exported name. The result is null when the ordinal is missing.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(n))));
}

// Menu entries a refused library registered while it was loaded go again.
void DropMenuEntriesFrom(size_t first)
{
    // Loading a library runs its start-up code, which may append menu entries. Entries from index
    // `first` onwards are freed and the array is cut back to its size before the load.
    for (size_t i = first; i < MenuArray.size(); ++i) delete MenuArray[i];
    if (first < MenuArray.size()) MenuArray.resize(first);
}

// Parses a decimal number in a fixed column range; false when it holds none.
bool ParseNumber(const std::string& text, int& value)
{
    // Leading spaces are skipped and one sign is allowed, so " -5" gives -5. "12 " also parses,
    // because trailing spaces are accepted. "1 2", "+" and an all-space field give false.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (text.find_first_not_of(' ', i) != std::string::npos) return false;
    value = int(negative ? -v : v);
    return true;
}

std::string TrimRight(const std::string& text)
{
    // Strips trailing spaces only. An all-space column gives an empty string, which the list
    // reader treats as no library.
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

// ---- DriverStruct ----------------------------------------------------------

DriverStruct::DriverStruct(const char* desc)
{
    SetDesc(desc);
    SetType(Type);
    SetSize(RecordSize);
}

// Reads one driver record of a profile. The type and size are set first so ReLoad and CheckSize
// can compare them with what the file holds.
DriverStruct::DriverStruct(HANDLE file, HWND)
{
    SetType(Type);
    SetSize(RecordSize);
    ReLoad(file);
    // Both text fields are terminated in case the stored bytes hold no terminator, because later
    // code uses them as C strings.
    TerminateText(Library);
    TerminateText(Description);
    // The loader met this record by its type; a stored size other than ours
    // would misplace every following record and would be written back past
    // the object, so it is refused like any record of the wrong size.
    CheckSize(FTell(file), RecordSize, "DriverStruct");
    // A profile never carries load state. The entry is marked as coming from a profile and not
    // loaded until LoadDriverDll files its functions in this process.
    FromProfile = 1;
    Loaded = 0;
}

// The base is built from `other` and then assigned again by operator=, which copies the base part
// and every field.
DriverStruct::DriverStruct(const DriverStruct& other) : Persist(other)
{
    *this = other;
}

DriverStruct& DriverStruct::operator=(const DriverStruct& other)
{
    Persist::operator=(other);
    DriverId = other.DriverId;
    std::memcpy(Library, other.Library, sizeof Library);
    std::memcpy(Description, other.Description, sizeof Description);
    DriverType = other.DriverType;
    FromProfile = other.FromProfile;
    Loaded = other.Loaded;
    return *this;
}

void DriverStruct::NSaveToFile(HANDLE file, int)
{
    // The stored size is forced to RecordSize before writing, so a record read with another size
    // is never written back with it.
    ObSize = RecordSize;
    WriteImage(file);
}

void DriverStruct::BuildLink() { NSetId(); }

// ---- driver table ------------------------------------------------------------

bool IsBareLibraryName(const char* name)
{
    // Length must stay below the 64-byte Library field to leave room for the terminator. Control
    // characters, both slashes, ':' (a drive) and ".." are refused. "tools.dll" passes, "..\x.dll"
    // and "c:x.dll" do not.
    if (!name || !*name) return false;
    size_t n = std::strlen(name);
    if (n >= sizeof(DriverStruct::Library)) return false;
    if (std::strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
    }
    return true;
}

int FindDriver(const char* library)
{
    if (!library) return -1;
    // The comparison is exact and case-sensitive, so names differing only in case are different
    // entries here. The module check in LoadDriverDll catches them when they are loaded.
    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && std::strcmp(DriverTable[i]->Library, library) == 0) return i;
    return -1;
}

int AddDriverEntry(const DriverStruct& driver)
{
    if (DriverCount < 0 || DriverCount >= DriverTableSize) return -1;
    int index = DriverCount;
    DriverTable[index] = new DriverStruct(driver);
    // The slot may have held a module before, so it is cleared and the new entry does not count as
    // already filed.
    g_filedModules[index] = nullptr;
    ++DriverCount;
    return index;
}

int AddDriver(int driverId, const char* library, const char* description, int driverType)
{
    // An empty or already listed name is refused before anything is copied, so each library name
    // is listed at most once.
    if (!library || !*library || FindDriver(library) >= 0) return -1;
    DriverStruct entry("QVXDriver");
    entry.DriverId = driverId;
    CopyText(entry.Library, library);
    CopyText(entry.Description, description ? description : "");
    entry.DriverType = driverType;
    entry.FromProfile = 0;
    entry.Loaded = 0;
    return AddDriverEntry(entry);
}

bool LoadDriverDll(int index)
{
    if (index < 0 || index > DriverCount || index >= DriverTableSize || !DriverTable[index]) return false;
    DriverStruct& driver = *DriverTable[index];

    // Sefrin.dll must be loadable before any driver is handled. When it cannot be loaded, FatalBox
    // is called.
    if (!LoadLibraryA("Sefrin.dll")) FatalBox("Cannot find driver Sefrin.dll", "Error");

    // Filed once: checking a loaded row again must not double every call.
    if (driver.Loaded) return true;

    int type = driver.DriverType;
    if (type != DriverStruct::ToolDriver && type != DriverStruct::CommDriver &&
        type != DriverStruct::ChildDriver)
        return false;

    // A profile is a document: it names a library, never where code comes from.
    TerminateText(driver.Library);
    // The name is checked again here because a profile record can hold any text, not only what the
    // list reader accepted.
    if (!IsBareLibraryName(driver.Library)) return false;
    std::string folder = ProgramFolder();
    if (folder.empty()) return false;
    std::string path = folder + driver.Library;
    if (path.size() >= MAX_PATH) return false;

    // The menu size is taken before the load, so entries added by the library's start-up can be
    // dropped if it is refused.
    size_t menuEntries = MenuArray.size();
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        DropMenuEntriesFrom(menuEntries);   // a library whose start-up failed
        return false;
    }

    for (int i = 0; i < DriverCount; ++i) {
        // LoadLibraryA returns the same handle for a file that is already loaded and raises its
        // reference count. FreeLibrary gives back only that extra reference, and false keeps the
        // row from staying checked.
        if (i != index && g_filedModules[i] == module) {
            // The same library under another name: already filed.
            FreeLibrary(module);
            return false;
        }
    }

    // Every ordinal the type needs is resolved before anything is filed.
    bool complete = false;
    APToolCreateFn toolCreate = nullptr;
    APToolLoadFn toolLoad = nullptr;
    SetupWComDrvFn commCreate = nullptr;
    ChildAPCreateFn childCreate = nullptr;
    ChildLoadFn childLoad = nullptr;
    switch (type) {
    case DriverStruct::ToolDriver:
        toolCreate = Ordinal<APToolCreateFn>(module, 1);
        toolLoad = Ordinal<APToolLoadFn>(module, 2);
        complete = toolCreate && toolLoad;
        break;
    case DriverStruct::CommDriver:
        commCreate = Ordinal<SetupWComDrvFn>(module, 1);
        complete = commCreate != nullptr;
        break;
    case DriverStruct::ChildDriver:
        childCreate = Ordinal<ChildAPCreateFn>(module, 1);
        childLoad = Ordinal<ChildLoadFn>(module, 2);
        complete = childCreate && childLoad;
        break;
    }
    if (!complete) {
        DropMenuEntriesFrom(menuEntries);
        FreeLibrary(module);
        return false;
    }

    // Filing happens only after every required ordinal is found, so a refused library never leaves
    // one half of a create/load pair in the tables. Each table grows in load order.
    switch (type) {
    case DriverStruct::ToolDriver:
        ToolCreateTable.push_back(toolCreate);
        ToolLoadTable.push_back(toolLoad);
        break;
    case DriverStruct::CommDriver:
        CommCreateTable.push_back(commCreate);
        break;
    case DriverStruct::ChildDriver:
        ChildCreateTable.push_back(childCreate);
        ChildLoadTable.push_back(childLoad);
        break;
    }
    g_filedModules[index] = module;
    driver.Loaded = 1;
    return true;
}

// ---- driver list file ----------------------------------------------------------

bool LoadDriverFile(void*, const char* path, HWND window)
{
    // After the dialog has been shown once, the table already holds the list, so the file is not
    // read again.
    if (DriverListShown) return false;

    win::Handle file(CreateFileA(path ? path : "", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ShowMessageBox(window, "Error Opening Driver File for input", "Error", MB_OK);
        return false;
    }

    // Read as a text file: CR LF and LF both end a line, Ctrl-Z ends the file.
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    // Reading stops once 1 MiB has been gathered. The last chunk can push the text up to 4095
    // bytes past that.
    const size_t limit = 1 << 20;
    while (text.size() < limit && ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    size_t eof = text.find('\x1a');
    if (eof != std::string::npos) text.resize(eof);

    // One record per line: columns 0-2 id, 3-18 library, 19-68 description,
    // 69-71 driver type (the line end counts as the 72nd character). A line
    // shorter than a whole record is ignored.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        bool lineEnd = end != std::string::npos;
        if (!lineEnd) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The length test counts the line end as a character. A 71-character line followed by LF
        // is read, but the same line at the very end of a file without a final LF is skipped.
        if (line.size() + (lineEnd ? 1 : 0) < 72) continue;

        int id = 0, type = -1;
        // An unreadable id becomes 0. An unreadable type becomes -1, which LoadDriverDll later
        // refuses, so the row is listed but never loads.
        if (!ParseNumber(line.substr(0, 3), id)) id = 0;
        if (!ParseNumber(line.substr(69, 3), type)) type = -1;
        std::string library = TrimRight(line.substr(3, 16));
        std::string description = TrimRight(line.substr(19, 50));
        if (library.empty() || FindDriver(library.c_str()) >= 0) continue;
        // Empty and already listed names were skipped above, so a failure here can only mean the
        // table is full, and later lines would fail too.
        if (AddDriver(id, library.c_str(), description.c_str(), type) < 0) break;  // table full
    }
    return true;
}

// ---- tool kinds --------------------------------------------------------------

namespace {
bool HasToolOfKind(int16_t kind)
{
    for (APPTool* tool : APToolArray)
        if (tool && tool->ToolKind == kind) return true;
    return false;
}
}  // namespace

bool CheckCaptureDevices() { return HasToolOfKind(CaptureToolKind); }
bool CheckEventDevices() { return HasToolOfKind(EventToolKind); }
bool CheckBMacroDevice() { return HasToolOfKind(ButtonMacroToolKind); }

// ---- driver dialog and statistics dialog ----------------------------------------

QVXDrive::QVXDrive(const char* templateName) : Dlg(templateName) {}

void QVXDrive::InitDlg(HWND window)
{
    // Inserting rows and setting their checks sends LVN_ITEMCHANGED. Filling makes OnNotify ignore
    // those notifications, so filling the list loads nothing.
    Filling = 1;
    HWND list = GetDlgItem(window, ListId);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 20;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    column.cx = 600;
    SendMessageA(list, LVM_INSERTCOLUMNA, 1, LPARAM(&column));
    DWORD extra = LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES;
    DWORD styles = DWORD(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(styles | extra));
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < DriverCount; ++i) {
        DriverStruct* driver = DriverTable[i];
        if (!driver) continue;
        TerminateText(driver->Description);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = driver->Description;
        // The row keeps the driver id. OnNotify uses it to find table entries, so every entry with
        // that id is loaded when the row is checked.
        item.lParam = driver->DriverId;
        int row = int(SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item)));
        if (row < 0) continue;
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = 1;
        // The item still points at the description, so column 1 shows the same text as column 0.
        SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(row), LPARAM(&item));
        ListView_SetCheckState(list, row, driver->Loaded ? TRUE : FALSE);
    }
    DriverListShown = true;
    Filling = 0;
}

bool QVXDrive::DoControls(HWND, WPARAM) { return true; }

bool QVXDrive::DoOk(HWND)
{
    Result = 1;
    // Libraries loaded while the dialog was open may have added menu entries. The host menu is
    // rebuilt from MenuArray so they appear.
    if (HostMenu) MenuArrayOnDisplay(HostMenuWindow, HostMenu);
    return true;
}

void QVXDrive::OnPaint(HWND window)
{
    // Constructing the paint object is enough: it begins and ends painting, which validates the
    // region so WM_PAINT is not sent again.
    win::PaintDC validate(window);
}

bool QVXDrive::OnNotify(HWND window, UINT, WPARAM, LPARAM second)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(second);
    if (!header || header->idFrom != ListId) return true;
    HWND list = header->hwndFrom;

    if (header->code == LVN_ITEMCHANGED && !Filling) {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(second);
        // Bits 12 to 15 of a list-view item state hold its state image. With check boxes, image 2
        // means checked, so only a change from unchecked to checked reacts.
        bool wasChecked = ((change->uOldState & LVIS_STATEIMAGEMASK) >> 12) == 2;
        bool isChecked = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
        if ((change->uChanged & LVIF_STATE) && isChecked && !wasChecked) {
            bool loaded = false;
            for (int i = 0; i < DriverCount; ++i)
                if (DriverTable[i] && DriverTable[i]->DriverId == int32_t(change->lParam))
                    loaded = LoadDriverDll(i) || loaded;
            // A library that could not be loaded does not stay checked.
            if (!loaded) {
                // Filling is raised around the uncheck so the notification it causes is ignored.
                Filling = 1;
                ListView_SetCheckState(list, change->iItem, FALSE);
                Filling = 0;
            }
            InvalidateRect(list, nullptr, TRUE);
        }
    } else if (header->code == NM_CUSTOMDRAW) {
        NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(second);
        LRESULT answer = CDRF_DODEFAULT;
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            answer = CDRF_NOTIFYITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            // The item index is used directly as the table index, so rows are assumed to sit at
            // their table positions.
            int index = int(draw->nmcd.dwItemSpec);
            if (index >= 0 && index < DriverCount && DriverTable[index] && DriverTable[index]->Loaded) {
                // Loaded rows are drawn as grey text on a light grey background. CDRF_NEWFONT
                // tells the list view to use the changed colours.
                draw->clrText = 0x808080;
                draw->clrTextBk = 0xC0C0C0;
                answer = CDRF_NEWFONT;
            }
        }
        SetNotifyResult(window, answer);
    }
    return true;
}

QVXStats::QVXStats(const char* templateName) : Dlg(templateName)
{
    // The counts are taken when the dialog object is built, so the dialog shows the lists as they
    // were at that moment. Each number fits the 10-byte text buffers.
    AppCount = int(::array.size());
    CommCount = int(WCArray.size());
    ToolCount = int(APToolArray.size());
    std::snprintf(AppText, sizeof AppText, "%d", AppCount);
    std::snprintf(CommText, sizeof CommText, "%d", CommCount);
    std::snprintf(ToolText, sizeof ToolText, "%d", ToolCount);
}

void QVXStats::InitDlg(HWND window)
{
    SetDlgItemTextA(window, 1000, AppText);
    SetDlgItemTextA(window, 1001, CommText);
    SetDlgItemTextA(window, 1007, ToolText);
}

void DisplayDriverList(HWND window, const char* path)
{
    bool read = LoadDriverFile(WDriver, path, window);
    SendMessageA(window, 1029, 0, LPARAM("Choose from the list of drivers"));
    // The dialog is also shown when the file is not read again because the list was already shown,
    // so a second call still opens it with the table as it stands.
    if (read || DriverListShown) {
        QVXDrive dialog("IDD_DIALOG3");
        dialog.ShowDialog(hLibMain, window);
    }
}

void DisplayStats(HWND window)
{
    QVXStats dialog("IDD_STATS");
    dialog.ShowDialog(hLibMain, window);
}
