// Chained device-model members and actions: the part of an action that its
// requests and the request engine rely on (names, message ids, firmware,
// in-use mark, the saved requests). Term-acts hang off `CDvTAct`.
#pragma once

#include "persist.h"

class CDvFirmware;
class CDvTermAct;
class CDvData;

// Base of the chained parts of a device model.
class OSTREL_API CDvBaseList : public Persist {
public:
    CDvBaseList* CDvNext = nullptr;
    CDvBaseList* CDvPrior = nullptr;   // always null
    uint8_t InUse = 0;
    RecordPad<3> pad65;

    CDvBaseList() = default;
    explicit CDvBaseList(CDvBaseList* next) : CDvNext(next) {}

    // Elements from this one to the end of the chain, this one included.
    int GetSetSize(CDvBaseList* ignored = nullptr);

    using Persist::Export;
    void Export() override;
    void Import() override;
    ~CDvBaseList() override = default;

protected:
    void ExportLinks();
};

RECORD_SIZE(CDvBaseList, 68);
RECORD_FIELD(CDvBaseList, CDvNext, 56);
RECORD_FIELD(CDvBaseList, CDvPrior, 60);
RECORD_FIELD(CDvBaseList, InUse, 64);

// One thing a device's firmware can do on the wire (a poll or a command).
class OSTREL_API CDvAct : public CDvBaseList {
public:
    uint8_t State = 0;
    uint8_t ActType = 1;
    char ActName[30] = {};
    uint16_t IBMsgId = 0;     // low byte goes to the group's ProcMsg
    uint16_t OBMsgId = 0;     // low byte goes to the group's ChkMsg
    CDvFirmware* CDvOwn = nullptr;
    CDvTermAct* CDvTAct = nullptr;
    int16_t Reserved112 = 0;
    int16_t Reserved114 = 0;

    enum { RecordSize = 116, Type = 4, NameOffset = 70 };

    CDvAct();
    CDvAct(const char* name, CDvAct* next, CDvFirmware* firmware);
    CDvAct(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
           uint16_t outbound, char state);
    CDvAct(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
           uint16_t outbound, char state, char type);
    explicit CDvAct(HANDLE file);
    // A new action over the source's chain links, term-act chain and name:
    // the two share the term-acts, so only one of them may keep the chain.
    explicit CDvAct(CDvAct* source);
    CDvAct(const CDvAct&) = default;
    CDvAct& operator=(const CDvAct&) = default;

    // Slot order after the chained-member slots: keep it.
    virtual char* GetActName();
    virtual void GetMember();
    virtual void ConnectAll(CDvFirmware* firmware);
    virtual int Copy(CDvAct* loaded, CDvFirmware* firmware);
    virtual void SetActType(char type);
    virtual int FindMeViaOwner(CDvFirmware* firmware, CDvAct* action);
    // Hook for a plug-in whose requests need their parameters rebuilt after a load.
    virtual void RefreshRQParm(uint16_t* parm1, CDvData** parm2);
    virtual void ChkMsg(HWND window, char* text);

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Copy;
    using CDvBaseList::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;
    // Removes (and destroys) the action's requests from the request list.
    ~CDvAct() override;

    // Index in PersArray of the first pending term-act record with these owner
    // ids and type whose name equals `name`; -1 when there is none.
    static int FindTermActViaOwner(int ownerId, int ownerType, int type, const char* name);

    CDvAct* NextAct() const { return static_cast<CDvAct*>(CDvNext); }

private:
    void SetHeader();
    void ClaimRequests();
};

RECORD_SIZE(CDvAct, 116);
RECORD_FIELD(CDvAct, State, 68);
RECORD_FIELD(CDvAct, ActType, 69);
RECORD_FIELD(CDvAct, ActName, 70);
RECORD_FIELD(CDvAct, IBMsgId, 100);
RECORD_FIELD(CDvAct, OBMsgId, 102);
RECORD_FIELD(CDvAct, CDvOwn, 104);
RECORD_FIELD(CDvAct, CDvTAct, 108);
RECORD_FIELD(CDvAct, Reserved112, 112);
RECORD_FIELD(CDvAct, Reserved114, 114);
