/*
 * Builds, links, saves and exports term-acts and revision-1 actions. A term-act ties its owning
 * action to a terminal found by assembly and terminal name (Bind). It is also tied to an I/O
 * object, either by ConnectIOD while wiring or by GetMember after a load, which looks the object
 * up by the ids BuildLink stored. InUse flags set by SetInUse decide which records NSaveToFile
 * writes, and BuildId clears them. Loaded records are matched to built objects and then handed to
 * TakeRecord.
 */
#include "cdvtact.h"

#include <algorithm>
#include <cstring>

#include "apptool.h"
#include "cdvdevice.h"
#include "cdviodevice.h"
#include "cdvterm.h"
#include "errors.h"
#include "fileio.h"
#include "firmware.h"
#include "globals.h"
#include "mimic.h"
#include "rqthread.h"

// ---------------------------------------------------------------------------
// Term-acts

void CDvTermAct::SetHeader()
{
    CopyText(ObDesc, "Term Act");
    // The header fields are set again by every constructor except the file one, because NReLoad
    // fills them from the record.
    ObC = TypeCode;
    ObSize = RecordSize;
    FrameColor = 0xDC0000;
    CDvDMapPos = -1;
    CDvDMapType = 0;
    CDvIOD = nullptr;
    IODeviceId = 0;
    IODeviceType = 0;
    InUse = 0;
}

CDvTermAct::CDvTermAct() = default;

CDvTermAct::CDvTermAct(const char* name, CDvTermAct* next, CDvAct* action, const char* assembly,
                       const char* terminal)
    : CDvBaseList(next)
{
    // SetHeader runs before Bind so that Bind sees a cleared CDvIOD and the default frame.
    SetHeader();
    CopyText(Name, name);
    CDvOwn = action;
    Bind(assembly, terminal);
}

CDvTermAct::CDvTermAct(short x, short y, short w, short h, const char* name, CDvTermAct* next,
                       CDvAct* action)
    : CDvBaseList(next)
{
    SetHeader();
    x1 = x;
    y1 = y;
    width = w;
    height = h;
    CopyText(Name, name);
    CDvOwn = action;
}

CDvTermAct::CDvTermAct(CDvTermAct* source, CDvTermAct* next, CDvAct* action) : CDvBaseList(next)
{
    SetHeader();
    CDvOwn = action;
    // A null source gives a fresh term-act with only its owner set; pointers and ids are never
    // copied from the source.
    if (!source) return;
    x1 = source->x1;
    y1 = source->y1;
    width = source->width;
    height = source->height;
    std::memcpy(Name, source->Name, sizeof Name);
    TerminateText(Name);
    FrameColor = source->FrameColor;
}

CDvTermAct::CDvTermAct(HANDLE file)
{
    // Saved pointers are addresses from the old session, so each one is cleared after the raw
    // record is read.
    NReLoad(file, RecordSize, TypeCode, "CDvTermAct");
    ClearLoaded(CDvNext);
    ClearLoaded(CDvPrior);
    ClearLoaded(CDvOwn);
    ClearLoaded(CDvIOD);
    ClearLoaded(CDvTrm);
    TerminateText(Name);
    CopyText(ObDesc, "CDvDTermAct");
}

CDvTermAct::~CDvTermAct()
{
    // The terminal's back link is cleared only if it still points here, so a terminal that has
    // been re-bound keeps its term-act.
    if (CDvTrm && CDvTrm->CDvTAct == this) CDvTrm->CDvTAct = nullptr;
    if (CDvIOD) {
        CDvIODevice* io = CDvIOD;
        CDvIOD = nullptr;
        io->CDvTAct = nullptr;   // so its destructor does not walk the model
        {
            // The I/O object leaves the shared canvas list under the engine lock before it is
            // deleted, so nothing drawing from that list reaches a freed object.
            EngineGuard lock;
            ::array.erase(std::remove(::array.begin(), ::array.end(), static_cast<APPOBJ*>(io)),
                          ::array.end());
        }
        delete io;
    }
    CDvBaseList* next = CDvNext;
    CDvNext = nullptr;
    // Each following term-act is cut loose before deletion, so its destructor does not delete the
    // rest again; the chain is freed in a loop rather than by nested destructor calls.
    while (next) {
        CDvBaseList* after = next->CDvNext;
        next->CDvNext = nullptr;
        delete next;
        next = after;
    }
}

CDvDevice* CDvTermAct::Device() const
{
    // Walks action, then firmware, then the firmware's owner; any missing link gives null.
    if (!CDvOwn || !CDvOwn->CDvOwn) return nullptr;
    return CDvOwn->CDvOwn->CDvOwn;
}

void CDvTermAct::Bind(const char* assembly, const char* terminal)
{
    CDvDevice* device = Device();
    if (!device) FatalBox("Improper order on TermAct", "Error", ImproperOrderExitCode);
    // Names are compared over the whole field and a null name counts as empty. The first assembly
    // of that name that holds the terminal wins, and if none matches, CDvTrm keeps its value.
    for (CDvTermAsm* a = device->TAList; a; a = a->NextAsm()) {
        if (strncmp(a->Name, assembly ? assembly : "", sizeof a->Name) != 0) continue;
        CDvTermination* t = a->FindTerm(terminal);
        if (!t) continue;
        CDvTrm = t;
        t->CDvTAct = this;
        return;
    }
}

void CDvTermAct::PAttachTerm(const char* assembly, const char* terminal) { Bind(assembly, terminal); }

void CDvTermAct::ConnectIOD(CDvIODevice* io, CDvDevice* device)
{
    CDvIOD = io;
    if (io) {
        // The I/O object takes the data-map place and length from the term-act, so these must be
        // set before wiring.
        io->CDvDMapPos = CDvDMapPos;
        io->CDvDMapType = CDvDMapType;
        io->DataLength = uint16_t(DataLength);
        io->CDvTOwner = device;
        io->CDvTAct = this;
    }
    // Through SetState a Normal or Active terminal turns in use; one already in use stays so.
    if (CDvTrm) CDvTrm->SetState(CDvTermination::InUseState);
    if (device && device->MC && io)
        device->MC->FirstSeg = new MimicSeg(device->MC, device->MC->FirstSeg, device->X, device->Y, io->X, io->Y);
    SetInUse(io, device);
}

void CDvTermAct::SetInUse(CDvIODevice*, CDvDevice*)
{
    // These flags mark the term-act, its action, its terminal and the terminal's assembly for
    // saving; NSaveToFile skips records whose flag is 0.
    InUse = 1;
    if (CDvOwn) CDvOwn->InUse = 1;
    if (CDvTrm) {
        CDvTrm->InUse = 1;
        if (CDvTrm->CDvOwn) CDvTrm->CDvOwn->InUse = 1;
    }
}

void CDvTermAct::SetId(uint16_t) {}

void CDvTermAct::GetMember(CDvTermAct*)
{
    // An I/O type of 0 means no object was linked when saved.
    if (IODeviceType == 0) return;
    int i = NGetMemberViaId(IODeviceId, IODeviceType);
    if (i < 0) return;
    // The cast rejects an entry of another class at that index, leaving the term-act unconnected.
    CDvIODevice* io = dynamic_cast<CDvIODevice*>(::array[size_t(i)]);
    if (!io) return;
    CDvIOD = io;
    io->CDvTAct = this;
    io->CDvTOwner = Device();
    io->CheckDataMapPlace();
}

void CDvTermAct::DisplayTags(HWND window, HBITMAP* bitmaps, int count)
{
    // Draws the bound terminal and every terminal after it in its assembly's chain.
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) {
        // A negative count turns off the bounds check on the terminal's kind; with count 3, kind 3
        // gets no bitmap.
        HBITMAP b = bitmaps && (count < 0 || t->IOType < count) ? bitmaps[t->IOType] : nullptr;
        t->Draw(window, b);
    }
}

bool CDvTermAct::CheckTrmList(HWND, int x, int y, CDvTermination*& terminal)
{
    // Reports the first terminal, from the bound one on, that holds the point; on a miss, terminal
    // is left as passed.
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) {
        if (!t->Holds(x, y)) continue;
        terminal = t;
        return true;
    }
    return false;
}

void CDvTermAct::NSetOwner(unsigned id, unsigned type, unsigned kind)
{
    // Only kind 2, the link a terminal makes in its BuildLink, is kept here; other kinds are
    // ignored.
    if (kind != 2) return;
    TermOwnerId = id;
    TermOwnerType = type;
}

void CDvTermAct::NSetOwner(unsigned id, unsigned type) { Persist::NSetOwner(id, type); }

int CDvTermAct::Copy(CDvTermAct* loaded, CDvAct*)
{
    if (!loaded) return 0;
    Persist::Copy(loaded);
    // Only ids, geometry, name, colour and the in-use flag come from the record; links are rebuilt
    // later by GetMember.
    IODeviceType = loaded->IODeviceType;
    IODeviceId = loaded->IODeviceId;
    x1 = loaded->x1;
    y1 = loaded->y1;
    width = loaded->width;
    height = loaded->height;
    std::memcpy(Name, loaded->Name, sizeof Name);
    TerminateText(Name);
    FrameColor = loaded->FrameColor;
    InUse = loaded->InUse;
    return 1;
}

void CDvTermAct::BuildId()
{
    NSetId();
    // Clearing InUse here means SetInUse must run again after ids are built, or the term-act is
    // not saved.
    InUse = 0;
}

void CDvTermAct::BuildLink()
{
    if (!CDvIOD) return;
    // Stores the I/O object's type and id so GetMember can find it after a load, then registers
    // this term-act (kind 1) and the device (kind 2) as its owners.
    IODeviceType = unsigned(CDvIOD->ObC);
    IODeviceId = CDvIOD->ObId;
    CDvIOD->NSetOwner(ObId, unsigned(ObC), 1);
    if (CDvDevice* device = Device()) CDvIOD->NSetOwner(device->ObId, unsigned(device->ObC), 2);
}

void CDvTermAct::NSaveToFile(HANDLE file, int mode)
{
    for (CDvTermAct* t = this; t; t = t->NextTermAct()) {
        if (!t->InUse) continue;
        t->Persist::NSaveToFile(file, mode);
        // Always the plain term-act record, whatever the revision.
        static const uint32_t reserved = 0;
        // Four zero bytes plus RecordSize - 4 bytes from ObSize on give 160 bytes, so a
        // CDvTermActR1's ItemId is never written.
        FWrite(file, &reserved, 4);
        FWrite(file, &t->ObSize, RecordSize - 4);
    }
}

void CDvTermAct::Export()
{
    for (CDvTermAct* t = this; t; t = t->NextTermAct()) {
        t->Persist::Export();
        t->ExportLinks();
        // std::hex stays set on ExpFile, so every number after it is written in hexadecimal; Type
        // and NbNodes are written as characters.
        ExpFile << std::hex << "CDvOwn:" << static_cast<const void*>(t->CDvOwn) << "\n"
                << "Name:" << t->Name << "\n"
                << "CDvTrm:" << static_cast<const void*>(t->CDvTrm) << "\n"
                << "width:" << t->width << "\n"
                << "height:" << t->height << "\n"
                << "x1:" << t->x1 << "\n"
                << "y1:" << t->y1 << "\n"
                << "IODeviceId:" << t->IODeviceId << "\n"
                << "IODeviceType:" << t->IODeviceType << "\n"
                << "Type:" << char(t->Type) << "\n"
                << "TermOwnerId:" << t->TermOwnerId << "\n"
                << "TermOwnerType:" << t->TermOwnerType << "\n"
                << "CDvIOD:" << static_cast<const void*>(t->CDvIOD) << "\n"
                << "FrameColor:" << t->FrameColor << "\n"
                << "CDvDMapPos:" << t->CDvDMapPos << "\n"
                << "CDvDMapType:" << t->CDvDMapType << "\n"
                << "NbNodes:" << char(t->NbNodes) << "\n"
                << "***end***\n";
    }
}

void CDvTermActR1::NSaveToFile(HANDLE file, int mode) { CDvTermAct::NSaveToFile(file, mode); }
// Unlike the base SetId, which ignores the id, this keeps it in ItemId.
void CDvTermActR1::SetId(uint16_t id) { ItemId = id; }
uint16_t CDvTermActR1::GetId() { return ItemId; }

// ---------------------------------------------------------------------------
// Revision-1 actions

void CDvActR1::SetHeaderR1()
{
    // Runs after the base constructor, so the revision-1 type code and size replace those the base
    // set.
    ObC = TypeCode;
    ObSize = RecordSize;
    std::memset(InUseName, 0, sizeof InUseName);
}

CDvActR1::CDvActR1() { SetHeaderR1(); }

CDvActR1::CDvActR1(const char* name, CDvAct* next, CDvFirmware* firmware) : CDvAct(name, next, firmware)
{
    SetHeaderR1();
}

CDvActR1::CDvActR1(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
                   uint16_t outbound, char state)
    : CDvAct(name, next, firmware, inbound, outbound, state)
{
    SetHeaderR1();
}

CDvActR1::CDvActR1(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
                   uint16_t outbound, char state, char type)
    : CDvAct(name, next, firmware, inbound, outbound, state, type)
{
    SetHeaderR1();
}

CDvActR1::CDvActR1(CDvActR1* source) : CDvAct(static_cast<CDvAct*>(source))
{
    SetHeaderR1();
    // SetHeaderR1 has just cleared InUseName, so it is copied only when a source exists.
    if (source) CopyText(InUseName, source->InUseName);
}

CDvActR1::CDvActR1(HANDLE file) : CDvAct()
{
    NReLoad(file, RecordSize, TypeCode, "CDvActR1");
    ClearLoaded(CDvNext);
    ClearLoaded(CDvPrior);
    ClearLoaded(CDvOwn);
    ClearLoaded(CDvTAct);
    TerminateText(ActName);
    TerminateText(InUseName);
    CopyText(ObDesc, "CDvActR1");
}

// An empty in-use name falls back to the action's own name.
char* CDvActR1::GetActName() { return InUseName[0] ? InUseName : ActName; }
void CDvActR1::SetActType(char type) { ActType = uint8_t(type); }

int CDvActR1::FindMeViaOwner(CDvFirmware* firmware, CDvActR1* action)
{
    return CDvAct::FindMeViaOwner(firmware, action);
}

int CDvActR1::Copy(CDvActR1* loaded, CDvFirmware* firmware)
{
    if (!loaded) return 0;
    CDvAct::Copy(loaded, firmware);
    std::memcpy(InUseName, loaded->InUseName, sizeof InUseName);
    TerminateText(InUseName);
    return 1;
}

void CDvActR1::ConnectAll(CDvFirmware* firmware)
{
    for (CDvAct* act = this; act; act = act->NextAct()) {
        // Actions in the chain that are not revision-1 are skipped, as are those with no matching
        // loaded record.
        CDvActR1* r1 = dynamic_cast<CDvActR1*>(act);
        if (!r1) continue;
        int i = FindMeViaOwner(firmware, r1);
        if (i < 0) continue;
        CDvActR1* loaded = dynamic_cast<CDvActR1*>(PersArray[size_t(i)]);
        if (!loaded) continue;
        r1->Copy(loaded, firmware);
        r1->GetMember();
        // The loaded record is taken off the pending list and deleted once its values are copied.
        TakeRecord(loaded);
    }
}

void CDvActR1::NSaveToFile(HANDLE file, int mode) { CDvAct::NSaveToFile(file, mode); }
void CDvActR1::BuildId() { CDvAct::BuildId(); }
void CDvActR1::BuildLink() { CDvAct::BuildLink(); }

void CDvActR1::Export()
{
    // The in-use name comes before the base fields in the export.
    ExpFile << "CDvActR1 \n" << "InUseName:" << InUseName << "\n";
    CDvAct::Export();
}
