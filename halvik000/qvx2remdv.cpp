// The remote unit: construction, connection to its gateway, decoders,
// persistence.
#include <winsock2.h>  // before windows.h
#include "qvx2remdv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "apptool.h"
#include "callout.h"
#include "cdvact.h"
#include "cdvtact.h"
#include "fileio.h"
#include "firmware.h"
#include "fujipanel.h"
#include "gateway_dialogs.h"
#include "gateway_frames.h"
#include "gateway_group.h"
#include "gateway_link.h"
#include "globals.h"
#include "mimic.h"
#include "minibrite.h"
#include "profile.h"
#include "pyx4.h"
#include "rqthread.h"
#include "wctcp000dv.h"
#include "wiomsg.h"
#include "wprop.h"

// The in-memory object size and the profile record size, shared by the loading constructor and
// NSaveToFile.
const StoredForm QVX2RemDv::Stored = {int(sizeof(QVX2RemDv)), QVX2RemDv::RecordSize};

namespace {

// Each lamp has a caption, a position, a width, and off and on colours. SetupMiniBrite fixes the
// height at 16.
struct LampDesc {
    const char* caption;
    int x, y, width;
    uint32_t off, on;
};
// Lamp i shows bit i of the unit status.
const LampDesc UnitLamps[QVX2RemDv::LampCount] = {
    {" Hi Lvl", 100, 122, 80, 0x000080, 0x0000FF},
    {" LVPR", 100, 106, 80, 0x000080, 0x0000FF},
    {" Comp Ovld", 100, 90, 80, 0x000080, 0x0000FF},
    {" Pump Ovld", 100, 74, 80, 0x000080, 0x0000FF},
    {" Lo Flow", 100, 58, 80, 0x000080, 0x0000FF},
    {" Lo Suction", 100, 42, 80, 0x000080, 0x0000FF},
    {" Hi Disch", 100, 26, 80, 0x000080, 0x0000FF},
    {" Fault", 100, 10, 80, 0x000080, 0x0000FF},
    {" 15 ", 180, 122, 100, 0x008080, 0x0000FF},
    {" 14 ", 180, 106, 100, 0x008080, 0x0000FF},
    {" 13 ", 180, 90, 100, 0x008080, 0x0000FF},
    {" 12 ", 180, 74, 100, 0x008080, 0x0000FF},
    {" Comp Pump Run ", 180, 58, 100, 0x808000, 0xFFFF00},
    {" Lo Refrig Warn ", 180, 42, 100, 0x008080, 0x00FFFF},
    {" Hi Pr Warn ", 180, 26, 100, 0x008080, 0x00FFFF},
    {" LoLevel Warn ", 180, 10, 100, 0x008080, 0x00FFFF},
};

// The unit's actions: CDVa slot order.
const uint8_t SlotKinds[QVX2RemDv::ActionSlots] = {
    gw::PollStatus, gw::PowerOff, gw::PowerOn, gw::PollDisplay,
    gw::PollRangeType, gw::PollAlarms, gw::PollOutputs, gw::AdjustSV,
};
// The polls, in the order they are queued.
const uint8_t PolledKinds[] = {gw::PollStatus, gw::PollRangeType, gw::PollDisplay, gw::PollAlarms,
                               gw::PollOutputs};
// This name marks the binding that carries the port terminal. GetMember finds it again by this
// name.
const char* const RemoteIoAction = "Perform Remote IO";
// The same number is used for both ids of that action.
enum { RemoteIoId = 99 };

// Every kind in SlotKinds and PolledKinds is present in SlotKinds, so the callers here never get
// -1.
int SlotOf(uint8_t kind)
{
    for (int i = 0; i < QVX2RemDv::ActionSlots; ++i)
        if (SlotKinds[i] == kind) return i;
    return -1;
}

// The frame goes into the tool array, and the destructor removes it from APToolArray before
// deleting it.
APCalloutFrame* NewCalloutFrame(int x, int y)
{
    auto* frame = new APCalloutFrame(nullptr, x, y, "APCFrame", 0x808080, 0xC0C0C0);
    AddToAPToolArray(frame);
    return frame;
}

}  // namespace

// The station is cut to 8 bits. The faceplate sits 10, 10 inside the unit, and no callout frame is
// made until AddCalloutMenu.
QVX2RemDv::QVX2RemDv(HWND window, int x, int y, int width, int height, const char* label, int station)
    : CDvIODevice(window, x, y, width, height, label)
{
    SetType(int(Type));
    SetSize(RecordSize);
    AddLabel(label);
    IORect = {x, y, x + width, y + height};
    // The decoders compare reply bytes against StationId, so a station above 255 would never match
    // after this cut.
    StationId = uint8_t(station);
    Faceplate = new FUJIPanel(window, x + 10, y + 10, label);
    SetupMiniBrite();
    MC = new MimicIOConn(0, 0, hLibMain, this);
}

QVX2RemDv::QVX2RemDv(HANDLE file, HWND window)
{
    SetType(int(Type));
    SetSize(RecordSize);
    ReadStored(this, file, Stored, int(Type), "QVX2RemDv");
    TidyLoaded();
    HWnd = window;
    ComputeOutline();
    ComputeHitRect();
    // FaceplateAt holds the offset that NSaveToFile stored. An offset of 0, 0 is treated as unset
    // and placed at 10, 10.
    int fx = FaceplateAt[0], fy = FaceplateAt[1];
    if (fx == 0 && fy == 0) fx = fy = 10;
    Faceplate = new FUJIPanel(window, X + fx, Y + fy, Label);
    SetupMiniBrite();
    APC = NewCalloutFrame(X, Y);
}

// Pointer fields come in with the stored record, so they are cleared here. The loading constructor
// then builds the faceplate, lamps and callout frame anew.
void QVX2RemDv::TidyLoaded()
{
    CDvIODevice::TidyLoaded();
    TextChain = nullptr;
    CaptureTool = nullptr;
    MC = nullptr;
    std::fill(std::begin(Lamps), std::end(Lamps), nullptr);
    Faceplate = nullptr;
    APC = nullptr;
    std::fill(std::begin(CDVa), std::end(CDVa), nullptr);
    // This makes sure the loaded port name is terminated before it is attached or exported.
    TerminateText(PortName);
    IsSelected = 0;
    IsHighlighted = 0;
}

QVX2RemDv::~QVX2RemDv()
{
    {
        // Nothing of the engine may reach this unit any more: its polls and
        // a recorded callout go, and so does its menu.
        EngineGuard lock;
        // The walk goes backward, so removing entry i leaves the entries still to be checked in
        // place.
        for (size_t i = DRarray.size(); i-- > 0;) {
            WIOMsg* r = DRarray[i];
            if (r && r->Parm2 == AsData(this)) {
                DRq.DeleteRequest(int(i));
                delete r;
            }
        }
        // The recorded callout is a member object: it is emptied, not deleted.
        if (CalloutRequest.Parm2 == AsData(this)) {
            CalloutRequest.Parm2 = nullptr;
            CalloutRequest.Group = nullptr;
        }
        if (APC) {
            APToolArray.erase(std::remove(APToolArray.begin(), APToolArray.end(), static_cast<APPTool*>(APC)),
                              APToolArray.end());
            delete APC;
            APC = nullptr;
        }
    }
    // Every binding of the gateway that still names this unit lets go.
    if (WCTCP000Dv* gateway = Gateway()) {
        // Every action of the gateway and each of its terminal actions is visited, and only
        // bindings that point at this unit are cleared.
        for (CDvAct* act = gateway->Fw ? gateway->Fw->ActList : nullptr; act; act = act->NextAct())
            for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
                if (t->CDvIOD == this) t->CDvIOD = nullptr;
    }
    // Owner and terminal-action pointers are dropped last, after the gateway walk has used the
    // owner.
    CDvTAct = nullptr;
    CDvTOwner = nullptr;
    for (MiniBriteR*& lamp : Lamps) {
        delete lamp;
        lamp = nullptr;
    }
    delete Faceplate;
    Faceplate = nullptr;
}

// This is null when the owner is missing or is not a gateway.
WCTCP000Dv* QVX2RemDv::Gateway() const { return dynamic_cast<WCTCP000Dv*>(CDvTOwner); }

// Without a faceplate there is no model, and every register decoder checks for that.
gw::PYX4* QVX2RemDv::Model() const { return Faceplate ? Faceplate->Model : nullptr; }

void QVX2RemDv::SetupMiniBrite()
{
    for (int i = 0; i < LampCount; ++i) {
        const LampDesc& l = UnitLamps[i];
        // The old lamp is deleted first, so a second call replaces the lamps rather than adding to
        // them.
        delete Lamps[i];
        Lamps[i] = new MiniBriteR(l.x, l.y, l.width, 16, l.off, l.on, l.caption);
    }
}

// ---------------------------------------------------------------------------
// Connection to the gateway.

void QVX2RemDv::RemoteConnect(HWND window, WCTCP000Dv* gateway, const char* port)
{
    // Without firmware there is no action list to bind into, so nothing is changed.
    if (!gateway || !gateway->Fw) return;
    CDvFirmware* fw = gateway->Fw;
    std::memset(PortName, 0, sizeof PortName);
    // The copy is limited to one byte less than the field, and the memset before it keeps the name
    // terminated. A null port gives an empty name.
    std::strncpy(PortName, port ? port : "", sizeof PortName - 1);

    // Each new action becomes the head of the firmware's action list.
    CDvAct* remote = new CDvAct(RemoteIoAction, fw->ActList, fw, RemoteIoId, RemoteIoId, 0);
    fw->ActList = remote;
    remote->CDvTAct = new CDvTermAct(20, 75, 20, 20, "0", nullptr, remote);
    remote->CDvTAct->PAttachTerm(PortName, "0");
    remote->CDvTAct->ConnectIOD(this, gateway);

    // Each slot gets an action named by its kind, with both ids equal to the kind, and a terminal
    // named by the kind in decimal. The 4-byte name fits "255" plus its terminator.
    for (int slot = 0; slot < ActionSlots; ++slot) {
        uint8_t kind = SlotKinds[slot];
        CDvAct* act = new CDvAct(gw::KindName(kind), fw->ActList, fw, kind, kind, 0);
        fw->ActList = act;
        // CDVa keeps the slot order of SlotKinds, and SlotOf indexes it that way.
        CDVa[slot] = act;
        char name[4];
        std::snprintf(name, sizeof name, "%d", kind);
        act->CDvTAct = new CDvTermAct(20, 75, 20, 20, name, nullptr, act);
        act->CDvTAct->ConnectIOD(this, gateway);
    }
    EvList(window, gateway, port);
}

void QVX2RemDv::EvList(HWND window, WCTCP000Dv* gateway, const char*)
{
    if (!gateway) return;
    // The five polls are queued in PolledKinds order, each with its slot's action and this unit as
    // its data.
    for (uint8_t kind : PolledKinds) gateway->AddRequest(CDVa[SlotOf(kind)], 2, AsData(this), window);
}

void QVX2RemDv::AddCalloutMenu()
{
    // The frame is created on demand, because a placed unit has none until now.
    if (!APC) APC = NewCalloutFrame(X, Y);
    // Each menu item carries the slot action and this unit's station id.
    APC->AddMenuItem(1, APC->LastItem, APC->ItemHeight, "Start Unit", CDVa[SlotOf(gw::PowerOn)], StationId, this);
    APC->AddMenuItem(2, APC->LastItem, APC->ItemHeight, "Stop Unit", CDVa[SlotOf(gw::PowerOff)], StationId, this);
    APC->AddMenuItem(3, APC->LastItem, APC->ItemHeight, "Adjust SV", CDVa[SlotOf(gw::AdjustSV)], StationId, this);
}

// ---------------------------------------------------------------------------
// Decoders.

bool QVX2RemDv::AcceptsRegister(const uint8_t* reply, int reg) const
{
    gw::ReplyHeader h = gw::ParseReplyHeader(reply);
    // The head byte, the station nibble and the register number must all match. Bytes 0xAC, 0x12,
    // 0x30 pass for station 1 and register 19.
    return h.first == gw::RegisterReplyHead && h.station == StationId && h.reg == reg;
}

void QVX2RemDv::ObtainUnitStatus(const uint8_t* reply)
{
    // A status reply has its own layout: byte 1 is the whole station id and byte 2 is the command.
    if (reply[0] != 0x42 || reply[1] != StationId || reply[2] != gw::UnitCmdStatus) return;
    // Bytes 20 and 21 become the low half of the status, low byte first, and the high half is
    // kept. Bytes 0x05 and 0x80 give 0x8005, which lights lamps 0, 2 and 15.
    UnitStatus = (UnitStatus & 0xFFFF0000u) | uint32_t(reply[20]) | uint32_t(reply[21]) << 8;
}

void QVX2RemDv::ObtainProcess(const uint8_t* reply)
{
    // Register 19 carries PV and SV, and the value bytes start at reply byte 4.
    if (Model() && AcceptsRegister(reply, 19)) Model()->DecodeProcess(reply + 4);
}

void QVX2RemDv::ObtainRangeType(const uint8_t* reply)
{
    if (!Model() || !AcceptsRegister(reply, 7)) return;
    // Decoding starts from a copy of the current range, so a code missing from the table keeps the
    // old name and letter.
    gw::RangeRecord record = Model()->Range;
    Model()->DecodeRangeType(record, reply + 4);
}

void QVX2RemDv::ObtainAlarms(const uint8_t* reply)
{
    // Register 33 carries the alarm bits.
    if (Model() && AcceptsRegister(reply, 33)) Model()->DecodeAlarms(reply + 4);
}

void QVX2RemDv::ObtainOutputs(const uint8_t* reply)
{
    // Register 1 carries the output word.
    if (Model() && AcceptsRegister(reply, 1)) Model()->DecodeOutputs(reply + 4);
}

// ---------------------------------------------------------------------------
// Loading and saving.

void QVX2RemDv::GetMember()
{
    // The gateway's saved model first, whatever the order of the canvas list.
    for (APPOBJ* object : ::array)
        if (auto* gateway = dynamic_cast<WCTCP000Dv*>(object)) gateway->ClaimMembers();
    // The base members and the texts are claimed after every gateway has claimed its own.
    CDvIODevice::GetMember();
    ClaimTexts();
    WCTCP000Dv* gateway = Gateway();
    if (!gateway) {
        // Found through the bindings that name this unit.
        for (APPOBJ* object : ::array) {
            auto* g = dynamic_cast<WCTCP000Dv*>(object);
            // The search continues past a match, so the last gateway whose status binding names
            // this unit becomes the owner.
            if (g && g->FindUnitAction(gw::KindName(gw::PollStatus), this)) gateway = g;
        }
        CDvTOwner = gateway;
    }
    if (!gateway) return;
    for (int slot = 0; slot < ActionSlots; ++slot)
        CDVa[slot] = gateway->FindUnitAction(gw::KindName(SlotKinds[slot]), this);
    if (CDvAct* remote = gateway->FindUnitAction(RemoteIoAction, this))
        if (remote->CDvTAct && !remote->CDvTAct->CDvTrm) remote->CDvTAct->PAttachTerm(PortName, "0");
    // The callout menu is rebuilt and the polls are queued again, because neither is part of the
    // stored record.
    AddCalloutMenu();
    EvList(HWnd, gateway, PortName);
}

void QVX2RemDv::GetProperties(bool show, unsigned char mask, HWND window)
{
    CDvIODevice::GetProperties(show, mask, window);
    // The base dialog runs first, then the unit's own property dialog from hResLib.
    WProp dialog("IDD_DPROP", mask);
    dialog.ShowDialog(hResLib, window);
}

void QVX2RemDv::BuildId()
{
    // The unit's own id is set first, then the object base's id, then the mimic connection's when
    // there is one.
    NSetId();
    APPOBJ::BuildId();
    if (MC) MC->BuildId();
}

void QVX2RemDv::BuildLink()
{
    CDvIODevice::BuildLink();
    // Every binding of the gateway that names this unit is saved with it.
    if (WCTCP000Dv* gateway = Gateway())
        for (CDvAct* act = gateway->Fw ? gateway->Fw->ActList : nullptr; act; act = act->NextAct())
            for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
                if (t->CDvIOD == this) t->SetInUse(this, gateway);
}

void QVX2RemDv::NSaveToFile(HANDLE file, int mode)
{
    if (Faceplate) {
        // The faceplate's offset from the unit is stored as 16 bits before the record is written,
        // and the loading constructor places the faceplate from it.
        FaceplateAt[0] = int16_t(Faceplate->Panel.left - X);
        FaceplateAt[1] = int16_t(Faceplate->Panel.top - Y);
    }
    CDvIODevice::NSaveToFile(file, mode);
    WriteStored(this, file, Stored);
}

void QVX2RemDv::Export()
{
    std::ostream& out = ExpFile;
    // The rectangle is written in decimal and the rest in hex. CDVa, APC and the owner fields are
    // written as addresses.
    out << "***QVX2RemDv***\n"
        << std::dec << "IORect.top:" << IORect.top << "\nIORect.left:" << IORect.left
        << "\nIORect.right:" << IORect.right << "\nIORect.bottom:" << IORect.bottom << "\n"
        << std::hex << "BkColor:" << BkColor << "\nPortName:" << PortName << "\nStationId:" << unsigned(StationId)
        << "\nRemStatus:" << unsigned(RemStatus) << "\nCDVaOwnId:" << static_cast<const void*>(CDVaOwnId)
        << "\nCDVaOwnCl:" << static_cast<const void*>(CDVaOwnCl) << "\nCDVa:" << static_cast<const void*>(CDVa)
        << "\nAPC:" << static_cast<const void*>(APC) << "\n";
    CDvIODevice::Export();
    out << std::dec;   // the shared stream stays decimal for what follows
}
