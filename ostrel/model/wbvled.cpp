/*
 * Keeps a WBVLed001 lamp's chain of BVLedList entries, each naming a tool by pointer while running
 * and by type and id in a record. Every lamp constructor gives the lamp a head entry, and after a
 * load GetMember copies the stored entry found by owner into that head and looks up its tool in
 * APToolArray. Before a save, BuildId numbers the lamp and then its entries, BuildLink sets
 * owners, prior links and tool ids, and NSaveToFile writes the lamp image followed by each entry
 * image. A registry of live lamps, guarded by EngineGuard, lets a departing tool be cleared from
 * every chain.
 */
#include "wbvled.h"

#include <unordered_set>

#include "apptool.h"
#include "bvled.h"
#include "cdvterm.h"
#include "globals.h"
#include "rqthread.h"
#include "wled.h"
#include "win/scoped.h"
#include "wprop.h"

// ---- BVLedList ---------------------------------------------------------------------

BVLedList::BVLedList(CDvIODevice* owner) : Owner(owner)
{
    SetType(Type);
    SetSize(RecordSize);
    CopyText(ObDesc, "BVLedEvents");
}

// Owner, Next and Tool in the stored image are the saving process's pointers, so they are cleared.
BVLedList::BVLedList(void* file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "BVLedEvents");
    TerminateText(Description);
    Owner = nullptr;
    Next = nullptr;
    Tool = nullptr;
}

BVLedList::~BVLedList() = default;

void BVLedList::Attach(WBVLed001* lamp)
{
    if (!lamp) return;
    // Next is cleared first, so the appended entry always ends the chain: attaching C to A→B gives
    // A→B→C.
    Next = nullptr;
    if (!lamp->BitList) {
        lamp->BitList = this;
        return;
    }
    BVLedList* last = lamp->BitList;
    while (last->Next) last = last->Next;
    last->Next = this;
}

void BVLedList::Detach(WBVLed001* lamp)
{
    if (!lamp) return;
    // Walking the links themselves removes the head and an inner entry the same way. An entry that
    // is not in this lamp's chain is neither unlinked nor deleted, while a found one is deleted,
    // so the caller must not use it afterwards.
    for (BVLedList** link = &lamp->BitList; *link; link = &(*link)->Next) {
        if (*link != this) continue;
        *link = Next;
        delete this;
        return;
    }
}

void BVLedList::Copy(const BVLedList* loaded, CDvIODevice* owner)
{
    if (loaded) {
        CopyText(Description, loaded->Description);
        ClassKey = loaded->ClassKey;
        ToolType = loaded->ToolType;
        ToolId = loaded->ToolId;
    }
    // The loaded entry's tool pointer is stale, so the tool is left for GetMember; a null `loaded`
    // changes only Tool and Owner.
    Tool = nullptr;
    Owner = owner;
}

void BVLedList::GetMember()
{
    // There is no break: when several tools match, the last one in APToolArray wins, and with no
    // match Tool keeps what it had.
    if (ToolId == -1 || ClassKey == -1) return;
    for (APPTool* tool : APToolArray)
        if (tool && tool->ObId == uint32_t(ToolId) && tool->ObC == ToolType) Tool = tool;
}

void BVLedList::RemoveReference(APPTool*)
{
    // The tool argument is not used, and the class key is reset along with the tool ids.
    for (BVLedList* entry = this; entry; entry = entry->Next) {
        entry->Tool = nullptr;
        entry->ClassKey = entry->ToolType = entry->ToolId = -1;
    }
}

void BVLedList::ForgetTool(const APPBase* tool)
{
    if (!tool) return;
    for (BVLedList* entry = this; entry; entry = entry->Next) {
        if (entry->Tool != tool) continue;
        entry->Tool = nullptr;
        entry->ClassKey = entry->ToolType = entry->ToolId = -1;
    }
}

BVLedList* BVLedList::CopyChain(const BVLedList* from, CDvIODevice* owner)
{
    BVLedList* head = nullptr;
    BVLedList** tail = &head;
    // The defaulted copy also copies Next, which is reset here, and the copies share the source's
    // Tool pointer. A null `from` returns nullptr.
    for (; from; from = from->Next) {
        *tail = new BVLedList(*from);
        (*tail)->Owner = owner;
        (*tail)->Next = nullptr;
        tail = &(*tail)->Next;
    }
    return head;
}

void BVLedList::BuildId()
{
    for (BVLedList* entry = this; entry; entry = entry->Next) entry->NSetId();
}

void BVLedList::BuildLink(unsigned id, unsigned type)
{
    PriorId = id;
    PriorType = type;
}

void BVLedList::BuildLink()
{
    // This uses the ObId values from BuildId, so BuildId must run first. An entry without a tool
    // keeps its stored ids, and the head's prior link is not touched.
    for (BVLedList* entry = this; entry; entry = entry->Next) {
        if (entry->Tool) {
            entry->ToolId = int32_t(entry->Tool->ObId);
            entry->ToolType = entry->Tool->ObC;
        }
        if (entry->Next) entry->Next->BuildLink(entry->ObId, unsigned(entry->ObC));
    }
}

void BVLedList::NSetOwner(unsigned id, unsigned type)
{
    for (BVLedList* entry = this; entry; entry = entry->Next) entry->SetOwner(id, type);
}

void BVLedList::NSaveToFile(HANDLE file, int)
{
    for (BVLedList* entry = this; entry; entry = entry->Next) entry->WriteImage(file);
}

// ---- WBVLed001 ---------------------------------------------------------------------

namespace {
// Every lamp alive, wherever it is listed (or not): a tool that goes is
// cleared from each of their chains. Changed and walked under the engine lock.
std::unordered_set<WBVLed001*>& Lamps()
{
    // A function-local static is built on its first call, so it exists whenever the first lamp
    // registers.
    static std::unordered_set<WBVLed001*> lamps;
    return lamps;
}

void RegisterLamp(WBVLed001* lamp)
{
    EngineGuard lock;
    Lamps().insert(lamp);
}

void UnregisterLamp(WBVLed001* lamp)
{
    EngineGuard lock;
    Lamps().erase(lamp);
}
}  // namespace

void ForgetToolInLampLists(const APPBase* going)
{
    EngineGuard lock;
    for (WBVLed001* lamp : Lamps())
        if (lamp->BitList) lamp->BitList->ForgetTool(going);
}

WBVLed001::WBVLed001(HWND window, int x, int y, int width, int height, const char* label)
    : CDvIODevice(window, x, y, width, height, label), LEDRect{x, y, x + width, y + height}
{
    SetType(Type);
    SetSize(RecordSize);
    BitList = new BVLedList(this);
    RegisterLamp(this);
}

WBVLed001::WBVLed001(void* file, HWND window)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WBVLed001");
    TidyLoaded();
    HWnd = window;
    State = -1;
    // The stored BitList pointer is stale, so the lamp gets a fresh default head entry, which
    // GetMember fills later from the stored entry.
    BitList = new BVLedList(this);
    RegisterLamp(this);
}

WBVLed001::WBVLed001(const WBVLed001& other)
    : CDvIODevice(other), State(other.State), BitList(BVLedList::CopyChain(other.BitList, this)),
      LEDRect(other.LEDRect)
{
    MC = nullptr;   // the connector stays with the source
    RegisterLamp(this);
}

WBVLed001& WBVLed001::operator=(const WBVLed001& other)
{
    if (this != &other) {
        // The connector survives the base assignment, just as the copy constructor leaves the
        // source's connector with it. The self-check keeps FreeChain from freeing the chain that
        // is about to be copied.
        MimicIOConn* connector = MC;
        CDvIODevice::operator=(other);
        MC = connector;
        FreeChain();
        BitList = BVLedList::CopyChain(other.BitList, this);
        State = other.State;
        LEDRect = other.LEDRect;
    }
    return *this;
}

WBVLed001::~WBVLed001()
{
    // Unregistering first, under the engine lock, means that a ForgetToolInLampLists walk never
    // reaches a lamp whose chain is being freed.
    UnregisterLamp(this);
    FreeChain();
    FreeTexts();
}

void WBVLed001::FreeChain()
{
    while (BitList) {
        BVLedList* next = BitList->Next;
        delete BitList;
        BitList = next;
    }
}

int WBVLed001::EntryCount() const
{
    int n = 0;
    for (const BVLedList* entry = BitList; entry; entry = entry->Next) ++n;
    return n;
}

void WBVLed001::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // Without a data-map byte, State keeps its last value.
    if (uint8_t* state = DataMapByte(this)) State = *state;
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::DrawDC dc(window);
        // The value does not change the drawing: a sunken box on the DC's
        // own white brush.
        if (dc.get()) DrawSunkenBox(dc, LEDRect, dx, dy, RGB(255, 255, 255));
    }
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WBVLed001::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    // The offsets passed in are ignored, and the lamp redraws at the offset of its last Draw.
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WBVLed001::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    MoveBoxTo(*this, LEDRect, window, x, y, layerA, layerB);
}

void WBVLed001::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    ResizeBoxTo(*this, LEDRect, window, x, y, layerA, layerB);
}

void WBVLed001::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

void WBVLed001::UnHighLite(HWND window, int, int)
{
    InvalidateGrown(window, LEDRect);
}

void WBVLed001::DoMenu(HMENU menu)
{
    CDvIODevice::DoMenu(menu);
    AppendItems(menu, {{CmdToggle, "Toggle"}, {CmdColor, "Color"}, {CmdAddText, "Add Text"},
                       {CmdUpdateText, "Update Text"}, {CmdDefine, "Define"}});
}

void WBVLed001::DeleteReference(APPBase*)
{
    // As the event LEDs do: every entry lets go of its tool, whichever object went.
    if (BitList) BitList->RemoveReference(nullptr);
}

void WBVLed001::GetProperties(bool show, unsigned char mask, HWND window)
{
    // The base is told not to show, so the dialog opens once, after this class's location and
    // state are added.
    CDvIODevice::GetProperties(false, mask, window);
    WPL.AddPropertyLocal(char(128), "Loc:", static_cast<void*>(this));
    WPL.AddPropertyLocal(1, "State:", int(State));
    if (show) ShowPropertyDialog(mask, window);
}

void WBVLed001::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    CBvled dialog(nullptr, this, window);
    if (dialog.DoModal(GetActiveWindow()) != 0) Draw(window, 0, 0, -1, -1);
}

void WBVLed001::BuildId()
{
    CDvIODevice::BuildId();
    if (BitList) BitList->BuildId();
}

void WBVLed001::BuildLink()
{
    CDvIODevice::BuildLink();
    if (!BitList) return;
    // Owners are set on every entry before the chain's own BuildLink, and both use ids that
    // BuildId assigned.
    BitList->NSetOwner(ObId, unsigned(ObC));
    BitList->BuildLink();
}

void WBVLed001::NSaveToFile(HANDLE file, int mode)
{
    CDvIODevice::NSaveToFile(file, mode);
    WriteImage(file);
    if (BitList) BitList->NSaveToFile(file, mode);
}

void WBVLed001::GetMember()
{
    CDvIODevice::GetMember();
    // Only the one record at this index is copied into the head entry, and only when it is a
    // BVLedList; a negative index leaves the head as it was built.
    int i = Persist::GetIdViaOwner(ObId, unsigned(ObC), BVLedList::Type);
    if (i >= 0 && BitList) {
        if (auto* loaded = dynamic_cast<BVLedList*>(PersArray[size_t(i)])) {
            BitList->Copy(loaded, this);
            TakeRecord(loaded);
            BitList->GetMember();
        }
    }
    ClaimTexts();
}

void WBVLed001::Export()
{
    // Exports the header under its own name and then the rectangle in hex, without CDvIODevice's
    // export.
    Persist::Export("Square LED");
    ExpFile << std::hex << "LEDRect.top:" << LEDRect.top << "\n"
            << "LEDRect.left:" << LEDRect.left << "\n"
            << "LEDRect.bottom:" << LEDRect.bottom << "\n"
            << "LEDRect.right:" << LEDRect.right << "\n"
            << std::dec;
}
