// A device's firmware (its name, its chain of actions, its message group) and
// the message group `CDvFwGrp`: the seam between the engine and the device
// plug-ins. A plug-in derives its group and implements `ProcMsg` (start the
// exchange for a request and return) and `ChkMsg` (check and decode the reply
// that its channel stored).
#pragma once

#include "persist.h"

class CDvAct;
class CDvTermAct;
class CDvDevice;
class CDvData;
class CDvFwGrp;
class APPTool;

class OSTREL_API CDvFirmware : public Persist {
public:
    char FWName[40] = {};
    int16_t FwDriveClass = 0;
    RecordPad<2> pad98;
    CDvDevice* CDvOwn = nullptr;   // owning device (run-time value)
    CDvAct* ActList = nullptr;     // first action (run-time value)
    CDvFwGrp* CDvFwG = nullptr;    // message group (run-time value, never loaded)

    enum { RecordSize = 112, Type = 24 };

    CDvFirmware(const char* name, CDvDevice* device, int16_t driveClass);
    CDvFirmware(const CDvFirmware* other, CDvDevice* device);
    explicit CDvFirmware(HANDLE file);
    CDvFirmware(const CDvFirmware&) = default;
    CDvFirmware& operator=(const CDvFirmware&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Export;
    using Persist::Copy;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    // Slot order after the record slots: keep it.
    virtual void GetMember();
    // Destroys the message group and the action chain.
    ~CDvFirmware() override;

    // Merges a loaded firmware record into this built one.
    int Copy(CDvFirmware* loaded, CDvDevice* device);
    // Index in PersArray of the first loaded action record with these owner ids,
    // type id and action name; -1 when there is none.
    int FindActViaOwner(unsigned ownerId, unsigned ownerType, unsigned type, const char* name);
    // The first term-act of the action `action`, when the device's assembly
    // `assembly` holds a terminal `terminal` bound to it; null otherwise.
    // Without a device the model is built out of order: the process ends.
    CDvTermAct* FindTermActViaName(const char* action, const char* assembly, const char* terminal);

private:
    void SetHeader();
    void TraceCopy();
};

RECORD_SIZE(CDvFirmware, 112);
RECORD_FIELD(CDvFirmware, FWName, 56);
RECORD_FIELD(CDvFirmware, FwDriveClass, 96);
RECORD_FIELD(CDvFirmware, CDvOwn, 100);
RECORD_FIELD(CDvFirmware, ActList, 104);
RECORD_FIELD(CDvFirmware, CDvFwG, 108);

// A device's message group. Never saved.
class OSTREL_API CDvFwGrp : public Persist {
public:
    uint8_t Flag = 0;
    RecordPad<3> pad57;
    uint32_t MACIDValue = 0;
    int32_t MessageId = 0;
    int32_t MessagePos = 0;
    int32_t MessageLen = 0;
    int32_t Reserved = 0;
    CDvFirmware* Owner = nullptr;

    CDvFwGrp();
    CDvFwGrp(const CDvFwGrp&) = default;
    CDvFwGrp& operator=(const CDvFwGrp&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    void BuildId() override;
    void BuildLink() override;

    // Slot order after the record slots: keep it.
    virtual void ChkMessage(uint8_t* buffer, int a, int b, int c, uint8_t d);
    // UI thread: check and decode the reply for `messageId`; `position` is the
    // request's list position, -1 for a callout reply.
    virtual void ChkMsg(HWND window, uint8_t messageId, int32_t position, uint16_t parm,
                        CDvData* data);
    // Request thread: start the exchange; `replyKind` 0 asks for the poll reply
    // (1026), any other value for the callout reply (1027). Must return without
    // waiting for the reply, and must not wait for the UI thread.
    virtual void ProcMsg(HWND window, uint8_t messageId, uint8_t replyKind, uint16_t parm,
                         CDvData* data) = 0;
    virtual void DispData(HWND window, RECT* rect, int a, int b, float x, float y, int c);
    virtual void GetData(APPTool* tool, int16_t a, int16_t b, uint32_t count);
    virtual void GetData(APPTool* tool, int16_t a, uint32_t count);

    void SetOwn(CDvFirmware* owner) { Owner = owner; }
    void SetMAC_ID(uint32_t id) { MACIDValue = id; }
    uint32_t MACID() const { return MACIDValue; }
    void SetMessageId(int32_t id) { MessageId = id; }
    int32_t MID() const { return MessageId; }
    void SetMessagePos(int32_t pos) { MessagePos = pos; }
    int32_t GetMessagePos() const { return MessagePos; }
    void SetMessageLen(int32_t len) { MessageLen = len; }
};
