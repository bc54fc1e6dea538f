// Term-acts bind an action of a device's firmware to one terminal of the
// device picture and, once the user has wired it, to the I/O object that
// shows that terminal's value; they also carry where that value lies in the
// device's data map. The revision-1 classes: an action with a second name
// shown in place of its own, and a term-act that remembers its data-map item.
#pragma once

#include <windows.h>

#include "cdvact.h"

class CDvDevice;
class CDvIODevice;
class CDvTermination;

class OSTREL_API CDvTermAct : public CDvBaseList {
public:
    char Name[30] = {};                // "Fuji1,7-8A": assembly, comma, terminal
    RecordPad<2> pad98;
    CDvAct* CDvOwn = nullptr;          // owning action
    CDvIODevice* CDvIOD = nullptr;     // connected I/O object, or null
    CDvTermination* CDvTrm = nullptr;  // bound terminal, or null
    uint32_t TermOwnerType = 0;
    uint32_t TermOwnerId = 0;
    uint32_t IODeviceType = 0;
    uint32_t IODeviceId = 0;
    int16_t Reserved128 = 0;
    int16_t DataLength = 0;
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t NbNodes = 0;
    RecordPad<3> pad141;
    uint32_t FrameColor = 0xDC0000;
    uint32_t Reserved148 = 0;
    uint8_t Type = 0;
    RecordPad<1> pad153;
    int16_t CDvDMapPos = -1;
    int16_t CDvDMapType = 0;
    RecordPad<2> pad158;

    enum { RecordSize = 160, TypeCode = 30, NameOffset = 68 };

    CDvTermAct();
    // Binds the term-act to the terminal of that name in the assembly of that
    // name (the first such pair in the device's assembly chain).
    CDvTermAct(const char* name, CDvTermAct* next, CDvAct* action, const char* assembly,
               const char* terminal);
    CDvTermAct(short x1, short y1, short width, short height, const char* name, CDvTermAct* next,
               CDvAct* action);
    CDvTermAct(CDvTermAct* source, CDvTermAct* next, CDvAct* action);
    explicit CDvTermAct(HANDLE file);
    CDvTermAct(const CDvTermAct&) = default;
    CDvTermAct& operator=(const CDvTermAct&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Copy;
    using CDvBaseList::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void NSetOwner(unsigned id, unsigned type, unsigned kind) override;
    void NSetOwner(unsigned id, unsigned type) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;
    // Deletes the connected I/O object (taken off the canvas list first) and
    // the term-acts after this one.
    ~CDvTermAct() override;

    // Slot order after the chained-member slots: keep it.
    virtual void ConnectIOD(CDvIODevice* io, CDvDevice* device);
    virtual void SetId(uint16_t id);

    void SetInUse(CDvIODevice* io, CDvDevice* device);
    void PAttachTerm(const char* assembly, const char* terminal);
    // After a load: finds the connected I/O object again by its saved ids.
    void GetMember(CDvTermAct* head);
    void DisplayTags(HWND window, HBITMAP* bitmaps, int count = -1);
    bool CheckTrmList(HWND window, int x, int y, CDvTermination*& terminal);
    int Copy(CDvTermAct* loaded, CDvAct* action);
    // The device of the owning action's firmware, or null.
    CDvDevice* Device() const;

    CDvTermAct* NextTermAct() const { return static_cast<CDvTermAct*>(CDvNext); }

private:
    void SetHeader();
    void Bind(const char* assembly, const char* terminal);
};

RECORD_SIZE(CDvTermAct, 160);
RECORD_FIELD(CDvTermAct, Name, 68);
RECORD_FIELD(CDvTermAct, CDvOwn, 100);
RECORD_FIELD(CDvTermAct, CDvIOD, 104);
RECORD_FIELD(CDvTermAct, CDvTrm, 108);
RECORD_FIELD(CDvTermAct, TermOwnerType, 112);
RECORD_FIELD(CDvTermAct, TermOwnerId, 116);
RECORD_FIELD(CDvTermAct, IODeviceType, 120);
RECORD_FIELD(CDvTermAct, IODeviceId, 124);
RECORD_FIELD(CDvTermAct, Reserved128, 128);
RECORD_FIELD(CDvTermAct, DataLength, 130);
RECORD_FIELD(CDvTermAct, x1, 132);
RECORD_FIELD(CDvTermAct, y1, 134);
RECORD_FIELD(CDvTermAct, width, 136);
RECORD_FIELD(CDvTermAct, height, 138);
RECORD_FIELD(CDvTermAct, NbNodes, 140);
RECORD_FIELD(CDvTermAct, FrameColor, 144);
RECORD_FIELD(CDvTermAct, Reserved148, 148);
RECORD_FIELD(CDvTermAct, Type, 152);
RECORD_FIELD(CDvTermAct, CDvDMapPos, 154);
RECORD_FIELD(CDvTermAct, CDvDMapType, 156);

// A term-act that keeps the index of its data-map item (not saved: its record
// is the plain term-act record).
class OSTREL_API CDvTermActR1 : public CDvTermAct {
public:
    uint16_t ItemId = 0;
    RecordPad<2> pad162;

    using CDvTermAct::CDvTermAct;
    CDvTermActR1(const CDvTermActR1&) = default;
    CDvTermActR1& operator=(const CDvTermActR1&) = default;

    void NSaveToFile(HANDLE file, int mode) override;
    void SetId(uint16_t id) override;
    virtual uint16_t GetId();
};

RECORD_SIZE(CDvTermActR1, 164);
RECORD_FIELD(CDvTermActR1, ItemId, 160);

// An action with a second name that is shown in place of its own.
class OSTREL_API CDvActR1 : public CDvAct {
public:
    char InUseName[25] = {};
    RecordPad<3> pad141;

    enum { RecordSize = 144, TypeCode = 101 };

    CDvActR1();
    CDvActR1(const char* name, CDvAct* next, CDvFirmware* firmware);
    CDvActR1(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
             uint16_t outbound, char state);
    CDvActR1(const char* name, CDvAct* next, CDvFirmware* firmware, uint16_t inbound,
             uint16_t outbound, char state, char type);
    explicit CDvActR1(HANDLE file);
    // The source form of the action, with the source's in-use name.
    explicit CDvActR1(CDvActR1* source);
    CDvActR1(const CDvActR1&) = default;
    CDvActR1& operator=(const CDvActR1&) = default;

    char* GetActName() override;
    void ConnectAll(CDvFirmware* firmware) override;
    void SetActType(char type) override;
    using CDvAct::BuildId;
    using CDvAct::BuildLink;
    using CDvAct::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    // Slot order after the action's own slots: keep it.
    virtual int FindMeViaOwner(CDvFirmware* firmware, CDvActR1* action);
    virtual int Copy(CDvActR1* loaded, CDvFirmware* firmware);
    using CDvAct::Copy;
    using CDvAct::FindMeViaOwner;

private:
    void SetHeaderR1();
};

RECORD_SIZE(CDvActR1, 144);
RECORD_FIELD(CDvActR1, InUseName, 116);
