/*
 * Ties a canvas object to one value of a field device. NSetOwner and NSetTAOwner record the
 * device's ids; after a load, GetMember replaces the connector with the saved one, finds the
 * device through the term-act or the saved ids, builds the connection segments and checks the
 * value's data-map place. ValueBytes and CheckDataMapPlace both go through CDvDMap::At, so a place
 * is usable only when its bytes lie inside the device's buffer. Teardown releases every term-act
 * pointing here and frees the object's own connector.
 */
#include "cdviodevice.h"

#include <cstdio>
#include <cstring>

#include "appref.h"
#include "apptool.h"
#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "errors.h"
#include "fileio.h"
#include "firmware.h"
#include "globals.h"
#include "lifetime.h"
#include "mimic.h"
#include "rqthread.h"
#include "wprop.h"

CDvIODevice::CDvIODevice() = default;

CDvIODevice::CDvIODevice(HWND window, int x, int y, int width, int height, const char* name)
    : APPOBJ(window, x, y, width, height, name)
{
    MC = nullptr;
    CDvNext = nullptr;
    CDvPrior = nullptr;
    CDvIOC = nullptr;
    CDvTAct = nullptr;
    CDvTOwner = nullptr;
    CDvDMapPos = -1;
    CDvDMapType = 0;
    Reserved204 = 0;
    CaptureTool = nullptr;
    Layer = -1;
}

CDvIODevice::CDvIODevice(void* file) : APPOBJ(file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "CDvIODevice");
    // Set after the load, so the description read from the file is replaced.
    CopyText(ObDesc, "CDvDevice");
}

void CDvIODevice::TidyLoaded()
{
    APPOBJ::TidyLoaded();
    CDvNext = nullptr;
    CDvPrior = nullptr;
    CDvIOC = nullptr;
    CDvTOwner = nullptr;
    CDvTAct = nullptr;
    MC = nullptr;
    if (Layer < -1 || Layer > 65535) Layer = -1;
}

void CDvIODevice::ReLoad(HANDLE file)
{
    APPOBJ::ReLoad(file);
    TidyLoaded();
}

void CDvIODevice::NReLoad(HANDLE file, int size, int type, const char* name)
{
    APPOBJ::NReLoad(file, size, type, name);
    TidyLoaded();
}

CDvIODevice::~CDvIODevice()
{
    // Neither the request thread nor a capture tool may use it any more.
    ObjectDestroyed(this);
    // Still wired: every term-act of the device's firmware that points here
    // lets go, and its terminal is no longer in use.
    CDvFirmware* fw = CDvTAct && CDvTAct->CDvOwn ? CDvTAct->CDvOwn->CDvOwn : nullptr;
    for (CDvAct* act = fw ? fw->ActList : nullptr; act; act = act->NextAct()) {
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct()) {
            if (t->CDvIOD != this) continue;
            t->CDvIOD = nullptr;
            if (t->CDvTrm) t->CDvTrm->ResetState();
        }
    }
    CDvTAct = nullptr;
    CDvTOwner = nullptr;
    delete MC;
    MC = nullptr;
}

int CDvIODevice::GetAPClass() { return Layer; }
void CDvIODevice::SetAPClass(int layer) { Layer = layer; }
void CDvIODevice::DoMenu(HMENU menu) { APPOBJ::DoMenu(menu); }
void CDvIODevice::GetData(APPTool*, short, short, unsigned long) {}
void CDvIODevice::GetData(APPTool*, short, unsigned long) {}

void CDvIODevice::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // Drawing, like selection below, is skipped on a layer that CheckLayer rejects.
    if (CheckLayer(Layer)) APPOBJ::Draw(window, dx, dy, layerA, layerB);
}

int CDvIODevice::Selected(HWND window, int x, int y, int layer, int b, int mode, int dx, int dy)
{
    if (!CheckLayer(Layer)) {
        IsSelected = 0;
        return 0;
    }
    return APPOBJ::Selected(window, x, y, layer, b, mode, dx, dy);
}

void CDvIODevice::NSetOwner(unsigned id, unsigned type, unsigned kind)
{
    // Kind 2 stores the ids of the term-act's owner, which GetMember resolves to the device; any
    // other kind sets the ordinary owner fields.
    if (kind == 2) {
        TermActOwnerId = id;
        TermActOwnerType = type;
    } else {
        OwnerId = id;
        OwnerType = type;
    }
}

void CDvIODevice::NSetOwner(unsigned id, unsigned type) { Persist::NSetOwner(id, type); }

void CDvIODevice::NSetTAOwner(unsigned id, unsigned type, CDvDevice* device)
{
    CDvTOwner = device;
    TAOwnerId = id;
    TAOwnerType = type;
}

void CDvIODevice::GetProperties(bool show, unsigned char mask, HWND window)
{
    APPOBJ::GetProperties(false, mask, window);
    if (CDvTAct) {
        WPL.AddPropertyLocal(1, "Action Name", CDvTAct->CDvOwn ? CDvTAct->CDvOwn->ActName : "");
        WPL.AddPropertyLocal(1, "Terminal ", CDvTAct->Name);
    }
    WPL.AddPropertyLocal(char(128), "CDvTAct", static_cast<void*>(CDvTAct));
    WPL.AddPropertyLocal(char(128), "TAOwnerId", int(TAOwnerId));
    WPL.AddPropertyLocal(char(128), "TermActOwnerId", int(TermActOwnerId));
    (void)show;
}

void CDvIODevice::ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy)
{
    if (!show) return;
    // The line is traced from the device's connector to this object's position, then the object's
    // own connector is drawn over it.
    if (CDvTOwner && CDvTOwner->MC) CDvTOwner->MC->Track(window, 0, 0, X + dx, Y + dy);
    if (MC) MC->Draw(window, X + dx, Y + dy);
}

void CDvIODevice::Export()
{
    Persist::Export();
    ExpFile << std::hex << "CDvTOwner:" << static_cast<const void*>(CDvTOwner) << "\n"
            << "CDvNext:" << static_cast<const void*>(CDvNext) << "\n"
            << "CDvPrior:" << static_cast<const void*>(CDvPrior) << "\n"
            << "CDvIOC:" << static_cast<const void*>(CDvIOC) << "\n"
            << "CDvTAct:" << static_cast<const void*>(CDvTAct) << "\n"
            << "MC:" << static_cast<const void*>(MC) << "\n"
            << "TAOwnerId:" << TAOwnerId << "\n"
            << "TAOwnerType:" << TAOwnerType << "\n"
            << "TermActOwnerId:" << TermActOwnerId << "\n"
            << "TermActOwnerType:" << TermActOwnerType << "\n"
            << "CDvDMapPos:" << CDvDMapPos << "\n"
            << "CDvDMapType:" << CDvDMapType << "\n"
            << "***end***\n";
}

// ---------------------------------------------------------------------------
// Saving

void CDvIODevice::BuildId()
{
    NSetId();
    APPOBJ::BuildId();
    if (MC) MC->BuildId();
}

void CDvIODevice::BuildLink()
{
    APPOBJ::BuildLink();
    if (MC) MC->NSetOwner(ObId, unsigned(ObC));
    // Marks the term-act again as used by this object and its device before saving.
    if (CDvTAct) CDvTAct->SetInUse(this, CDvTOwner);
}

void CDvIODevice::NSaveToFile(HANDLE file, int mode)
{
    // An unnamed object is saved under its term-act's name.
    if (ObDesc[0] == '\0' && CDvTAct) CopyText(ObDesc, CDvTAct->Name);
    APPOBJ::NSaveToFile(file, mode);
    SaveHeirs(file, mode);
}

void CDvIODevice::SaveHeirs(HANDLE file, int mode)
{
    if (MC) MC->NSaveToFile(file, mode);
}

// ---------------------------------------------------------------------------
// Merging after a load

void CDvIODevice::GetMember()
{
    int i = GetIdViaOwner(ObId, unsigned(ObC), MimicIOConn::Type);
    if (i >= 0) {
        MimicIOConn* loaded = dynamic_cast<MimicIOConn*>(PersArray[size_t(i)]);
        if (loaded) {
            // The saved connector replaces the current one outright, unlike the device's merge,
            // which copies into an existing one.
            delete MC;
            MC = new MimicIOConn(loaded);
            MC->SetOwn(this);
            TakeRecord(loaded);
        }
    }
    // The device's own merge may have come first and wired the object.
    CDvDevice* device = CDvTAct ? CDvTAct->Device() : nullptr;
    // Saved term-act owner ids take precedence when they resolve to a device; otherwise the
    // term-act's device stands.
    if (TermActOwnerType != 0) {
        i = NGetMemberViaId(TermActOwnerId, TermActOwnerType);
        if (i >= 0) {
            if (CDvDevice* found = dynamic_cast<CDvDevice*>(::array[size_t(i)])) device = found;
        }
    }
    CDvTOwner = device;
    if (CDvTOwner && MC && CDvTOwner->MC) {
        MimicIOConn* conn = CDvTOwner->MC;
        int dx = CDvTOwner->X, dy = CDvTOwner->Y;
        // Both segments are built on the device's connector; that is how the device's destructor
        // recognises this object's first segment by its OwnerConn and frees it. The object's
        // segment ends at Y + 16, where the one added to the device's chain ends at Y.
        MC->FirstSeg = new MimicSeg(conn, conn->FirstSeg, dx, dy, X, Y + 16);
        conn->FirstSeg = new MimicSeg(conn, conn->FirstSeg, dx, dy, X, Y);
    }
    if (CDvTOwner) CheckDataMapPlace();
}

uint8_t* CDvIODevice::ValueBytes() const
{
    if (!CDvTOwner || !CDvTOwner->DataMap) return nullptr;
    // A negative place, or a slice running past the buffer, gets null from At.
    return CDvTOwner->DataMap->At(CDvDMapPos, DataLength);
}

bool CDvIODevice::CheckDataMapPlace()
{
    if (!CDvTOwner || !CDvTOwner->DataMap) return true;
    CDvDMap* map = CDvTOwner->DataMap;
    // A place of -1 counts as no place and is accepted, unless the term-act has a place: then
    // place and length must both equal the term-act's, so an unplaced object wired to a placed
    // term-act is repaired too.
    bool sound = CDvDMapPos == -1 || map->At(CDvDMapPos, DataLength) != nullptr;
    if (sound && CDvTAct && CDvTAct->CDvDMapPos >= 0) {
        // The rebuilt model says where the term-act's value lies.
        sound = CDvTAct->CDvDMapPos == CDvDMapPos && CDvTAct->DataLength == int16_t(DataLength);
    }
    if (sound) return true;
    char text[160];
    std::snprintf(text, sizeof text, "Data map place %d length %u of %s does not fit its device", CDvDMapPos,
                  unsigned(DataLength), ObDesc);
    ErrorBox(text);
    // Example: with a 6-byte buffer, place 4 and length 4 end at 8 and are refused; a term-act
    // place of 2 with length 4 fits and is adopted with its type. If the term-act's place does not
    // fit either, the object is left unplaced.
    if (CDvTAct && CDvTAct->CDvDMapPos >= 0 &&
        map->At(CDvTAct->CDvDMapPos, CDvTAct->DataLength) != nullptr) {
        CDvDMapPos = CDvTAct->CDvDMapPos;
        CDvDMapType = CDvTAct->CDvDMapType;
        DataLength = uint16_t(CDvTAct->DataLength);
    } else {
        CDvDMapPos = -1;
        CDvDMapType = 0;
        DataLength = 0;
    }
    return false;
}
