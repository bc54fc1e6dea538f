// Persist: the record base of every object a profile stores. A record is the
// object's own memory image: the 56-byte header below, then the class fields.
#pragma once

#include <windows.h>
#include <cstdint>
#include <iosfwd>

#include "ostrel_api.h"
#include "record.h"

class OSTREL_API Persist {
public:
    // Bytes 0-3 are the vtable pointer: the record's reserved word.
    int32_t ObSize = 0;       // whole record, header included
    int16_t Revision = 1;
    RecordPad<2> pad10;
    int32_t ObC = 0;          // type id; top byte is the object class
    char ObDesc[20] = {};     // at most 19 characters
    uint32_t ObId = 0;
    uint32_t OwnerType = 0;
    uint32_t OwnerId = 0;
    uint32_t PriorType = 0;
    uint32_t PriorId = 0;

    enum { HeaderSize = 56, DescLength = 19 };

    Persist() = default;
    Persist(const Persist& other);
    Persist& operator=(const Persist& other);

    // Slot order is shared by every persistent class: keep it.
    virtual HANDLE OpenProfile(const char* path, const char* mode);
    virtual long LoadFromFile(HANDLE file);
    virtual void NReLoad(HANDLE file, int size, int type, const char* name);
    // `capacity` is the size of the receiving object: a stored size larger
    // than it (or smaller than a header) is refused as a size mismatch.
    virtual void NReLoadDyn(HANDLE file, int capacity, int type, const char* name);
    virtual void ReLoad(HANDLE file);
    virtual char* GetDesc();
    virtual void SetDesc(const char* text);
    virtual int NGetMemberViaId(unsigned id, unsigned type);
    virtual void SetSize(int size);
    virtual int TypeOf();
    virtual void SetType(int type);
    virtual void SetOwner(unsigned id, unsigned type);
    virtual void SetMemberId(Persist* member);
    virtual void SaveHeirs(HANDLE file, int mode);
    virtual void NSaveToFile(HANDLE file, int mode);
    virtual void NSetOwner(unsigned a, unsigned b, unsigned c);
    virtual void NSetOwner(unsigned id, unsigned type);
    virtual void NSetMemberId(Persist* member);
    virtual void NSetId();
    virtual bool NGetMemberId(unsigned& type, unsigned& id);
    virtual int NGetIdViaOwner(unsigned ownerId, unsigned ownerType, unsigned type);
    virtual void BuildId(int mode);
    virtual void BuildId();
    virtual void BuildLink(unsigned id, unsigned type);
    virtual void BuildLink(int mode);
    virtual void BuildLink();
    virtual void Dump();
    virtual void Export();
    virtual void Export(const char* name);
    virtual void Import();
    // Pending records are released through the base: every record class is
    // destroyed completely, whichever module made it.
    virtual ~Persist() = default;

    void Copy(const Persist* other);
    static int GetIdViaOwner(unsigned ownerId, unsigned ownerType, unsigned type);
    void CheckType(long offset, int type, const char* name);
    void CheckSize(long offset, int size, const char* name);
    void DumpErr();

    // Writes the whole image (ObSize bytes) with a zero reserved word.
    // Returns 1 when every byte was written.
    int WriteImage(HANDLE file);

protected:
    void ExportKeys(std::ostream& out);
    void AfterRead();  // terminates ObDesc
    [[noreturn]] void SizeMismatch(long offset, int expected, const char* name);
};

RECORD_SIZE(Persist, 56);
RECORD_FIELD(Persist, ObSize, 4);
RECORD_FIELD(Persist, Revision, 8);
RECORD_FIELD(Persist, ObC, 12);
RECORD_FIELD(Persist, ObDesc, 16);
RECORD_FIELD(Persist, ObId, 36);
RECORD_FIELD(Persist, OwnerType, 40);
RECORD_FIELD(Persist, OwnerId, 44);
RECORD_FIELD(Persist, PriorType, 48);
RECORD_FIELD(Persist, PriorId, 52);

// Type ids of the whole system (top byte: 0 tool/member/engine, 1 comm, 2 canvas).
namespace TypeId {
enum : int32_t {
    APOText = 1, CDvAct = 4, CDvTermAsm = 7, CDvTermination = 8, QVXComm = 12,
    CDvIODevice = 14, DriverStruct = 16, CHDataFloat = 17, CHDataShort = 18,
    CHDataInt = 19, MimicIOConn = 21, MimicDataConn = 22, MimicSeg = 23,
    CDvFirmware = 24, MimicNConn = 28, MimicXConn = 29, CDvTermAct = 30,
    CDvDMap = 31, APOCText = 31, APCalloutFrame = 32, WBTN0005 = 34, WIOMsg = 35,
    ZNEventControl = 37, ZNEventClass = 38, LEDEvTypeList = 39, TorvelDv = 40,
    APPref = 64, DataSheetControl = 80, DSField = 81, DataSheetRPT = 82,
    BelvaneDv = 83, BVLedList = 84, CDvActR1 = 101,
    SerialCommPlacement = 0x1000001,
    WLED1 = 0x2000001, WLED2 = 0x2000002, WIOBinDisp = 0x2000003,
    WIOBitDevice = 0x2000004, Zenmar4Device = 0x2000009, CDvNetView = 0x200000B,
    CDvNetSeg = 0x2000010, WBTN0001 = 0x200001E, WBTNTCP1 = 0x2000022,
    QVX2RemDv = 0x2000026, WCTCP000Dv = 0x2000027, NMiniBriteR = 0x2000029,
    WLed0003 = 0x2000032, Zenmar3Device = 0x2000033, WSYSLED1 = 0x2000044,
    WSYSBTN1 = 0x2000045, WLed0004 = 0x2000046, WToolBTN1 = 0x2000047,
    WSYSBKRect = 0x2000048, WSysBinDisp = 0x200004F, WBVLed001 = 0x2000050,
    WSYSBTN2 = 0x2000061, WSYSBTN3 = 0x2000062, WToolBTN4 = 0x2000064,
    WBTN0007 = 0x2000065, WSYSLine = 0x2000066,
};
}
