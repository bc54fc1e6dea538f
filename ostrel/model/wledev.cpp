/*
 * Gives the square and round LEDs an event list of four conditions on the LED's binary state, each
 * of which can be linked to a tool. Each Draw reads the state byte anew and compares it with the
 * status kept from the previous draw. It then has the list report every condition that holds to
 * its tool, before anything is painted. On save the LED writes its own record and then the list's,
 * stamping the list with the LED as owner; on load the LED makes a fresh list, and GetMember
 * copies in the pending list record found by that owner and relinks tools by their saved ids.
 */
#include "wledev.h"

#include <cstdio>
#include <cstring>

#include "appref.h"
#include "apptool.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "globals.h"
#include "ledset1.h"
#include "pens.h"
#include "win/scoped.h"
#include "wprop.h"


// ---- LEDEvTypeList ------------------------------------------------------------------

namespace {

// Indexed by the Condition enum, so this order must match CondTrue, CondFalse, CondRise and
// CondFall; Holds and Report use the same index.
const char* const ConditionNames[LEDEvTypeList::Conditions] = {
    "Condition True", "Condition False", "Change False to True", "Change True to False",
};

}  // namespace

// An index out of range gives an empty string rather than a read past the table.
const char* LEDEvTypeList::DefaultName(int i) { return i >= 0 && i < Conditions ? ConditionNames[i] : ""; }

namespace {

// -1 marks each id as unset, and RelinkTools skips a condition whose ToolId or EventKey is -1, so
// an unlinked condition stays unlinked after a reload.
void Unlink(LEDCondition& c)
{
    c.Tool = nullptr;
    c.EventKey = -1;
    c.ToolType = -1;
    c.ToolId = -1;
}

}  // namespace

LEDEvTypeList::LEDEvTypeList(CDvIODevice* owner) : Owner(owner)
{
    SetType(Type);
    SetSize(RecordSize);
    for (int i = 0; i < Conditions; ++i) {
        CopyText(Cond[i].Name, ConditionNames[i]);
        Unlink(Cond[i]);
    }
}

LEDEvTypeList::LEDEvTypeList(void* file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "LEDEvents");
    // The stored Tool pointers come from an earlier run and mean nothing now, so they are cleared;
    // names are terminated in case the stored bytes are not.
    for (LEDCondition& c : Cond) {
        TerminateText(c.Name);
        c.Tool = nullptr;
    }
    // Owner stays null until CopyConditions hands the conditions to an LED.
    Owner = nullptr;
}

LEDEvTypeList::~LEDEvTypeList() = default;

void LEDEvTypeList::NSaveToFile(HANDLE file, int) { WriteImage(file); }
void LEDEvTypeList::BuildId() { NSetId(); }

void LEDEvTypeList::BuildLink()
{
    // Turns each live tool pointer into the id and class saved with the record; conditions without
    // a tool keep whatever ids they already hold.
    for (LEDCondition& c : Cond) {
        if (!c.Tool) continue;
        c.ToolId = int32_t(c.Tool->ObId);
        c.ToolType = c.Tool->ObC;
    }
}

void LEDEvTypeList::CopyConditions(const LEDEvTypeList* record, CDvIODevice* owner)
{
    // A null record leaves the conditions as they are and only sets the owner.
    if (record) {
        for (int i = 0; i < Conditions; ++i) {
            std::memcpy(Cond[i].Name, record->Cond[i].Name, sizeof Cond[i].Name);
            TerminateText(Cond[i].Name);
            Cond[i].EventKey = record->Cond[i].EventKey;
            Cond[i].ToolType = record->Cond[i].ToolType;
            Cond[i].ToolId = record->Cond[i].ToolId;
            // Tools are left null for RelinkTools, which resolves them from the copied ids.
            Cond[i].Tool = nullptr;
        }
    }
    Owner = owner;
}

void LEDEvTypeList::RelinkTools()
{
    for (LEDCondition& c : Cond) {
        // Cleared first, so a tool no longer in APToolArray leaves the condition unlinked instead
        // of keeping a stale pointer.
        c.Tool = nullptr;
        if (c.ToolId == -1 || c.EventKey == -1) continue;
        for (APPTool* tool : APToolArray)
            if (tool && tool->ObId == uint32_t(c.ToolId) && tool->ObC == c.ToolType) c.Tool = tool;
    }
}

void LEDEvTypeList::DropTools()
{
    for (LEDCondition& c : Cond) Unlink(c);
}

// Example: prev 0 and now 1 make both CondTrue and CondRise hold, so one draw gives two events;
// prev 1 and now 1 make only CondTrue hold, so an LED that stays on reports on every draw.
bool LEDEvTypeList::Holds(int i, uint8_t prev, uint8_t now)
{
    switch (i) {
    case CondTrue: return now == 1;
    case CondFalse: return now == 0;
    case CondRise: return prev == 0 && now == 1;
    case CondFall: return prev == 1 && now == 0;
    default: return false;
    }
}

void LEDEvTypeList::Report(uint8_t prev, uint8_t now, const char* label)
{
    for (int i = 0; i < Conditions; ++i) {
        LEDCondition& c = Cond[i];
        if (!c.Tool || !Holds(i, prev, now)) continue;
        char text[96];
        // Name and label are joined, with a trailing space, into a 96-byte buffer, and snprintf
        // cuts longer text short; only the low byte of EventKey reaches the tool.
        std::snprintf(text, sizeof text, "%s %s ", c.Name, label ? label : "");
        c.Tool->PutEvent(static_cast<unsigned char>(c.EventKey & 0xFF), text);
    }
}

namespace {

// After a load: the pending list record owned by the LED becomes its list.
void ClaimEventList(CDvIODevice* led, LEDEvTypeList* list)
{
    // Finds the stored list whose owner id and class BuildLink stamped when the LED was saved; a
    // negative index leaves the LED with its fresh default list.
    int i = Persist::GetIdViaOwner(led->ObId, unsigned(led->ObC), LEDEvTypeList::Type);
    if (i < 0) return;
    LEDEvTypeList* record = dynamic_cast<LEDEvTypeList*>(PersArray[size_t(i)]);
    if (!record) return;
    // The conditions are copied first, the record then goes to TakeRecord, and only after that are
    // tools looked up from the copied ids.
    list->CopyConditions(record, led);
    TakeRecord(record);
    list->RelinkTools();
}

// The Configure command: "LED Indicator Setup"; after OK the LED is drawn anew.
void RunLedSetup(CDvIODevice* led, HWND window, uint32_t& onColor, uint32_t& offColor, LEDEvTypeList* list)
{
    // The dialog gets both colours by reference and the list itself; after OK the LED is redrawn
    // at offsets 0, 0 with layers -1 to show the result.
    CLedset1 dialog(nullptr, led, window, onColor, offColor, list);
    if (dialog.DoModal(GetActiveWindow()) == IDOK) led->Draw(window, 0, 0, -1, -1);
}

const char* TermActName(const CDvIODevice* led)
{
    // Without a term-act, the LED's own description is the label.
    return led->CDvTAct ? led->CDvTAct->Name : led->ObDesc;
}

}  // namespace

// ---- WLed0003 -----------------------------------------------------------------------

WLed0003::WLed0003(HWND window, int x, int y, int width, int height, const char* name)
    : WLED1(window, x, y, width, height, name), EvList(new LEDEvTypeList(this))
{
    // Replaces the type and size that WLED1 set, so the record is saved as the larger event LED.
    SetType(Type);
    SetSize(RecordSize);
}

WLed0003::WLed0003() : EvList(new LEDEvTypeList(this))
{
    SetType(Type);
    SetSize(RecordSize);
}

WLed0003::WLed0003(void* file, HWND window)
{
    // The stored EvList pointer is read with the rest of the record and means nothing; a fresh
    // default list replaces it, and GetMember later copies in the stored conditions.
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WLed0003");
    TidyLoaded();
    EvList = nullptr;
    HWnd = window;
    // Status starts at 0, so the first Draw compares against off: an LED that reads on then
    // reports both Condition True and Change False to True.
    Status = 0;
    EvList = new LEDEvTypeList(this);
}

WLed0003::WLed0003(const WLed0003& other) : WLED1(other), EvList(new LEDEvTypeList(*other.EvList))
{
    // The list was copied field by field, Owner included, so it is pointed back at this LED.
    EvList->Owner = this;
}

WLed0003& WLed0003::operator=(const WLed0003& other)
{
    if (this != &other) {
        // The list keeps its own allocation; only its contents are assigned, and then its owner is
        // reset to this LED.
        WLED1::operator=(other);
        *EvList = *other.EvList;
        EvList->Owner = this;
    }
    return *this;
}

WLed0003::~WLed0003() { delete EvList; }

const char* WLed0003::TerminalLabel() const
{
    // A term-act with a terminal labels events by the terminal's caption; otherwise TermActName
    // decides.
    if (CDvTAct && CDvTAct->CDvTrm) return CDvTAct->CDvTrm->Caption;
    return TermActName(this);
}

void WLed0003::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // prev must be taken before ReadStatus overwrites Status, and events are reported before
    // DrawPlaced, so an LED that is not painted still reports.
    uint8_t prev = Status;
    ReadStatus();
    if (EvList) EvList->Report(prev, Status, TerminalLabel());
    // When DrawPlaced refuses, neither the draw offsets nor the link are updated.
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::DrawDC dc(window);
        if (dc.get()) DrawSunkenBox(dc, LEDRect, dx, dy, Status == 1 ? OnColor : OffColor);
    }
    // The offsets are kept, because RefillBoxTo erases at the last draw offsets.
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WLed0003::DeleteReference(APPBase*)
{
    // Whatever object is going, every condition is unlinked, not only those that point at it.
    if (EvList) EvList->DropTools();
}

void WLed0003::GetMember()
{
    CDvIODevice::GetMember();
    // The base takes its members first, then the pending list record is claimed, and the texts
    // come last.
    if (EvList) ClaimEventList(this, EvList);
    ClaimTexts();
}

void WLed0003::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    RunLedSetup(this, window, OnColor, OffColor, EvList);
}

void WLed0003::BuildId()
{
    CDvIODevice::BuildId();
    if (EvList) EvList->BuildId();
}

void WLed0003::BuildLink()
{
    CDvIODevice::BuildLink();
    if (!EvList) return;
    // NSetOwner stamps the LED's id and class on the list before it writes its links;
    // ClaimEventList searches by exactly that owner on the next load.
    EvList->NSetOwner(ObId, unsigned(ObC));
    EvList->BuildLink();
}

void WLed0003::NSaveToFile(HANDLE file, int mode)
{
    CDvIODevice::NSaveToFile(file, mode);
    WriteImage(file);
    // The list record follows the LED's own image in the file and is written only while EvList is
    // set.
    if (EvList) EvList->NSaveToFile(file, mode);
}

// ---- WLed0004 -----------------------------------------------------------------------

WLed0004::WLed0004(HWND window, int x, int y, int width, int height, const char* name)
    : WLED2(window, x, y, width, height, name), EvList(new LEDEvTypeList(this))
{
    SetType(Type);
    SetSize(RecordSize);
    // Unlike the square LED, the name is also copied into ObDesc, which TerminalLabel falls back
    // on for an LED with no term-act.
    CopyText(ObDesc, name);
}

WLed0004::WLed0004() : EvList(new LEDEvTypeList(this))
{
    SetType(Type);
    SetSize(RecordSize);
}

WLed0004::WLed0004(void* file, HWND window)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WLed0004");
    TidyLoaded();
    EvList = nullptr;
    HWnd = window;
    // As with the square LED, Status 0 makes the first draw compare against off.
    Status = 0;
    EvList = new LEDEvTypeList(this);
}

WLed0004::WLed0004(const WLed0004& other) : WLED2(other), EvList(new LEDEvTypeList(*other.EvList))
{
    EvList->Owner = this;
}

WLed0004& WLed0004::operator=(const WLed0004& other)
{
    if (this != &other) {
        WLED2::operator=(other);
        *EvList = *other.EvList;
        EvList->Owner = this;
    }
    return *this;
}

WLed0004::~WLed0004() { delete EvList; }

const char* WLed0004::TerminalLabel() const { return TermActName(this); }

void WLed0004::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    uint8_t prev = Status;
    ReadStatus();
    if (EvList) EvList->Report(prev, Status, TerminalLabel());
    // Events are reported before the layer check, so an LED on a layer that is not shown still
    // reports them.
    if (!CheckLayer(Layer, layerA)) return;
    APPBase::Draw(window, dx, dy, layerA, layerB);
    if (IsSelected == 1) HighLite(window, layerA, layerB, dx, dy);
    {
        win::DrawDC dc(window);
        if (dc.get()) {
            // The black pen outlines the disc for the rest of this block.
            PenFor black(PS_SOLID, 1, RGB(0, 0, 0));
            win::Select usePen(dc, black);
            DrawDiscs(dc, Status == 1 ? OnColor : OffColor,
                      {RECT{X + DrawX, Y + DrawY, X + Width + DrawX, Y + Height + DrawY}});
        }
    }
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WLed0004::DeleteReference(APPBase*)
{
    if (EvList) EvList->DropTools();
}

void WLed0004::GetMember()
{
    CDvIODevice::GetMember();
    if (EvList) ClaimEventList(this, EvList);
    ClaimTexts();
}

void WLed0004::GetProperties(bool show, unsigned char mask, HWND window)
{
    // Defers wholly to WLED2; the event list is edited through DefineIOMessage instead.
    WLED2::GetProperties(show, mask, window);
}

void WLed0004::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    RunLedSetup(this, window, OnColor, OffColor, EvList);
}

void WLed0004::BuildId()
{
    CDvIODevice::BuildId();
    if (EvList) EvList->BuildId();
}

void WLed0004::BuildLink()
{
    CDvIODevice::BuildLink();
    if (!EvList) return;
    EvList->NSetOwner(ObId, unsigned(ObC));
    EvList->BuildLink();
}

void WLed0004::NSaveToFile(HANDLE file, int mode)
{
    CDvIODevice::NSaveToFile(file, mode);
    WriteImage(file);
    if (EvList) EvList->NSaveToFile(file, mode);
}
