// CDvIODevice: the base of every canvas object that shows or drives one value
// of a field device (lamps, value displays, buttons). Wired to one term-act of
// a device, it knows its device, its term-act and where its value lies in the
// device's data map; its own connector is the end of the line from the
// device. The class is abstract: subclasses write their own export around
// this one's.
#pragma once

#include "iobase.h"

class CDvBaseList;
class CDvIOClass;
class CDvDevice;
class CDvTermAct;
class MimicIOConn;

class OSTREL_API CDvIODevice : public APPOBJ {
public:
    CDvBaseList* CDvNext = nullptr;    // not used
    CDvBaseList* CDvPrior = nullptr;   // not used
    CDvIOClass* CDvIOC = nullptr;      // not used
    CDvDevice* CDvTOwner = nullptr;    // device of the term-act
    CDvTermAct* CDvTAct = nullptr;     // the term-act wired to, or null
    uint32_t TermActOwnerId = 0;
    uint32_t TermActOwnerType = 0;
    uint32_t TAOwnerId = 0;
    uint32_t TAOwnerType = 0;
    uint32_t Reserved248 = 0;
    uint32_t Reserved252 = 0;
    uint8_t Reserved256 = 0;
    uint8_t ByteOrder = 0;             // 0: 16-bit values are swapped when read
    uint16_t DataLength = 0;
    MimicIOConn* MC = nullptr;         // own connector, or null
    int16_t CDvDMapPos = -1;
    int16_t CDvDMapType = 0;

    enum { RecordSize = 268, Type = 14 };

    CDvIODevice();
    CDvIODevice(HWND window, int x, int y, int width, int height, const char* name);
    explicit CDvIODevice(void* file);
    CDvIODevice(const CDvIODevice&) = default;
    CDvIODevice& operator=(const CDvIODevice&) = default;

    // Persist slots.
    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    using APPOBJ::Export;
    // Records read over the object: every reference it brings is cleared
    // before anything can follow it; a layer outside -1..65535 becomes -1.
    void ReLoad(HANDLE file) override;
    void NReLoad(HANDLE file, int size, int type, const char* name) override;
    void SaveHeirs(HANDLE file, int mode) override;
    void NSaveToFile(HANDLE file, int mode) override;
    void NSetOwner(unsigned id, unsigned type, unsigned kind) override;
    void NSetOwner(unsigned id, unsigned type) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override = 0;

    // Canvas slots.
    ~CDvIODevice() override;
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    int GetAPClass() override;
    void SetAPClass(int layer) override;
    int Selected(HWND window, int x, int y, int layer, int b, int mode, int dx, int dy) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy) override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;

    void NSetTAOwner(unsigned id, unsigned type, CDvDevice* device);
    // The object's value in its device's data map: `DataLength` bytes at
    // `CDvDMapPos`, or null when it is not wired or the place does not lie
    // inside the map's buffer.
    uint8_t* ValueBytes() const;
    // After a (re)wiring: a place that does not fit the device's data map is
    // refused with a message and replaced by the term-act's. True when the
    // place was sound.
    bool CheckDataMapPlace();

protected:
    void TidyLoaded();
};

RECORD_SIZE(CDvIODevice, 268);
RECORD_FIELD(CDvIODevice, CDvNext, 212);
RECORD_FIELD(CDvIODevice, CDvPrior, 216);
RECORD_FIELD(CDvIODevice, CDvIOC, 220);
RECORD_FIELD(CDvIODevice, CDvTOwner, 224);
RECORD_FIELD(CDvIODevice, CDvTAct, 228);
RECORD_FIELD(CDvIODevice, TermActOwnerId, 232);
RECORD_FIELD(CDvIODevice, TermActOwnerType, 236);
RECORD_FIELD(CDvIODevice, TAOwnerId, 240);
RECORD_FIELD(CDvIODevice, TAOwnerType, 244);
RECORD_FIELD(CDvIODevice, Reserved248, 248);
RECORD_FIELD(CDvIODevice, Reserved252, 252);
RECORD_FIELD(CDvIODevice, Reserved256, 256);
RECORD_FIELD(CDvIODevice, ByteOrder, 257);
RECORD_FIELD(CDvIODevice, DataLength, 258);
RECORD_FIELD(CDvIODevice, MC, 260);
RECORD_FIELD(CDvIODevice, CDvDMapPos, 264);
RECORD_FIELD(CDvIODevice, CDvDMapType, 266);
