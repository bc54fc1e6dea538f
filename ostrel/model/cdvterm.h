// Terminals and terminal assemblies of a device picture. An assembly is one
// block of connection points (a terminal block, a soft key) drawn as a
// rectangle; a terminal is one point inside it, drawn with the bitmap of its
// I/O kind and framed in the colour of its state. The device plug-ins build
// both in code; a profile keeps only those that carry a connected I/O object.
#pragma once

#include <windows.h>

#include "cdvact.h"

class CDvDevice;
class CDvTermAct;
class CDvTermAsm;
class CDvAct;

class OSTREL_API CDvTermination : public CDvBaseList {
public:
    uint8_t State = 0;                 // 0 normal, 1 in use, 2 active
    char Name[20] = {};
    char Caption[20] = {};
    RecordPad<3> pad109;
    void* CDvT = nullptr;              // always null
    CDvTermAsm* CDvOwn = nullptr;      // owning assembly
    CDvTermAct* CDvTAct = nullptr;     // bound term-act, or null
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint32_t Reserved132 = 0;
    uint8_t IOType = 0;                // index of the bitmap it is drawn with
    RecordPad<3> pad137;
    uint32_t NormalColor = 0x000000;
    uint32_t InUseColor = 0x0000FF;
    uint32_t ActiveColor = 0x00FF00;
    HBITMAP IOBitmap = nullptr;        // never set

    enum { RecordSize = 156, Type = 8, NameOffset = 69 };
    enum { Normal = 0, InUseState = 1, Active = 2 };

    CDvTermination();
    CDvTermination(short x1, short y1, short width, short height, const char* name,
                   const char* caption, unsigned char ioType, CDvTermination* next,
                   CDvTermAsm* assembly);
    CDvTermination(CDvTermination* source, CDvTermination* next, CDvTermAsm* assembly);
    explicit CDvTermination(HANDLE file);
    CDvTermination(const CDvTermination&) = default;
    CDvTermination& operator=(const CDvTermination&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Copy;
    using CDvBaseList::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;
    // Deletes the terminals after this one.
    ~CDvTermination() override;

    // Slot order after the chained-member slots: keep it.
    virtual void SetState(unsigned char state);
    virtual void ResetState();

    unsigned char GetState() const { return State; }
    // Frame in the colour of the state (none for other states), then the bitmap.
    void Draw(HWND window, HBITMAP bitmap);
    // Takes the saved ids, texts, in-use byte and state of a loaded terminal.
    int Copy(CDvTermination* loaded, CDvTermAsm* assembly);
    bool Holds(int x, int y) const;

    CDvTermination* NextTerm() const { return static_cast<CDvTermination*>(CDvNext); }
};

RECORD_SIZE(CDvTermination, 156);
RECORD_FIELD(CDvTermination, State, 68);
RECORD_FIELD(CDvTermination, Name, 69);
RECORD_FIELD(CDvTermination, Caption, 89);
RECORD_FIELD(CDvTermination, pad109, 109);
RECORD_FIELD(CDvTermination, CDvT, 112);
RECORD_FIELD(CDvTermination, CDvOwn, 116);
RECORD_FIELD(CDvTermination, CDvTAct, 120);
RECORD_FIELD(CDvTermination, x1, 124);
RECORD_FIELD(CDvTermination, y1, 126);
RECORD_FIELD(CDvTermination, width, 128);
RECORD_FIELD(CDvTermination, height, 130);
RECORD_FIELD(CDvTermination, Reserved132, 132);
RECORD_FIELD(CDvTermination, IOType, 136);
RECORD_FIELD(CDvTermination, NormalColor, 140);
RECORD_FIELD(CDvTermination, InUseColor, 144);
RECORD_FIELD(CDvTermination, ActiveColor, 148);
RECORD_FIELD(CDvTermination, IOBitmap, 152);

// Terminal kinds without behaviour of their own.
class OSTREL_API CDvTermPoint : public CDvTermination {
public:
    uint32_t Extra = 0;
    CDvTermPoint() = default;
    ~CDvTermPoint() override = default;
};
class OSTREL_API CDvHeaderPoint : public CDvTermination {
public:
    uint32_t Extra = 0;
    CDvHeaderPoint() = default;
    ~CDvHeaderPoint() override = default;
};
class OSTREL_API CDvIOJack : public CDvTermination {
public:
    uint32_t Extra = 0;
    CDvIOJack() = default;
    ~CDvIOJack() override = default;
};
class OSTREL_API CDvNetwork : public CDvTermination {
public:
    uint32_t Extra = 0;
    CDvNetwork() = default;
    ~CDvNetwork() override = default;
};
RECORD_SIZE(CDvTermPoint, 160);
RECORD_SIZE(CDvHeaderPoint, 160);
RECORD_SIZE(CDvIOJack, 160);
RECORD_SIZE(CDvNetwork, 160);

class OSTREL_API CDvTermAsm : public CDvBaseList {
public:
    uint8_t State = 0;                 // 0 inactive: not drawn, not hit
    char Name[10] = {};
    RecordPad<1> pad79;
    CDvDevice* CDvOwn = nullptr;       // owning device
    CDvTermination* CDvTrm = nullptr;  // head of the terminal chain
    int16_t Extra1 = 0;
    int16_t Extra2 = 0;
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t NbNodes = 0;
    RecordPad<3> pad101;
    uint32_t NormalColor = 0xDC0000;
    uint32_t InUseColor = 0;
    uint32_t ActiveColor = 0;
    uint32_t Reserved116 = 0;
    uint8_t Reserved120 = 0;
    RecordPad<3> pad121;

    enum { RecordSize = 124, Type = 7, NameOffset = 69 };

    CDvTermAsm();
    CDvTermAsm(short x, short y, short width, short height, const char* name, unsigned char ignored,
               CDvTermAsm* next, CDvDevice* device);
    CDvTermAsm(short x, short y, short width, short height, const char* name, unsigned char ignored,
               CDvTermAsm* next, CDvDevice* device, short value1, short value2);
    CDvTermAsm(CDvTermAsm* source, CDvTermAsm* next, CDvDevice* device);
    explicit CDvTermAsm(HANDLE file);
    CDvTermAsm(const CDvTermAsm&) = default;
    CDvTermAsm& operator=(const CDvTermAsm&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Copy;
    using CDvBaseList::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;
    // Deletes its terminals and the assemblies after it.
    ~CDvTermAsm() override;

    // Slot order after the chained-member slots: keep it.
    virtual void Draw(HWND window);

    // Every terminal of the chain with the bitmap of its I/O kind. `count` is
    // the number of bitmaps (-1: not known); a terminal whose kind lies
    // outside is drawn without a bitmap.
    void DisplayTags(HWND window, HBITMAP* bitmaps, int count = -1);
    // Only the terminals whose term-act belongs to `action`; with reset each
    // first gets SetState(0).
    void DisplayTags(HWND window, HBITMAP* bitmaps, CDvAct* action, bool reset, int count = -1);
    bool CheckTrmList(HWND window, int x, int y, CDvTermination*& terminal, CDvTermAct*& termAct);
    static int FindTermViaOwner(int ownerId, int ownerType, int type, const char* name);
    int Copy(CDvTermAsm* loaded, CDvDevice* device);
    // Takes the saved terminal records of this assembly by name.
    void GetMember(CDvTermAsm* self);
    // Rebuilds the whole terminal chain from the saved records (not used).
    void GetMember();
    bool Holds(int x, int y) const;
    CDvTermination* FindTerm(const char* name) const;

    CDvTermAsm* NextAsm() const { return static_cast<CDvTermAsm*>(CDvNext); }
};

RECORD_SIZE(CDvTermAsm, 124);
RECORD_FIELD(CDvTermAsm, State, 68);
RECORD_FIELD(CDvTermAsm, Name, 69);
RECORD_FIELD(CDvTermAsm, CDvOwn, 80);
RECORD_FIELD(CDvTermAsm, CDvTrm, 84);
RECORD_FIELD(CDvTermAsm, Extra1, 88);
RECORD_FIELD(CDvTermAsm, Extra2, 90);
RECORD_FIELD(CDvTermAsm, x1, 92);
RECORD_FIELD(CDvTermAsm, y1, 94);
RECORD_FIELD(CDvTermAsm, width, 96);
RECORD_FIELD(CDvTermAsm, height, 98);
RECORD_FIELD(CDvTermAsm, NbNodes, 100);
RECORD_FIELD(CDvTermAsm, NormalColor, 104);
RECORD_FIELD(CDvTermAsm, InUseColor, 108);
RECORD_FIELD(CDvTermAsm, ActiveColor, 112);
RECORD_FIELD(CDvTermAsm, Reserved116, 116);
RECORD_FIELD(CDvTermAsm, Reserved120, 120);

// Index in PersArray of the first pending record with these owner ids and
// type whose text at `offset` equals `name` (compared within `length`); -1
// when there is none. Records too short to hold the text are passed over.
OSTREL_API int FindNamedRecord(unsigned ownerId, unsigned ownerType, unsigned type, int offset,
                               int length, const char* name);
// Takes `record` out of PersArray and destroys it.
OSTREL_API void TakeRecord(Persist* record);
