/*
 * Implements requests and the holders of the two global request lists. A WIOMsg carries inbound
 * and outbound ids, a parameter and a status; on load its run-time pointers go through
 * ClearLoaded. DRq takes the engine lock for every change to DRarray and keeps DRQPos and
 * DRQReplyPos on the entries they name when an entry is erased. DeleteRequest only unlists a
 * request, while DReqDelete and ReleaseRequests also destroy the requests they remove.
 */
#include "wiomsg.h"

#include "cdvact.h"
#include "globals.h"
#include "rqthread.h"

// The single requester behind DRarray and its positions.
DRequester DRq;
MLDispatch MDp;

WIOMsg::WIOMsg(HWND window, CDvFwGrp* group, int inbound, int outbound, CDvAct* action,
               uint16_t parm1, CDvData* parm2)
    : ObjhWnd(window), CDvA(action), W(group), IBMsgId(inbound), OBMsgId(outbound),
      Parm1(parm1), Parm2(parm2)
{
    CopyText(ObDesc, "WIOMsg");
    ObC = Type;
    ObSize = RecordSize;
}

WIOMsg::WIOMsg(HANDLE file)
{
    // The window, action, group and Parm2 values read from the record are run-time pointers, so
    // each one is passed to ClearLoaded.
    NReLoad(file, RecordSize, Type, "WIOMsg");
    ClearLoaded(ObjhWnd);
    ClearLoaded(CDvA);
    ClearLoaded(W);
    ClearLoaded(Parm2);
    CopyText(ObDesc, "WIOMsg");
    if (DevDumpDetail) DevTrace() << " WIOMsg loading this " << std::hex << static_cast<const void*>(this) << "size "
            << ObSize << "\n";
}

// Description, type and size are always reset. With a null loaded message nothing else changes.
// Parm2 is nulled before the action, if one is set, refreshes Parm1 and Parm2 through their
// addresses.
void WIOMsg::Copy(WIOMsg* loaded)
{
    SetDesc("WIOMsg");
    SetType(Type);
    SetSize(RecordSize);
    if (!loaded) return;
    IBMsgId = loaded->IBMsgId;
    OBMsgId = loaded->OBMsgId;
    Parm1 = loaded->Parm1;
    Status = loaded->Status;
    Parm2 = nullptr;
    if (CDvA) CDvA->RefreshRQParm(&Parm1, &Parm2);
}

void WIOMsg::SetParm1(uint16_t value) { Parm1 = value; }
void WIOMsg::SetParm2(CDvData* value) { Parm2 = value; }
void WIOMsg::SetStatus(bool active) { Status = active ? 1 : 0; }
uint8_t WIOMsg::GetStatus() { return Status; }

void WIOMsg::BuildId() { NSetId(); }

void WIOMsg::BuildLink()
{
    // Marks the owning action in use; a message without an action changes nothing.
    if (CDvA) CDvA->InUse = 1;
}

void WIOMsg::NSaveToFile(HANDLE file, int mode)
{
    Persist::NSaveToFile(file, mode);
    WriteImage(file);
}

void WIOMsg::Export()
{
    Persist::Export();
    ExpFile << std::hex << "CDvA:" << static_cast<const void*>(CDvA) << "\n"
            << "W:" << static_cast<const void*>(W) << "\n"
            << "IBMsgId:" << IBMsgId << "\n"
            << "OBMsgId:" << OBMsgId << "\n"
            << "ObjhWnd:" << static_cast<const void*>(ObjhWnd) << "\n"
            << "Parm1:" << Parm1 << "\n"
            << "Parm2:" << static_cast<const void*>(Parm2) << "\n"
            << "***end***\n";
}

DRequester::DRequester() = default;
DRequester::~DRequester() = default;
void DRequester::PRequest() {}

void DRequester::AddRequest(WIOMsg* request)
{
    EngineGuard lock;
    DRarray.push_back(request);
}

WIOMsg* DRequester::GetRequest(int index)
{
    EngineGuard lock;
    // Negative and too-large indexes both give null.
    if (index < 0 || size_t(index) >= DRarray.size()) return nullptr;
    return DRarray[index];
}

void DRequester::DeleteRequest(int index)
{
    EngineGuard lock;
    if (index < 0 || size_t(index) >= DRarray.size()) return;
    DRarray.erase(DRarray.begin() + index);
    // Example: with 5 entries, DRQPos 3 and DRQReplyPos 4, erasing entry 1 gives 2 and 3.
    // DRQReplyPos -1 is never changed, because index is never below 0.
    if (index < DRQPos) --DRQPos;
    if (index == DRQReplyPos) DRQReplyPos = -1;
    else if (index < DRQReplyPos) --DRQReplyPos;
    // Wraps the cursor. Erasing entry 4 of 5 while DRQPos is 4 leaves 4 entries, so DRQPos goes
    // back to 0.
    if (DRQPos >= int(DRarray.size())) DRQPos = 0;
}

void MLDispatch::Dispatch() {}
void MLDispatch::AddMessage(WIOMsg* request) { MDarray.push_back(request); }
void MLDispatch::DeleteMessage() {}

void DReqDelete(CDvAct* action)
{
    if (!action) return;
    EngineGuard lock;
    // After an erase, i is not advanced because the next entry has moved into position i. Each
    // request is destroyed only after it has left the list.
    for (int i = 0; i < int(DRarray.size());) {
        WIOMsg* r = DRarray[i];
        if (r && r->CDvA == action) {
            DRq.DeleteRequest(i);
            delete r;
        } else {
            ++i;
        }
    }
}

void ReleaseRequests()
{
    EngineGuard lock;
    for (WIOMsg* r : MDarray) delete r;
    MDarray.clear();
    for (WIOMsg* r : DRarray) delete r;
    DRarray.clear();
    // Both positions return to 0, not to -1.
    DRq.DRQPos = 0;
    DRq.DRQReplyPos = 0;
}
