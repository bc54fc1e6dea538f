// The gateway device: construction, model, connection, persistence.
#include "wctcp000dv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "apotext.h"
#include "cdvact.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "errors.h"
#include "fileio.h"
#include "firmware.h"
#include "gateway_dialogs.h"
#include "gateway_group.h"
#include "gateway_link.h"
#include "globals.h"
#include "halvik_plugin.h"
#include "mimic.h"
#include "minibrite.h"
#include "pyx4.h"
#include "qvx2remdv.h"
#include "rqthread.h"
#include "wiomsg.h"

const StoredForm WCTCP000Dv::Stored = {WCTCP000Dv::ImageSize, WCTCP000Dv::RecordSize};

namespace {

// Gateways read from a profile whose saved model is not claimed yet.
std::vector<WCTCP000Dv*> g_unclaimed;

struct LampDesc {
    const char* caption;
    int x, y;
};
// Lamp i shows bit i of the gateway status.
const LampDesc GatewayLamps[WCTCP000Dv::LampCount] = {
    {"  R3 Level", 300, 52}, {"  R3 Fault", 300, 36}, {"  R3 Temp", 300, 20},
    {"  R2 Level", 200, 52}, {"  R2 Fault", 200, 36}, {"  R2 Temp", 200, 20},
    {"  R1 Level", 100, 52}, {"  R1 Fault", 100, 36}, {"  R1 Temp", 100, 20},
};

struct AssemblyDesc {
    const char* name;
    short x, y, w, h;
    int terminals;
};
const AssemblyDesc Assemblies[] = {
    {"R1-R3", 227, 152, 91, 11, 2}, {"P1", 227, 133, 25, 7, 1}, {"P2", 263, 133, 25, 7, 1},
    {"P3", 298, 133, 25, 7, 1},     {"P4", 334, 133, 25, 7, 1},
};

}  // namespace

WCTCP000Dv::WCTCP000Dv(HWND window, int x, int y, int, int, const char* label)
    : CDvDevice(window, x, y, BodyWidth, BodyHeight, label), Link(new GatewayLink)
{
    SetType(int(Type));
    SetSize(RecordSize);
    Layer = -1;
    LEDRect = {x, y, x + BodyWidth, y + BodyHeight};
    DRect = {x - 2, y - 20, x + BodyWidth + 2, y + BodyHeight + 2};
    ComputeOutline();
    ComputeHitRect();
    BuildStruct(window);
    SetupMiniBrite();
    OnColor = 0x808080;
}

WCTCP000Dv::WCTCP000Dv(HANDLE file, HWND window) : Link(new GatewayLink)
{
    SetType(int(Type));
    SetSize(RecordSize);
    ReadStored(this, file, Stored, int(Type), "WCTCP000Dv");
    TidyLoaded();
    HWnd = window;
    ComputeOutline();
    ComputeHitRect();
    g_unclaimed.push_back(this);
}

void WCTCP000Dv::TidyLoaded()
{
    // The image's pointers and handles mean nothing: the model is rebuilt.
    TAList = nullptr;
    Fw = nullptr;
    MC = nullptr;
    DataMap = nullptr;
    TextChain = nullptr;
    CaptureTool = nullptr;
    SavedFont = nullptr;
    TAct[0] = TAct[1] = nullptr;
    Socket = INVALID_SOCKET;
    Group = nullptr;
    std::fill(std::begin(Lamps), std::end(Lamps), nullptr);
    IsSelected = 0;
    IsHighlighted = 0;
    if (Layer < -1 || Layer > 65535) Layer = -1;
}

WCTCP000Dv::~WCTCP000Dv()
{
    g_unclaimed.erase(std::remove(g_unclaimed.begin(), g_unclaimed.end(), this), g_unclaimed.end());
    // Only this gateway's connection ends; its thread is gone before the
    // gateway's model is taken down.
    Link->Close();
    {
        // The units' requests go with the actions of the firmware; a
        // recorded callout of this gateway's group must not outlive it.
        EngineGuard lock;
        if (Group && CalloutRequest.Group == Group) {
            CalloutRequest.Group = nullptr;
            CalloutRequest.Parm2 = nullptr;
            CalloutPending = false;
        }
        for (MiniBriteR*& lamp : Lamps) {
            delete lamp;
            lamp = nullptr;
        }
    }
    if (Group) Group->Device = nullptr;
    DeleteUnits();
    delete Link;
}

void WCTCP000Dv::DeleteUnits()
{
    // The units go with their gateway. They are let go by every binding
    // first, so that neither they nor the bindings reach the other while the
    // model is taken down.
    std::vector<QVX2RemDv*> units;
    for (CDvAct* act = Fw ? Fw->ActList : nullptr; act; act = act->NextAct())
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
            if (auto* unit = dynamic_cast<QVX2RemDv*>(t->CDvIOD)) {
                t->CDvIOD = nullptr;
                if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
            }
    for (QVX2RemDv* unit : units) {
        unit->CDvTAct = nullptr;
        unit->CDvTOwner = nullptr;
        {
            EngineGuard lock;
            ::array.erase(std::remove(::array.begin(), ::array.end(), static_cast<APPOBJ*>(unit)), ::array.end());
        }
        delete unit;
    }
}

void WCTCP000Dv::SetupMiniBrite()
{
    for (int i = 0; i < LampCount; ++i) {
        delete Lamps[i];
        Lamps[i] = new MiniBriteR(GatewayLamps[i].x, GatewayLamps[i].y, 80, 16, 0x000080, 0x0000FF,
                                  GatewayLamps[i].caption);
    }
}

void WCTCP000Dv::AddActionWithBinding(const char* name, int id, const char* assembly, const char* terminal,
                                      int slot)
{
    CDvAct* act = new CDvAct(name, Fw->ActList, Fw, uint16_t(id), uint16_t(id), 0);
    Fw->ActList = act;
    char bindingName[32];
    std::snprintf(bindingName, sizeof bindingName, "%s,%s", assembly, terminal);
    act->CDvTAct = new CDvTermAct(20, 75, 20, 20, bindingName, nullptr, act);
    act->CDvTAct->PAttachTerm(assembly, terminal);
    TAct[slot] = act->CDvTAct;
}

void WCTCP000Dv::BuildStruct(HWND window)
{
    HWnd = window;
    BuildModel();
    AddRequest(TAct[0]->CDvOwn, 0, nullptr, window);
}

// Connector, firmware "QVX3R15" with its group, the assemblies R1-R3 and P1
// to P4, and the gateway's two actions bound to R1-R3.
void WCTCP000Dv::BuildModel()
{
    MC = new MimicIOConn(0, 0, hLibMain, this);
    Fw = new CDvFirmware("QVX3R15", this, 0);
    Group = new CDvTcpFwGrp;
    Fw->CDvFwG = Group;
    Group->SetOwn(Fw);
    Group->Device = this;
    for (const AssemblyDesc& a : Assemblies) {
        TAList = new CDvTermAsm(a.x, a.y, a.w, a.h, a.name, 0, TAList, this);
        for (int t = a.terminals - 1; t >= 0; --t) {
            char name[4] = {char('0' + t), 0};
            TAList->CDvTrm = new CDvTermination(0, 0, 20, 20, name, "", 0, TAList->CDvTrm, TAList);
        }
    }
    AddActionWithBinding(gw::KindName(gw::PollPortStatus), gw::PollPortStatus, "R1-R3", "0", 0);
    AddActionWithBinding(gw::KindName(gw::PollAnalogData), gw::PollAnalogData, "R1-R3", "1", 1);
}

void WCTCP000Dv::AddRequest(CDvAct* action, uint16_t parm1, CDvData* parm2, HWND window)
{
    if (!action || !Group) return;
    WIOMsg* request = new WIOMsg(window, Group, action->IBMsgId, action->OBMsgId, action, parm1, parm2);
    request->SetStatus(true);
    EngineGuard lock;
    DRq.AddRequest(request);
}

// ---------------------------------------------------------------------------
// Loading: the saved model comes back once every record is read.

void WCTCP000Dv::GetMember() { ClaimMembers(); }

void WCTCP000Dv::ClaimMembers()
{
    auto pending = std::find(g_unclaimed.begin(), g_unclaimed.end(), this);
    if (pending == g_unclaimed.end()) return;
    g_unclaimed.erase(pending);

    // The model as built, then the saved parts merged into it: connector,
    // texts, firmware with the gateway's own actions (and their saved
    // requests), assemblies.
    HWND window = HWnd;
    BuildModel();
    SetupMiniBrite();
    CDvDevice::GetMember();

    // The units' actions: every further saved action of the firmware comes
    // back in its saved order with its bindings, reconnected to its unit.
    // Their saved requests are dropped: each unit queues its polls anew.
    std::vector<CDvAct*> records;
    for (Persist* p : PersArray)
        if (p && p->ObC == CDvAct::Type && p->OwnerId == Fw->ObId && p->OwnerType == unsigned(Fw->ObC))
            if (auto* act = dynamic_cast<CDvAct*>(p)) records.push_back(act);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        CDvAct* loaded = *it;
        CDvAct* act = new CDvAct("Dummy", Fw->ActList, Fw);
        act->Copy(loaded, Fw);
        Fw->ActList = act;
        for (;;) {
            int i = GetIdViaOwner(loaded->ObId, unsigned(loaded->ObC), CDvTermAct::TypeCode);
            if (i < 0) break;
            auto* savedBinding = dynamic_cast<CDvTermAct*>(PersArray[size_t(i)]);
            if (savedBinding) {
                auto* binding = new CDvTermAct(20, 75, 20, 20, "", act->CDvTAct, act);
                binding->Copy(savedBinding, act);
                act->CDvTAct = binding;
                binding->GetMember(act->CDvTAct);
            }
            TakeRecord(PersArray[size_t(i)]);
        }
        for (;;) {
            int i = GetIdViaOwner(loaded->ObId, unsigned(loaded->ObC), WIOMsg::Type);
            if (i < 0) break;
            TakeRecord(PersArray[size_t(i)]);
        }
        TakeRecord(loaded);
    }

    // Exactly one active "Poll Port Status" request.
    CDvAct* portStatus = TAct[0] ? TAct[0]->CDvOwn : nullptr;
    bool queued = false;
    {
        EngineGuard lock;
        for (WIOMsg* r : DRarray)
            if (r && r->CDvA == portStatus) {
                r->SetStatus(true);
                queued = true;
            }
    }
    if (!queued) AddRequest(portStatus, 0, nullptr, window);
    StartFromProfile(hWndMain);
}

CDvAct* WCTCP000Dv::FindUnitAction(const char* name, const APPOBJ* unit) const
{
    CDvAct* found = nullptr;
    for (CDvAct* act = Fw ? Fw->ActList : nullptr; act; act = act->NextAct()) {
        if (std::strncmp(act->ActName, name, sizeof act->ActName) != 0) continue;
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
            if (t->CDvIOD && static_cast<const APPOBJ*>(t->CDvIOD) == unit) found = act;
    }
    return found;
}

void WCTCP000Dv::NSaveToFile(HANDLE file, int mode)
{
    CDvDevice::NSaveToFile(file, mode);
    WriteStored(this, file, Stored);
}

// ---------------------------------------------------------------------------
// Connection and commands.

namespace {

sockaddr_in AddressOf(const uint8_t ip[4], uint16_t port)
{
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr(text);
    return address;
}

}  // namespace

bool WCTCP000Dv::Connect(HWND target)
{
    SockAddr = AddressOf(m_IPAddress, m_Port);
    if (!Link->Open(SockAddr, target)) return false;
    // The gateway is this screen's channel: polling may start.
    CommConnected = true;
    return true;
}

void WCTCP000Dv::Disconnect() { Link->Close(); }

bool WCTCP000Dv::Connected() const { return Link->Connected(); }

void WCTCP000Dv::StartFromProfile(HWND target)
{
    if (!ZNEnvironment || !AppName[0]) return;
    char section[AppNameSize + 16];
    std::snprintf(section, sizeof section, "%s PortSetup", AppName);
    char value[16] = {};
    GetPrivateProfileStringA(section, "AutoStart", "0", value, sizeof value, IniFileName());
    if (std::strcmp(value, "1") != 0) return;
    // The load goes on at once; the link reports a failure once, from the
    // UI thread, after the screen is up.
    SockAddr = AddressOf(m_IPAddress, m_Port);
    Link->OpenInBackground(SockAddr, target ? target : hWndMain, Ev_Timer);
}

void WCTCP000Dv::SendKind(uint8_t kind, QVX2RemDv* unit)
{
    if (gw::IsUnitKind(kind) && !unit) return;
    int station = unit ? unit->StationId : 0;
    uint8_t data[gw::SetValueBytes] = {};
    if (kind == gw::AdjustSV && !(unit && unit->Model() && unit->Model()->SetValueData(data))) return;
    gw::Frame frame = gw::ComposeFrame(kind, station, data);
    if (frame.length) Link->Send(frame);
}

void WCTCP000Dv::ExecuteCmd(HWND window, unsigned char kind, unsigned char, APPOBJ* data)
{
    if (kind >= gw::KindCount) return;
    QVX2RemDv* unit = UnitOf(data);
    if (gw::IsUnitKind(kind) && !unit) return;
    if (kind == gw::AdjustSV) {
        // Converted with a range the unit never reported, a set value would
        // reach the controller as something else: refused until then.
        if (!unit->Model()) return;
        if (!unit->Model()->RangeRead) {
            ShowMessageBox(window, unit->Model()->SetValueRefusal("").c_str(), "Adjust SV",
                           MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!ShowAdjustSV(this, unit, window)) return;
        uint8_t probe[gw::SetValueBytes];
        if (!unit->Model() || !unit->Model()->SetValueData(probe)) return;
    }
    {
        EngineGuard lock;
        CalloutRequest.Group = Group;
        CalloutRequest.Command = kind;
        if (gw::IsUnitKind(kind)) CalloutRequest.Parm2 = AsData(unit);
    }
    Link->SetReplyMessage(GatewayCalloutReply);
    SendKind(kind, unit);
}

void WCTCP000Dv::RecvError() { Link->CloseOnError(); }
void WCTCP000Dv::SendError() { Link->CloseOnError(); }

void WCTCP000Dv::ObtainLocalStatus(const uint8_t* reply)
{
    GatewayStatus = (GatewayStatus & 0xFFFF0000u) | uint32_t(reply[4]) | uint32_t(reply[5]) << 8;
}

void WCTCP000Dv::HandleIOResponse(HWND window) { Draw(window, 0, 0, -1, -1); }

void WCTCP000Dv::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window) { ShowGatewayDialog(this, window); }

void WCTCP000Dv::DefineIOSetup(Dlg*, APPOBJ*, HINSTANCE, HWND window) { ShowConnectDialog(this, window, window); }
