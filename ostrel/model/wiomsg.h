// Requests: one `WIOMsg` per request of the request list `DRarray`, held by
// the requester `DRq` (which also keeps the request thread's cursor and the
// position whose reply is awaited), and the unused parallel dispatcher `MDp`.
#pragma once

#include "persist.h"

class CDvAct;
class CDvFwGrp;
class CDvData;

class OSTREL_API WIOMsg : public Persist {
public:
    HWND ObjhWnd = nullptr;      // window of the owner (run-time value)
    CDvAct* CDvA = nullptr;      // owning action (run-time value)
    CDvFwGrp* W = nullptr;       // message group given at construction (run-time value)
    int32_t IBMsgId = 0;
    int32_t Reserved72 = 0;
    int32_t OBMsgId = 0;
    int32_t Reserved80 = 0;
    uint8_t Status = 1;          // 1 active: the request thread sends it
    RecordPad<3> pad85;
    int32_t Reserved88 = 0;
    uint16_t Parm1 = 0;
    RecordPad<2> pad94;
    CDvData* Parm2 = nullptr;    // data object of the device plug-in (run-time value)

    enum { RecordSize = 100, Type = 35 };

    WIOMsg(HWND window, CDvFwGrp* group, int inbound, int outbound, CDvAct* action,
           uint16_t parm1, CDvData* parm2);
    explicit WIOMsg(HANDLE file);
    WIOMsg(const WIOMsg&) = default;
    WIOMsg& operator=(const WIOMsg&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    // Slot order after the record slots: keep it.
    using Persist::Copy;
    virtual void Copy(WIOMsg* loaded);
    virtual void SetParm1(uint16_t value);
    virtual void SetParm2(CDvData* value);
    virtual void SetStatus(bool active);
    virtual uint8_t GetStatus();
};

RECORD_SIZE(WIOMsg, 100);
RECORD_FIELD(WIOMsg, ObjhWnd, 56);
RECORD_FIELD(WIOMsg, CDvA, 60);
RECORD_FIELD(WIOMsg, W, 64);
RECORD_FIELD(WIOMsg, IBMsgId, 68);
RECORD_FIELD(WIOMsg, Reserved72, 72);
RECORD_FIELD(WIOMsg, OBMsgId, 76);
RECORD_FIELD(WIOMsg, Reserved80, 80);
RECORD_FIELD(WIOMsg, Status, 84);
RECORD_FIELD(WIOMsg, Reserved88, 88);
RECORD_FIELD(WIOMsg, Parm1, 92);
RECORD_FIELD(WIOMsg, Parm2, 96);

// Holder of the request list `DRarray` and of the request thread's positions.
// Every operation takes the engine lock: the UI thread may change the list
// while the request thread walks it.
class OSTREL_API DRequester {
public:
    int32_t DRQPos = 0;        // next request to send
    int32_t DRQReplyPos = 0;   // request whose reply is awaited (-1: none)

    DRequester();
    DRequester(const DRequester&) = default;
    DRequester& operator=(const DRequester&) = default;
    virtual ~DRequester();
    virtual void PRequest();

    void AddRequest(WIOMsg* request);
    // The entry at `index`, or null when the index is outside the list.
    WIOMsg* GetRequest(int index);
    // Erases entry `index` (the request is not destroyed). The cursor and the
    // reply position follow the entries they name: nothing is skipped, and a
    // reply for the erased entry is not decoded against its neighbour.
    void DeleteRequest(int index);
};

// A dispatcher list of the same shape over `MDarray`; nothing fills it.
class OSTREL_API MLDispatch {
public:
    MLDispatch() = default;
    MLDispatch(const MLDispatch&) = default;
    MLDispatch& operator=(const MLDispatch&) = default;
    virtual ~MLDispatch() = default;
    virtual void Dispatch();

    void AddMessage(WIOMsg* request);
    void DeleteMessage();
};

OSTREL_API extern DRequester DRq;
OSTREL_API extern MLDispatch MDp;

// Destroys every request of `action` and removes it from the list.
OSTREL_API void DReqDelete(CDvAct* action);
// Releases every request of `MDarray` and `DRarray` and empties both lists.
OSTREL_API void ReleaseRequests();
