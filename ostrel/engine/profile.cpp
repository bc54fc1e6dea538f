#include "profile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apotext.h"
#include "cdvact.h"
#include "cdvdmap.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "firmware.h"
#include "mimic.h"
#include "rqthread.h"
#include "wiomsg.h"
#include "cdvbdata.h"
#include "wbtn.h"
#include "netview.h"
#include "wiobindisp.h"
#include "wled.h"
#include "wledev.h"
#include "appbase.h"
#include "appref.h"
#include "apptool.h"
#include "iobase.h"
#include "errors.h"
#include "fileio.h"
#include "globals.h"
#include "lifetime.h"
#include "menuarray.h"
#include "pending.h"
#include "registry.h"
#include "sysbindisp.h"
#include "sysbtn2.h"
#include "sysgraphic.h"
#include "sysled.h"

namespace {

const char* const Rule61 = "=============================================================\n";

// ---- built-in classes of a profile ------------------------------------------------
// One line per type id: how the loader builds the record and where it goes.
// Adding a built-in class is one line here.

template <class T> void ToPending(HANDLE file, HWND) { PersArray.push_back(new T(file)); }
template <class T> void ConnToPending(HANDLE file, HWND) { PersArray.push_back(new T(file, hLibMain)); }
template <class T> void ToCanvas(HANDLE file, HWND window) { ::array.push_back(new T(file, window)); }
// Objects that draw on the host window they are given at draw time.
template <class T> void ToCanvasNoWindow(HANDLE file, HWND) { ::array.push_back(new T(file, nullptr)); }
void DisplayToCanvas(HANDLE file, HWND window) { ::array.push_back(new WIOBinDisp(file, window, 0)); }

struct BuiltIn {
    int32_t type;
    const char* label;   // trace label of a record that goes to the pending list
    void (*load)(HANDLE file, HWND window);
};

const BuiltIn BuiltIns[] = {
    {TypeId::APOText, "APOText", ToPending<APOText>},
    {TypeId::CDvAct, "CDvAct", ToPending<CDvAct>},
    {TypeId::CDvFirmware, "CDvFirmware", ToPending<CDvFirmware>},
    {TypeId::WIOMsg, "WIOMsg", ToPending<WIOMsg>},
    {TypeId::MimicIOConn, "MimicIOConn", ConnToPending<MimicIOConn>},
    {TypeId::MimicDataConn, "MimicDataConn", ConnToPending<MimicDataConn>},
    {TypeId::MimicNConn, "MimicNConn", ConnToPending<MimicNConn>},
    {TypeId::MimicXConn, "MimicXConn", ConnToPending<MimicXConn>},
    {TypeId::MimicSeg, "MimicSeg", ToPending<MimicSeg>},
    {TypeId::CDvTermAsm, "CDvTermAsm", ToPending<CDvTermAsm>},
    {TypeId::CDvTermination, "CDvTermination", ToPending<CDvTermination>},
    {TypeId::CDvTermAct, "CDvTermAct", ToPending<CDvTermAct>},
    {TypeId::CDvActR1, "CDvActR1", ToPending<CDvActR1>},
    {TypeId::CDvDMap, "CDvDMap", ToPending<CDvDMap>},
    {TypeId::LEDEvTypeList, "LEDEvTypeList", ToPending<LEDEvTypeList>},
    {TypeId::WIOBitDevice, "WIOBitDevice", ToPending<WIOBitDevice>},
    {TypeId::WLED1, nullptr, ToCanvas<WLED1>},
    {TypeId::WLED2, nullptr, ToCanvas<WLED2>},
    {TypeId::WIOBinDisp, nullptr, DisplayToCanvas},
    {TypeId::WBTN0001, nullptr, ToCanvas<WBTN0001>},
    {TypeId::WLed0003, nullptr, ToCanvasNoWindow<WLed0003>},
    {TypeId::WLed0004, nullptr, ToCanvasNoWindow<WLed0004>},
    {TypeId::WSYSLED1, nullptr, ToCanvas<WSYSLED1>},
    {TypeId::WSYSBTN1, nullptr, ToCanvas<WSYSBTN1>},
    {TypeId::WSYSBTN2, nullptr, ToCanvas<WSYSBTN2>},
    {TypeId::WSYSBTN3, nullptr, ToCanvas<WSYSBTN3>},
    {TypeId::WSYSBKRect, nullptr, ToCanvasNoWindow<WSYSBKRect>},
    {TypeId::WSYSLine, nullptr, ToCanvas<WSYSLine>},
    {TypeId::WSysBinDisp, nullptr, ToCanvas<WSysBinDisp>},
    {TypeId::CDvNetView, nullptr, ToCanvas<CDvNetView>},
};

const BuiltIn* FindBuiltIn(int32_t type)
{
    for (const BuiltIn& b : BuiltIns)
        if (b.type == type && b.load) return &b;
    return nullptr;
}

// Built-in objects that placement makes at the clicked point.
struct Placement {
    int32_t type;
    APPOBJ* (*make)(HWND window, POINT at);
};

const Placement Placements[] = {
    {TypeId::WLED1, [](HWND w, POINT p) -> APPOBJ* { return new WLED1(w, p.x, p.y, 10, 10, "SQUARE LED"); }},
    {TypeId::WLED2, [](HWND w, POINT p) -> APPOBJ* { return new WLED2(w, p.x, p.y, 10, 10, "ROUND LED"); }},
    {TypeId::WIOBinDisp,
     [](HWND w, POINT p) -> APPOBJ* { return new WIOBinDisp(w, p.x, p.y, 10, 10, "BINARY DISPLAY", 3, 100); }},
    {TypeId::CDvNetView, [](HWND w, POINT p) -> APPOBJ* { return new CDvNetView(w, p.x, p.y, 10, 10, "Net View"); }},
};

struct ListSizes {
    size_t canvas, pending, tools;
    int drivers;
    static ListSizes Now() { return {::array.size(), PersArray.size(), APToolArray.size(), DriverCount}; }
    bool operator!=(const ListSizes& o) const
    {
        return canvas != o.canvas || pending != o.pending || tools != o.tools || drivers != o.drivers;
    }
};

void TraceLoaded(const char* label)
{
    if (DevDumpDetail) DevTrace() << "Loaded " << label << " " << std::dec << PersArray.size() << "\n" << Rule61;
}

// A driver record: entered once per library name and loaded at once, so that
// the records of its plug-in that follow find its load functions.
bool LoadDriverRecord(HANDLE file, HWND window)
{
    DriverStruct record(file, window);
    if (FindDriver(record.Library) >= 0) return true;  // dropped, counts as taken
    int index = AddDriverEntry(record);
    if (index < 0) return false;                      // table full: not taken
    LoadDriverDll(index);
    return true;
}

// Offers a record of a type the library does not build to the plug-ins' load
// functions, child devices first, until one takes it (reads it or lists
// something). Two plug-ins may own the same type ids; without the stop the
// second would read the next record as if it were of this type.
void OfferToPlugins(int32_t type, HANDLE file, long position)
{
    const ListSizes before = ListSizes::Now();
    auto taken = [&] { return FTell(file) != position || ListSizes::Now() != before; };
    for (size_t i = 0; i < ChildLoadTable.size(); ++i) {
        if (ChildLoadTable[i]) ChildLoadTable[i](type, file);
        if (taken()) return;
    }
    for (size_t i = 0; i < ToolLoadTable.size(); ++i) {
        if (ToolLoadTable[i]) ToolLoadTable[i](type, file);
        if (taken()) return;
    }
}

[[noreturn]] void LoadFailure(long position)
{
    char text[128];
    std::snprintf(text, sizeof text, "Load Failure for device at offset %ld last Type %x %s ", position,
                  unsigned(APPLoader->ObC), APPLoader->ObDesc);
    FatalBox(text, "Load Error");
}

}  // namespace

void ProfileBaseName(const char* path, char* name, int size)
{
    if (!name || size <= 0) return;
    std::string base = path ? path : "";
    size_t folder = base.find_last_of("\\/");
    if (folder != std::string::npos) base.erase(0, folder + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    size_t n = base.size() < size_t(size - 1) ? base.size() : size_t(size - 1);
    std::memcpy(name, base.data(), n);
    std::memset(name + n, 0, size_t(size) - n);
}

int LoadProfile(const char* path, HWND window) { return LoadProfileRecords(path, window, true); }

int LoadProfileRecords(const char* path, HWND window, bool takeName)
{
    delete APPLoader;
    APPLoader = new Persist;
    HANDLE file = APPLoader->OpenProfile(path ? path : "", "rb");
    if (file == INVALID_HANDLE_VALUE || !file) {
        ShowMessageBox(nullptr, "Cannot find profile ", "Error", MB_OK);
        return 0;
    }
    Velkin = file;
    BeginBufferedRead(file);

    if (takeName) ProfileBaseName(path, AppName, AppNameSize);

    // The screen being replaced goes whole, out of the request thread's reach
    // first, every object through the one destroyed path.
    ReleaseScreen();
    // A password typed for one screen does not unlock the next one.
    PasswordAccepted = 0;
    if (window) InvalidateRect(window, nullptr, TRUE);

    int32_t type = 0;
    do {
        const ListSizes before = ListSizes::Now();
        long position = APPLoader->LoadFromFile(file);
        type = APPLoader->ObC;
        if (type == 0) break;

        bool taken = false;
        if (type == TypeId::DriverStruct) {
            taken = LoadDriverRecord(file, window);
        } else if (type == TypeId::APPref) {
            PersArray.push_back(new APPref(file));
            TraceLoaded("APPref");
            GlobalPref->Copy(file);
        } else if (const BuiltIn* builtIn = FindBuiltIn(type)) {
            builtIn->load(file, window);
            if (builtIn->label && PersArray.size() > before.pending) TraceLoaded(builtIn->label);
        } else {
            OfferToPlugins(type, file, position);
        }
        // A record counts as taken only when it was read (the file moved on)
        // and something took it; a taker that does not read would loop forever.
        if (type != TypeId::DriverStruct) taken = ListSizes::Now() != before;
        if (!taken || FTell(file) <= position) LoadFailure(position);
    } while (type != 0);

    size_t pending = PersArray.size();
    GlobalPref->ClearPersArrayItem();

    // Owners claim their members. A claim may not add or remove objects, but
    // the lists are walked by index so that one that does cannot invalidate it.
    BeginClaims();
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->GetMember();
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->GetMember();
    EndClaims();

    if (!PersArray.empty()) {
        ShowMessageBox(nullptr, "Driver Elements missing  ", "Error", MB_OK);
        for (Persist* record : PersArray)
            if (record) record->DumpErr();
    }
    for (Persist* record : PersArray) delete record;
    PersArray.clear();

    // Every object is deselected. The whole window was invalidated before
    // the first record, so the objects need not invalidate their own frames
    // (a round trip to the window server each, for every LED); the window is
    // invalidated once more instead, in case a message box let it paint.
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->DeSelect(nullptr, -1, -1);
    if (window) InvalidateRect(window, nullptr, TRUE);

    EndBufferedRead(file);
    CloseHandle(file);
    Velkin = nullptr;

    MenuArrayOnDisplay(HostMenuWindow, HostMenu);
    DevDump << "Load Profile Complete PersArray size " << std::dec << pending << "\n" << Rule61;
    DevStat = false;
    return 1;
}

void NumberProfileRecords(APPref* prefs)
{
    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && DriverTable[i]->Loaded) DriverTable[i]->BuildId();
    if (prefs) prefs->BuildId();
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->BuildId();
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->BuildId();
    for (size_t i = 0; i < DRarray.size(); ++i)
        if (DRarray[i]) DRarray[i]->BuildId();
}

void LinkProfileRecords(APPref* prefs)
{
    if (prefs) prefs->BuildLink();
    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && DriverTable[i]->Loaded) DriverTable[i]->BuildLink();
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->BuildLink();
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->BuildLink();
    for (size_t i = 0; i < DRarray.size(); ++i)
        if (DRarray[i]) DRarray[i]->BuildLink();
}

void WriteProfileRecords(HANDLE file, APPref* prefs, bool deselect, HWND window)
{
    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && DriverTable[i]->Loaded) DriverTable[i]->NSaveToFile(file, 0);
    if (prefs) prefs->NSaveToFile(file, 0);
    for (size_t i = 0; i < ::array.size(); ++i) {
        if (!::array[i]) continue;
        ::array[i]->NSaveToFile(file, 0);
        if (deselect) ::array[i]->DeSelect(window, -1, -1);
    }
    for (size_t i = 0; i < APToolArray.size(); ++i) {
        if (!APToolArray[i]) continue;
        APToolArray[i]->NSaveToFile(file, 0);
        if (deselect) APToolArray[i]->DeSelect(window, -1, -1);
    }
    for (size_t i = 0; i < DRarray.size(); ++i)
        if (DRarray[i]) DRarray[i]->NSaveToFile(file, 0);
}

int SaveProfile(const char* path, HWND window)
{
    NextObId = 0;
    DevDump << " Beginning Profile Save \n";

    if (ZNDumpFile && ZNDumpFile != INVALID_HANDLE_VALUE) CloseHandle(ZNDumpFile);
    ZNDumpFile = CreateFileA("ZNDump.txt", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);

    // The records go to a file beside the profile that replaces it only once
    // all of them were written: a failed save keeps the earlier profile.
    std::string target = path ? path : "";
    std::string temp = target + ".tmp";
    HANDLE file = target.empty() ? INVALID_HANDLE_VALUE
                                 : CreateFileA(temp.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageBox(window, "Error Opening Velkin for output", "Error", MB_OK);
        if (window) InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    Velkin = file;
    const unsigned long failuresBefore = FWriteFailures;

    NumberProfileRecords(GlobalPref);
    DevDump << " Number Persist Ids Built " << std::dec << IdsBuilt << "\n";
    LinkProfileRecords(GlobalPref);
    WriteProfileRecords(file, GlobalPref, true, window);

    bool written = FWriteFailures == failuresBefore;
    if (!FlushFileBuffers(file)) written = false;
    CloseHandle(file);
    Velkin = nullptr;
    if (written && !MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        written = false;
    if (!written) {
        DeleteFileA(temp.c_str());
        ShowMessageBox(window, "Error Writing Velkin for output", "Error", MB_OK);
    }

    if (window) InvalidateRect(window, nullptr, TRUE);
    DevDump << " Completed Profile Save \n";
    if (written) DevStat = false;
    return written ? 1 : 0;
}

APPOBJ* APCreate(int type, HWND window, POINT at)
{
    bool builtIn = false;
    for (const Placement& p : Placements) {
        if (p.make && p.type == type) {
            ::array.push_back(p.make(window, at));
            builtIn = true;
            break;
        }
    }
    if (!builtIn) {
        for (size_t i = 0; i < ChildCreateTable.size(); ++i)
            if (ChildCreateTable[i]) ChildCreateTable[i](type, at);
    }
    APO = ::array.empty() ? nullptr : ::array.back();
    return APO;
}

void WComCreate(int type, HWND window, POINT)
{
    for (size_t i = 0; i < CommCreateTable.size(); ++i)
        if (CommCreateTable[i]) CommCreateTable[i](type, window);
}

void APTCreate(int type, HWND, POINT)
{
    for (size_t i = 0; i < ToolCreateTable.size(); ++i)
        if (ToolCreateTable[i]) ToolCreateTable[i](type);
}

void AddToarray(APPOBJ* object)
{
    if (!object) return;
    ::array.push_back(object);
    DevStat = true;
}

void AddToAPToolArray(APPTool* tool)
{
    if (tool) APToolArray.push_back(tool);
}
