/*
 * Builds, loads, copies, saves and destroys a device's firmware record with its chain of actions
 * and its message group, and finds actions and term-acts by name. A firmware is built in code from
 * a name, copied from another firmware, or reloaded from a file. A reloaded one has its pointer
 * fields cleared, and Copy then merges it into a built one. BuildId numbers the firmware and then
 * each action, and BuildLink gives every action this firmware's id and type as owner. The
 * destructor takes the engine lock, drops a queued callout aimed at the group, and then deletes
 * the group and every action.
 */
#include "firmware.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "cdvact.h"
#include "cdvdevice.h"
#include "cdvterm.h"
#include "cdvtact.h"
#include "errors.h"
#include "fileio.h"
#include "globals.h"
#include "rqthread.h"

CDvFirmware::CDvFirmware(const char* name, CDvDevice* device, int16_t driveClass)
    : FwDriveClass(driveClass), CDvOwn(device)
{
    SetHeader();
    CopyText(FWName, name);
    if (DevDumpDetail) DevTrace() << " Constructing CDvFirmware " << std::hex << static_cast<const void*>(this)
            << " ActList: " << static_cast<const void*>(ActList) << "\n";
}

CDvFirmware::CDvFirmware(const CDvFirmware* other, CDvDevice* device) : CDvOwn(device)
{
    SetHeader();
    if (other) {
        std::memcpy(FWName, other->FWName, sizeof FWName);
        TerminateText(FWName);
        // The new firmware points at the same action chain as `other`. The actions are not
        // duplicated.
        ActList = other->ActList;
    }
    TraceCopy();
}

CDvFirmware::CDvFirmware(HANDLE file)
{
    NReLoad(file, RecordSize, Type, "CDvFirmware");
    TerminateText(FWName);
    // The file holds pointers from the run that saved it, so these run-time fields are cleared.
    ClearLoaded(CDvOwn);
    ClearLoaded(ActList);
    ClearLoaded(CDvFwG);
    CopyText(ObDesc, "CDvFirmware");
    if (DevDumpDetail) DevTrace() << " CDvFirmware loading this " << std::hex << static_cast<const void*>(this) << "size "
            << ObSize << "\n";
}

void CDvFirmware::SetHeader()
{
    ObSize = RecordSize;
    ObC = Type;
    CopyText(ObDesc, "CDvFirmware");
}

void CDvFirmware::TraceCopy()
{
    if (DevDumpDetail) DevTrace() << " Copying CDvFirmware " << std::hex << static_cast<const void*>(this)
            << " ActList: " << static_cast<const void*>(ActList)
            << " CDvOwner: " << static_cast<const void*>(CDvOwn) << "\n";
}

int CDvFirmware::Copy(CDvFirmware* loaded, CDvDevice* device)
{
    // Without a loaded record, only the owner is set. The result is 1 in every case.
    if (loaded) {
        Persist::Copy(loaded);
        std::memcpy(FWName, loaded->FWName, sizeof FWName);
        TerminateText(FWName);
        FwDriveClass = loaded->FwDriveClass;
    }
    CDvOwn = device;
    TraceCopy();
    return 1;
}

CDvFirmware::~CDvFirmware()
{
    if (DevDumpDetail) DevTrace() << " Deleting CDvFirmware " << FWName << "\n Deleting CDvFwG\n";
    // The request thread may be using the group or an action right now.
    EngineGuard lock;
    if (CDvFwG && CalloutRequest.Group == CDvFwG) {
        // A queued callout must not reach a destroyed group.
        CalloutRequest.Group = nullptr;
        CalloutPending = false;
    }
    delete CDvFwG;
    CDvFwG = nullptr;
    // ActList is emptied before the walk. Each next link is read before its action is deleted.
    CDvAct* act = ActList;
    ActList = nullptr;
    while (act) {
        CDvAct* next = act->NextAct();
        delete act;
        act = next;
    }
}

void CDvFirmware::GetMember()
{
    // An empty chain connects nothing.
    if (ActList) ActList->ConnectAll(this);
}

void CDvFirmware::NSaveToFile(HANDLE file, int mode)
{
    Persist::NSaveToFile(file, mode);
    WriteImage(file);
    // The action chain is written after this record with mode 0, whatever mode was passed in.
    if (ActList) ActList->NSaveToFile(file, 0);
}

void CDvFirmware::BuildId()
{
    NSetId();
    for (CDvAct* act = ActList; act; act = act->NextAct()) act->BuildId();
}

void CDvFirmware::BuildLink()
{
    for (CDvAct* act = ActList; act; act = act->NextAct()) {
        // Each action gets the owner before it links its own members.
        act->NSetOwner(ObId, unsigned(ObC));
        act->BuildLink();
    }
}

void CDvFirmware::Export()
{
    Persist::Export();
    ExpFile << std::hex << "CDvOwn:" << static_cast<const void*>(CDvOwn) << "\n"
            << "CDvFwG:" << static_cast<const void*>(CDvFwG) << "\n"
            << "FWName:" << FWName << "\n"
            << "ActList:" << static_cast<const void*>(ActList) << "\n"
            << "FwDriveClass:" << FwDriveClass << "\n"
            << "***end***\n";
    if (ActList) ActList->Export();
}

int CDvFirmware::FindActViaOwner(unsigned ownerId, unsigned ownerType, unsigned type,
                                 const char* name)
{
    // Matches on the action name field of the saved action records, at CDvAct's name offset and at
    // most that field's size.
    return FindNamedRecord(ownerId, ownerType, type, CDvAct::NameOffset, int(sizeof(CDvAct::ActName)), name);
}

CDvTermAct* CDvFirmware::FindTermActViaName(const char* action, const char* assembly, const char* terminal)
{
    if (!CDvOwn) FatalBox("Improper order on TermAct", "Error", ImproperOrderExitCode);
    CDvAct* act = ActList;
    while (act && strncmp(act->ActName, action ? action : "", sizeof act->ActName) != 0) act = act->NextAct();
    if (!act || !act->CDvTAct) return nullptr;
    CDvTermAct* first = act->CDvTAct;
    // A chain that runs back into itself is walked once.
    std::unordered_set<const CDvTermAsm*> seen;
    // A set of visited assemblies stops the walk at the first repeat. A chain A→B→A checks A and B
    // once each.
    for (CDvTermAsm* a = CDvOwn->TAList; a && seen.insert(a).second; a = a->NextAsm()) {
        if (strncmp(a->Name, assembly ? assembly : "", sizeof a->Name) != 0) continue;
        std::unordered_set<const CDvTermination*> seenTerms;
        for (CDvTermination* t = a->CDvTrm; t && seenTerms.insert(t).second; t = t->NextTerm())
            if (t->CDvTAct == first && strncmp(t->Name, terminal ? terminal : "", sizeof t->Name) == 0) return first;
    }
    return nullptr;
}

CDvFwGrp::CDvFwGrp() = default;

// The base group has no members to link, and its message hooks do nothing.
void CDvFwGrp::BuildId() { NSetId(); }
void CDvFwGrp::BuildLink() {}
void CDvFwGrp::ChkMessage(uint8_t*, int, int, int, uint8_t) {}
void CDvFwGrp::ChkMsg(HWND, uint8_t, int32_t, uint16_t, CDvData*) {}
void CDvFwGrp::DispData(HWND, RECT*, int, int, float, float, int) {}
void CDvFwGrp::GetData(APPTool*, int16_t, int16_t, uint32_t) {}
void CDvFwGrp::GetData(APPTool*, int16_t, uint32_t) {}
