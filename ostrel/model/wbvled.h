// WBVLed001: a square lamp for a binary value, an I/O point that reads one
// byte of its device's data map and carries a chain of BVLedList entries,
// each naming a tool (event or capture tool) that an event of the value is
// meant for. No placement and no profile loader make one: only a plug-in
// that builds it brings it onto a screen.
#pragma once

#include "cdviodevice.h"

class APPTool;
class WBVLed001;

class OSTREL_API BVLedList : public Persist {
public:
    CDvIODevice* Owner = nullptr;      // the lamp holding the chain; meaningless in a stored record
    BVLedList* Next = nullptr;         // meaningless in a stored record
    int32_t Reserved64[3] = {};
    uint8_t Reserved76[40] = {};
    int32_t Reserved116 = 0;
    uint8_t Reserved120 = 0;
    RecordPad<3> pad121;
    char Description[32] = {};
    APPTool* Tool = nullptr;           // meaningless in a stored record
    int32_t ClassKey = -1;             // event class or data set, -1: none
    int32_t ToolType = -1;             // the tool's type id, kept for relinking; -1: none
    int32_t ToolId = -1;               // the tool's id in the saved profile; -1: none

    enum { RecordSize = 172, Type = TypeId::BVLedList };

    explicit BVLedList(CDvIODevice* owner);
    explicit BVLedList(void* file);
    BVLedList(const BVLedList&) = default;   // the chain link too
    BVLedList& operator=(const BVLedList&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::Copy;
    using Persist::NSetOwner;
    void NSaveToFile(HANDLE file, int mode) override;   // this entry and the following ones
    void NSetOwner(unsigned id, unsigned type) override;  // on every entry from here
    void BuildId() override;                               // numbers every entry from here
    void BuildLink(unsigned id, unsigned type) override;   // the prior entry
    void BuildLink() override;                             // tool ids, then the chain links

    // Slot order after the record slots: keep it.
    ~BVLedList() override;
    // Appends this entry to the lamp's chain (its head when the lamp has none).
    virtual void Attach(WBVLed001* lamp);
    // Unlinks this entry from the lamp's chain and deletes it.
    virtual void Detach(WBVLed001* lamp);

    // Takes the description, class key and tool ids of a loaded entry; no tool.
    void Copy(const BVLedList* loaded, CDvIODevice* owner);
    // After a load: the tool of APToolArray with the kept id and type id.
    void GetMember();
    // This entry and every following one forget their tool.
    void RemoveReference(APPTool* tool);
    // The entries from here that name `tool` forget it (the others keep theirs).
    void ForgetTool(const APPBase* tool);
    // A copy of the chain from here, every entry owned by `owner`.
    static BVLedList* CopyChain(const BVLedList* from, CDvIODevice* owner);
};

RECORD_SIZE(BVLedList, 172);
RECORD_FIELD(BVLedList, Owner, 56);
RECORD_FIELD(BVLedList, Next, 60);
RECORD_FIELD(BVLedList, Reserved64, 64);
RECORD_FIELD(BVLedList, Reserved76, 76);
RECORD_FIELD(BVLedList, Reserved116, 116);
RECORD_FIELD(BVLedList, Reserved120, 120);
RECORD_FIELD(BVLedList, pad121, 121);
RECORD_FIELD(BVLedList, Description, 124);
RECORD_FIELD(BVLedList, Tool, 156);
RECORD_FIELD(BVLedList, ClassKey, 160);
RECORD_FIELD(BVLedList, ToolType, 164);
RECORD_FIELD(BVLedList, ToolId, 168);

class OSTREL_API WBVLed001 : public CDvIODevice {
public:
    int32_t State = 0;                 // the last byte read; -1 after a load
    BVLedList* BitList = nullptr;      // owned chain; meaningless in a stored record
    RECT LEDRect = {};

    enum { RecordSize = 292, Type = TypeId::WBVLed001 };
    enum Command { CmdColor = 40005, CmdToggle = 40006, CmdAddText = 40009, CmdUpdateText = 32817,
                   CmdDefine = 40015 };

    WBVLed001(HWND window, int x, int y, int width, int height, const char* label);
    WBVLed001(void* file, HWND window);
    WBVLed001(const WBVLed001& other);             // with its own copy of the whole chain
    WBVLed001& operator=(const WBVLed001& other);  // the chain replaced by a copy of the other's

    using CDvIODevice::BuildId;
    using CDvIODevice::BuildLink;
    using CDvIODevice::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WBVLed001() override;
    void DoMenu(HMENU menu) override;
    void DeleteReference(APPBase* going) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

    int EntryCount() const;

private:
    void FreeChain();
};

// The one destroyed path (lifetime.h) calls this for every object that goes:
// every lamp's entries that name it forget it, so no save follows a deleted tool.
void ForgetToolInLampLists(const APPBase* going);

RECORD_SIZE(WBVLed001, 292);
RECORD_FIELD(WBVLed001, State, 268);
RECORD_FIELD(WBVLed001, BitList, 272);
RECORD_FIELD(WBVLed001, LEDRect, 276);
