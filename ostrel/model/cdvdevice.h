// CDvDevice: the base of every field device on the canvas. A device carries a
// model of its instrument: a firmware with its message group and actions, a
// chain of terminal assemblies, a data map and a connector. The base never
// builds a model: each device plug-in builds it in its BuildStruct, on every
// construction; after a load the base merges the saved parts into it.
#pragma once

#include "cdvact.h"
#include "iobase.h"

class CDvTermAsm;
class CDvFirmware;
class CDvDMap;
class CDvData;
class MimicIOConn;

class OSTREL_API CDvDevice : public APPOBJ {
public:
    uint32_t Reserved212 = 0;
    int16_t IOIdentifier = -1;
    RecordPad<2> pad218;
    CDvTermAsm* TAList = nullptr;   // head of the assembly chain
    CDvFirmware* Fw = nullptr;
    MimicIOConn* MC = nullptr;      // the device connector
    CDvDMap* DataMap = nullptr;
    int16_t Reserved236 = 0;
    int16_t Reserved238 = 0;

    enum { RecordSize = 240, ViewDataMap = 29003 };

    CDvDevice();
    CDvDevice(HWND window, int x, int y, int width, int height, const char* name);
    explicit CDvDevice(void* file);
    CDvDevice(const CDvDevice&) = default;   // shares the model
    CDvDevice& operator=(const CDvDevice&) = default;

    // Persist slots.
    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    using APPOBJ::Export;
    // A record read over the device: the model pointers (and every other
    // reference) it brings are cleared before anything can follow them.
    void ReLoad(HANDLE file) override;
    void NReLoad(HANDLE file, int size, int type, const char* name) override;
    void SaveHeirs(HANDLE file, int mode) override;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;
    void Import() override;

    // Canvas slots.
    ~CDvDevice() override;
    void DoMenu(HMENU menu) override;
    void DoLMenu(HWND window, unsigned short command, long extra) override;
    int GetAPClass() override;
    void SetAPClass(int layer) override;
    int Selected(HWND window, int x, int y, int layer, int b, int mode, int dx, int dy) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void ShowConnections(bool show, HWND window, unsigned short dx, unsigned short dy) override;
    int GetCDvDeviceType() override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;

    // Slot order of the device operations: keep it.
    virtual void BuildStruct(HWND window) = 0;
    virtual void ExecuteCmd(HWND window, unsigned char command, unsigned char state, CDvData* data);
    virtual unsigned char GetEndian();

    void DrawTermAsmList(HWND window);
    bool CheckTAList(HWND window, int x, int y, CDvTermAsm*& assembly);
    void SetTAList(unsigned char state);
    void BuildCDvActList(HWND dialog, int listId);
    static int FindTermAsmViaOwner(int ownerId, int ownerType, int type, const char* name);
    // The assembly of that name, or null.
    CDvTermAsm* FindTermAsm(const char* name) const;

private:
    void ClearModelPointers();
};

RECORD_SIZE(CDvDevice, 240);
RECORD_FIELD(CDvDevice, Reserved212, 212);
RECORD_FIELD(CDvDevice, IOIdentifier, 216);
RECORD_FIELD(CDvDevice, TAList, 220);
RECORD_FIELD(CDvDevice, Fw, 224);
RECORD_FIELD(CDvDevice, MC, 228);
RECORD_FIELD(CDvDevice, DataMap, 232);
RECORD_FIELD(CDvDevice, Reserved236, 236);
RECORD_FIELD(CDvDevice, Reserved238, 238);

// The chained I/O class of the device family: no behaviour of its own.
class OSTREL_API CDvIOClass : public CDvBaseList {
public:
    uint32_t Value = 0;
    CDvIOClass() = default;
    ~CDvIOClass() override = default;
};
RECORD_SIZE(CDvIOClass, 72);
