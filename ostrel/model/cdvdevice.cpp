/*
 * Models a field device on the canvas and manages the lifetime, saving and reload of its firmware,
 * assembly chain, data map and connector. Saving runs BuildId, then BuildLink, then NSaveToFile,
 * so every part has an id before owners are stamped on it and records are written. After a load,
 * GetMember finds each saved part's record by its owner's id and type, copies it into the part the
 * plug-in built and takes the record. The destructor unhooks every I/O object still naming this
 * device before the connector's segments are freed.
 */
#include "cdvdevice.h"

#include <cstring>

#include "apotext.h"
#include "appref.h"
#include "apptool.h"
#include "cdvdmap.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "dmap.h"
#include "errors.h"
#include "fileio.h"
#include "firmware.h"
#include "globals.h"
#include "lifetime.h"
#include "mimic.h"
#include "rqthread.h"
#include "wprop.h"


CDvDevice::CDvDevice() = default;

CDvDevice::CDvDevice(HWND window, int x, int y, int width, int height, const char* name)
    : APPOBJ(window, x, y, width, height, name)
{
    IOIdentifier = -1;
    TextChain = nullptr;
    ClearModelPointers();
}

CDvDevice::CDvDevice(void* file) : APPOBJ(file) {}

void CDvDevice::ClearModelPointers()
{
    TAList = nullptr;
    Fw = nullptr;
    MC = nullptr;
    DataMap = nullptr;
}

void CDvDevice::ReLoad(HANDLE file)
{
    APPOBJ::ReLoad(file);
    // Cleared after TidyLoaded, so the destructor never deletes a pointer value that came from the
    // file.
    TidyLoaded();
    ClearModelPointers();
}

void CDvDevice::NReLoad(HANDLE file, int size, int type, const char* name)
{
    APPOBJ::NReLoad(file, size, type, name);
    TidyLoaded();
    ClearModelPointers();
}

CDvDevice::~CDvDevice()
{
    DevDump << " Deleting CDvDevice " << std::hex << static_cast<const void*>(this) << "\n";
    // Neither the request thread nor a capture tool may use it any more.
    ObjectDestroyed(this);
    // The firmware takes its group, actions, term-acts and their I/O objects.
    delete Fw;
    Fw = nullptr;
    delete DataMap;
    DataMap = nullptr;
    delete TAList;
    TAList = nullptr;
    // I/O objects that still name this device (not wired through a term-act)
    // let go of it and of the line that came from it.
    for (APPOBJ* object : ::array) {
        // Every canvas object is checked, but only I/O objects whose CDvTOwner is this device are
        // unhooked; objects of other devices keep their wiring.
        CDvIODevice* io = dynamic_cast<CDvIODevice*>(object);
        if (!io || io->CDvTOwner != this) continue;
        io->CDvTOwner = nullptr;
        io->CDvTAct = nullptr;
        // The object's first segment is freed only when it hangs off this device's connector,
        // which is the segment the object's own GetMember built on it.
        if (io->MC && io->MC->FirstSeg && io->MC->FirstSeg->OwnerConn == MC) {
            delete io->MC->FirstSeg;
            io->MC->FirstSeg = nullptr;
        }
    }
    if (MC) {
        // The chain is detached from the connector before its segments are freed one by one, so
        // the connector never points at a freed segment.
        MimicSeg* segment = MC->FirstSeg;
        MC->FirstSeg = nullptr;
        while (segment) {
            MimicSeg* next = segment->Next;
            delete segment;
            segment = next;
        }
        delete MC;
        MC = nullptr;
    }
}

void CDvDevice::ExecuteCmd(HWND, unsigned char, unsigned char, CDvData*) {}
unsigned char CDvDevice::GetEndian() { return 0; }
int CDvDevice::GetCDvDeviceType() { return 0; }
int CDvDevice::GetAPClass() { return Layer; }
void CDvDevice::SetAPClass(int layer) { Layer = layer; }
void CDvDevice::Import() { Persist::Import(); }

int CDvDevice::Selected(HWND window, int x, int y, int layer, int b, int mode, int dx, int dy)
{
    // On a layer that CheckLayer rejects, the device cannot be picked and loses any selection it
    // had.
    if (!CheckLayer(Layer)) {
        IsSelected = 0;
        return 0;
    }
    return APPOBJ::Selected(window, x, y, layer, b, mode, dx, dy);
}

void CDvDevice::DoMenu(HMENU menu)
{
    // Recorded so the command from the appended item reaches this device's DoLMenu, which clears
    // it again whatever the command.
    LMenuOwner = this;
    APPOBJ::DoMenu(menu);
    AppendMenuA(menu, MF_STRING, ViewDataMap, "View Data Map");
}

void CDvDevice::DoLMenu(HWND, unsigned short command, long)
{
    if (command == ViewDataMap) {
        if (!DataMap)
            ShowMessageBox(nullptr, "DataMap does not exist for this device", "Message", MB_OK);
        else
            ShowDataMapView(this, GetActiveWindow());
    }
    LMenuOwner = nullptr;
}

void CDvDevice::GetProperties(bool show, unsigned char mask, HWND window)
{
    // The base is told not to show, so the dialog opens once, after the device's own rows are
    // added.
    APPOBJ::GetProperties(false, mask, window);
    WPL.AddPropertyLocal(char(128), "Loc:", static_cast<void*>(this));
    WPL.AddPropertyLocal(1, "Firmware:", Fw ? Fw->FWName : "");
    WPL.AddPropertyLocal(1, "IOIdentifier:", int(IOIdentifier));
    if (show) ShowPropertyDialog(mask, window);
}

void CDvDevice::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    // Requests reach the firmware's group only while a capture tool is set and the firmware has a
    // group; otherwise the call does nothing.
    if (CaptureTool && Fw && Fw->CDvFwG) Fw->CDvFwG->GetData(tool, command, set, uint32_t(count));
}

void CDvDevice::GetData(APPTool* tool, short command, unsigned long count)
{
    if (CaptureTool && Fw && Fw->CDvFwG) Fw->CDvFwG->GetData(tool, command, uint32_t(count));
}

void CDvDevice::ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy)
{
    if (show && MC) MC->Draw(window, X + dx, Y + dy);
}

void CDvDevice::DrawTermAsmList(HWND window)
{
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm()) a->Draw(window);
}

bool CDvDevice::CheckTAList(HWND, int x, int y, CDvTermAsm*& assembly)
{
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm()) {
        // Assemblies with State 0 are passed over; the first in chain order that holds the point
        // wins.
        if (a->State == 0 || !a->Holds(x, y)) continue;
        assembly = a;
        return true;
    }
    return false;
}

void CDvDevice::SetTAList(unsigned char state)
{
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm()) a->State = state;
}

void CDvDevice::BuildCDvActList(HWND dialog, int listId)
{
    SendDlgItemMessageA(dialog, listId, LB_RESETCONTENT, 0, 0);
    for (CDvAct* act = Fw ? Fw->ActList : nullptr; act; act = act->NextAct()) {
        // Each action's name is added and its pointer stored as the item data, so a selection maps
        // back to the action; a failed add is reported and that action left out.
        LRESULT i = SendDlgItemMessageA(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(act->ActName));
        if (i == LB_ERR || i == LB_ERRSPACE) {
            ShowMessageBox(nullptr, "Error in adding item", "Error", MB_OK);
            continue;
        }
        SendDlgItemMessageA(dialog, listId, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(act));
    }
}

int CDvDevice::FindTermAsmViaOwner(int ownerId, int ownerType, int type, const char* name)
{
    // Looks for a record with the given owner id, owner type and record type whose name field, at
    // NameOffset in the record, matches; a negative result means none.
    return FindNamedRecord(unsigned(ownerId), unsigned(ownerType), unsigned(type), CDvTermAsm::NameOffset,
                           int(sizeof(CDvTermAsm::Name)), name);
}

CDvTermAsm* CDvDevice::FindTermAsm(const char* name) const
{
    // A null name compares as empty; at most the Name field's size is compared, so a name filling
    // the whole field still matches.
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm())
        if (strncmp(a->Name, name ? name : "", sizeof a->Name) == 0) return a;
    return nullptr;
}

void CDvDevice::Export()
{
    Persist::Export();
    ExpFile << std::hex << "DataMap:" << static_cast<const void*>(DataMap) << "\n"
            << "Fw:" << static_cast<const void*>(Fw) << "\n"
            << "MC:" << static_cast<const void*>(MC) << "\n"
            << "TAList:" << static_cast<const void*>(TAList) << "\n"
            << "***end***\n";
    if (Fw) Fw->Export();
    if (TAList) TAList->Export();
}

// ---------------------------------------------------------------------------
// Saving

void CDvDevice::BuildId()
{
    NSetId();
    APPOBJ::BuildId();
    if (Fw) Fw->BuildId();
    if (MC) MC->BuildId();
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm()) a->BuildId();
    if (DataMap) DataMap->BuildId();
}

void CDvDevice::BuildLink()
{
    APPOBJ::BuildLink();
    if (MC) MC->NSetOwner(ObId, unsigned(ObC));
    if (Fw) {
        Fw->NSetOwner(ObId, unsigned(ObC));
        Fw->BuildLink();
    }
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm()) {
        a->NSetOwner(ObId, unsigned(ObC));
        a->BuildLink();
    }
    if (DataMap) {
        // The data map is owned by the firmware, not the device, which is why the merge looks it
        // up under Fw's id and type; without firmware no owner is set.
        if (Fw) DataMap->NSetOwner(Fw->ObId, unsigned(Fw->ObC));
        DataMap->BuildLink();
    }
}

void CDvDevice::NSaveToFile(HANDLE file, int mode)
{
    APPOBJ::NSaveToFile(file, mode);
    SaveHeirs(file, mode);
}

void CDvDevice::SaveHeirs(HANDLE file, int mode)
{
    // Parts are written after the device record in this order; the data map's NSaveToFile writes
    // nothing.
    if (MC) MC->NSaveToFile(file, mode);
    if (Fw) Fw->NSaveToFile(file, mode);
    if (TAList) TAList->NSaveToFile(file, mode);
    if (DataMap) DataMap->NSaveToFile(file, mode);
}

// ---------------------------------------------------------------------------
// Merging after a load

void CDvDevice::GetMember()
{
    // 1. The connector.
    int i = GetIdViaOwner(ObId, unsigned(ObC), MimicIOConn::Type);
    if (i >= 0) {
        MimicIOConn* loaded = dynamic_cast<MimicIOConn*>(PersArray[size_t(i)]);
        // The saved connector is copied only into one the plug-in built; its record is taken
        // either way.
        if (loaded && MC) {
            MC->Copy(loaded);
            MC->SetOwn(this);
        }
        if (loaded) TakeRecord(loaded);
    }
    // 2. The texts.
    ClaimTexts();
    // 3. The firmware, its actions, their term-acts and requests.
    if (Fw) {
        // Only a firmware the plug-in built is merged: the saved record is copied in and taken,
        // then the firmware merges its own actions and term-acts.
        i = GetIdViaOwner(ObId, unsigned(ObC), CDvFirmware::Type);
        CDvFirmware* loaded = i >= 0 ? dynamic_cast<CDvFirmware*>(PersArray[size_t(i)]) : nullptr;
        if (loaded) {
            Fw->Copy(loaded, this);
            TakeRecord(loaded);
            Fw->GetMember();
        }
    }
    // 4. The assemblies and their terminals.
    for (CDvTermAsm* a = TAList; a; a = a->NextAsm()) {
        // Assemblies are matched to saved records by name; one without a record keeps what
        // BuildStruct gave it.
        i = FindTermAsmViaOwner(int(ObId), ObC, CDvTermAsm::Type, a->Name);
        if (i < 0) continue;
        CDvTermAsm* loaded = dynamic_cast<CDvTermAsm*>(PersArray[size_t(i)]);
        if (!loaded) continue;
        a->Copy(loaded, this);
        TakeRecord(loaded);
        a->GetMember(a);
    }
    // 5. The data map stays as built; a saved one is dropped.
    if (DataMap && Fw) {
        i = GetIdViaOwner(Fw->ObId, unsigned(Fw->ObC), CDvDMap::Type);
        if (i >= 0) {
            Persist* loaded = PersArray[size_t(i)];
            // CDvDMap::Copy and GetMember do nothing, so the saved record is only consumed and the
            // map built in code is kept.
            DataMap->Copy(loaded, Fw);
            TakeRecord(loaded);
        }
        DataMap->GetMember();
    }
}
