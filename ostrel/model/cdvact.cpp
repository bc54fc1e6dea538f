/*
 * Implements the device-model chain base and the actions built on it. An action carries a name,
 * message ids and an owning firmware. On load, ConnectAll walks the live action chain and matches
 * each action to a pending PersArray record by owner and name, then copies that record in.
 * GetMember then does the same for the term-acts, and ClaimRequests rebuilds the saved requests.
 * Saving, id building and export walk the same chains recursively.
 */
#include "cdvact.h"

#include <cstring>

#include "cdvdevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "fileio.h"
#include "firmware.h"
#include "globals.h"
#include "pending.h"
#include "rqthread.h"
#include "wiomsg.h"

// Counts by following CDvNext from this element, so a lone element gives 1; the argument is
// unused.
int CDvBaseList::GetSetSize(CDvBaseList*)
{
    int n = 0;
    for (CDvBaseList* p = this; p; p = p->CDvNext) ++n;
    return n;
}

void CDvBaseList::ExportLinks()
{
    // Pointers are written in hexadecimal, and the hex flag stays set on ExpFile for whatever is
    // written next.
    ExpFile << "CDvNext:" << std::hex << static_cast<const void*>(CDvNext) << "\n"
            << "CDvPrior:" << static_cast<const void*>(CDvPrior) << "\n";
}

void CDvBaseList::Export() { ExportLinks(); }
void CDvBaseList::Import() {}

CDvAct::CDvAct() { SetHeader(); }

CDvAct::CDvAct(const char* name, CDvAct* next, CDvFirmware* firmware) : CDvBaseList(next)
{
    SetHeader();
    CopyText(ActName, name);
    CDvOwn = firmware;
}

CDvAct::CDvAct(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
               uint16_t outbound, char state)
    : CDvAct(name, next, firmware)
{
    IBMsgId = inbound;
    OBMsgId = outbound;
    State = uint8_t(state);
}

CDvAct::CDvAct(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
               uint16_t outbound, char state, char type)
    : CDvAct(name, next, firmware, inbound, outbound, state)
{
    ActType = uint8_t(type);
}

// With a null source only the header is set.
CDvAct::CDvAct(CDvAct* source)
{
    SetHeader();
    if (!source) return;
    CDvNext = source->CDvNext;
    CDvPrior = source->CDvPrior;
    CDvTAct = source->CDvTAct;
    CopyText(ActName, source->ActName);
}

// The stored pointers are file-time values and are cleared so that nothing follows them before
// ConnectAll relinks. ObDesc then gets the full class name instead of the short one SetHeader
// writes.
CDvAct::CDvAct(HANDLE file)
{
    NReLoad(file, RecordSize, Type, "CDvAct");
    ClearLoaded(CDvNext);
    ClearLoaded(CDvPrior);
    ClearLoaded(CDvOwn);
    ClearLoaded(CDvTAct);
    TerminateText(ActName);
    CopyText(ObDesc, "CDvAct");
}

void CDvAct::SetHeader()
{
    ObSize = RecordSize;
    ObC = Type;
    CopyText(ObDesc, "Act");
}

CDvAct::~CDvAct()
{
    {
        // Under the engine lock, the action's requests are removed and the callout request drops
        // it, so the request engine cannot reach the destroyed action.
        EngineGuard lock;
        DReqDelete(this);
        if (CalloutRequest.Action == this) CalloutRequest.Action = nullptr;
    }
    // The term-acts go with their action (each deletes the ones after it).
    CDvTermAct* head = CDvTAct;
    CDvTAct = nullptr;
    delete head;
}

char* CDvAct::GetActName() { return ActName; }
void CDvAct::SetActType(char type) { ActType = uint8_t(type); }
void CDvAct::RefreshRQParm(uint16_t*, CDvData**) {}
void CDvAct::ChkMsg(HWND, char*) {}

int CDvAct::FindMeViaOwner(CDvFirmware* firmware, CDvAct* action)
{
    // A null firmware or action gives -1, which is the same as no match.
    if (!firmware || !action) return -1;
    // Searches the pending records owned by the firmware's id and type that have the action's
    // type. It compares the 30-byte name stored at offset 70.
    return FindNamedRecord(firmware->ObId, unsigned(firmware->ObC), unsigned(action->ObC), NameOffset,
                           int(sizeof ActName), action->ActName);
}

int CDvAct::Copy(CDvAct* loaded, CDvFirmware* firmware)
{
    // Chain links, CDvTAct and State are left as they are, so the live action keeps its own chain.
    // CDvOwn comes from the argument, not from the loaded pointer.
    Persist::Copy(loaded);
    std::memcpy(ActName, loaded->ActName, sizeof ActName);
    TerminateText(ActName);
    ActType = loaded->ActType;
    IBMsgId = loaded->IBMsgId;
    OBMsgId = loaded->OBMsgId;
    InUse = loaded->InUse;
    Reserved112 = loaded->Reserved112;
    Reserved114 = loaded->Reserved114;
    CDvOwn = firmware;
    return 1;
}

void CDvAct::ConnectAll(CDvFirmware* firmware)
{
    // Walks along NextAct from this action; an action with no saved record keeps its built
    // defaults.
    for (CDvAct* act = this; act; act = act->NextAct()) {
        int i = FindMeViaOwner(firmware, act);
        if (i < 0) continue;
        CDvAct* loaded = static_cast<CDvAct*>(PersArray[i]);
        act->Copy(loaded, firmware);
        act->GetMember();
        // The loaded record goes to TakeRecord only after the action, its term-acts and its
        // requests have taken what they need.
        TakeRecord(loaded);
    }
}

int CDvAct::FindTermActViaOwner(int ownerId, int ownerType, int type, const char* name)
{
    return FindNamedRecord(unsigned(ownerId), unsigned(ownerType), unsigned(type), CDvTermAct::NameOffset,
                           int(sizeof(CDvTermAct::Name)), name);
}

void CDvAct::GetMember()
{
    for (CDvTermAct* t = CDvTAct; t; t = t->NextTermAct()) {
        // Term-act records are owned by this action's id and type, and are looked up by name.
        int i = FindTermActViaOwner(int(ObId), ObC, CDvTermAct::TypeCode, t->Name);
        if (i >= 0) {
            // A record at that index that is not a term-act is skipped.
            if (CDvTermAct* loaded = dynamic_cast<CDvTermAct*>(PersArray[size_t(i)])) {
                t->Copy(loaded, this);
                TakeRecord(loaded);
            }
        }
        // GetMember runs for every term-act, matched or not, and is given the head of the chain.
        t->GetMember(CDvTAct);
    }
    ClaimRequests();
}

// Every saved request of this action comes back, in PersArray order, at the
// end of the request list (the load then restores the saved poll order).
void CDvAct::ClaimRequests()
{
    // The device's window is taken by the device when it re-links its model.
    CDvFwGrp* group = CDvOwn ? CDvOwn->CDvFwG : nullptr;
    HWND window = CDvOwn && CDvOwn->CDvOwn ? CDvOwn->CDvOwn->HWnd : nullptr;
    for (;;) {
        // Each pass detaches one matching record, so the next search finds the next one in
        // PersArray order; the loop ends when none is left.
        int i = GetIdViaOwner(ObId, unsigned(ObC), WIOMsg::Type);
        if (i < 0) break;
        Persist* record = DetachPending(size_t(i));
        WIOMsg* request = new WIOMsg(window, group, IBMsgId, OBMsgId, this, 0, nullptr);
        // A record of any other size is not copied, so the request keeps the defaults just built.
        if (record->ObSize == WIOMsg::RecordSize) request->Copy(static_cast<WIOMsg*>(record));
        DRq.AddRequest(request);
        NoteClaimedRequest(request, size_t(i));
        // The detached record is freed once its data is in the new request.
        delete record;
    }
}

void CDvAct::NSaveToFile(HANDLE file, int mode)
{
    // An action not marked in use is not written, but the rest of the chain still is; the
    // term-acts are written right after their action.
    if (InUse) {
        Persist::NSaveToFile(file, mode);
        WriteImage(file);
        if (CDvTAct) CDvTAct->NSaveToFile(file, 0);
    }
    if (NextAct()) NextAct()->NSaveToFile(file, 0);
}

void CDvAct::BuildId()
{
    NSetId();
    // InUse is cleared on every id build, so NSaveToFile writes only actions that are marked again
    // afterwards.
    InUse = 0;
    for (CDvTermAct* t = CDvTAct; t; t = t->NextTermAct()) t->BuildId();
}

void CDvAct::BuildLink()
{
    // Each term-act gets this action as owner before it builds its own links.
    for (CDvTermAct* t = CDvTAct; t; t = t->NextTermAct()) {
        t->NSetOwner(ObId, unsigned(ObC));
        t->BuildLink();
    }
    EngineGuard lock;
    // Stamps this action's ids on its requests in DRarray; ClaimRequests finds them by these ids
    // on load.
    for (WIOMsg* r : DRarray)
        if (r && r->CDvA == this) r->NSetOwner(ObId, unsigned(ObC));
}

void CDvAct::Export()
{
    Persist::Export();
    ExportLinks();
    ExpFile << "CDvOwn:" << std::hex << static_cast<const void*>(CDvOwn) << "\n"
            << "ActName:" << ActName << "\n"
            << "IBMsgId:" << IBMsgId << "\n"
            << "OBMsgId:" << OBMsgId << "\n"
            << "State:" << char(State) << "\n"
            << "CDvTAct:" << static_cast<const void*>(CDvTAct) << "\n"
            << "***end***\n";
    if (CDvTAct) CDvTAct->Export();
    if (NextAct()) NextAct()->Export();
}
