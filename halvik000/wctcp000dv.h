// WCTCP000Dv: one Ethernet gateway on the canvas. A field device with its own
// firmware ("QVX3R15"), message group, terminal assemblies (R1-R3 and the
// ports P1 to P4) and actions; a 420 x 100 body with nine status lamps and the
// frame counters; its own TCP connection (Link), which no other gateway's
// connect, disconnect or deletion touches. Remote units hang on its
// ports and add their actions to its firmware.
//
// Its profile record is 344 bytes: the device base in its stored form
// (stored_record.h) and the gateway's own 148 bytes.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "cdvdevice.h"
#include "halvik_api.h"
#include "record.h"
#include "stored_record.h"

class CDvTermAct;
class GatewayLink;
class CDvTcpFwGrp;
class MiniBriteR;
class QVX2RemDv;

class HALVIK_API WCTCP000Dv : public CDvDevice {
public:
    uint32_t Reserved240 = 0;
    RECT DRect = {};               // hit and label rectangle
    uint32_t Reserved260 = 0;
    HFONT SavedFont = nullptr;     // meaningless after a load
    uint32_t OffColor = 0;
    uint32_t OnColor = 0x808080;   // body colour
    RECT LEDRect = {};             // body rectangle
    uint8_t Reserved292[8] = {};
    uint16_t LocalStatus = 0;
    RecordPad<2> pad302;
    CDvTermAct* TAct[2] = {};      // "Poll Port Status", "Poll Analog Data"
    uint8_t m_IPAddress[4] = {};
    uint16_t m_Port = 0;
    RecordPad<2> pad318;
    uint32_t GatewayStatus = 0;    // bytes 4 and 5 of the last port-status reply
    sockaddr_in SockAddr = {};
    SOCKET Socket = INVALID_SOCKET;   // as recorded; the live handle is Link's
    CDvTcpFwGrp* Group = nullptr;
    MiniBriteR* Lamps[9] = {};
    int32_t Ev_Timer = 0;          // poll interval, ms
    // Not part of the record (it ends before): the gateway's own connection.
    GatewayLink* const Link;

    enum : uint32_t { Type = 0x2000027 };
    enum { ImageSize = 388, RecordSize = 344, BodyWidth = 420, BodyHeight = 100, LampCount = 9, CmdDefine = 40015 };
    static const StoredForm Stored;

    // From the plug-in menu: the size is always 420 x 100.
    WCTCP000Dv(HWND window, int x, int y, int width, int height, const char* label);
    // From a profile record; the model is rebuilt by GetMember.
    WCTCP000Dv(HANDLE file, HWND window);
    WCTCP000Dv(const WCTCP000Dv&) = delete;
    WCTCP000Dv& operator=(const WCTCP000Dv&) = delete;
    ~WCTCP000Dv() override;

    void NSaveToFile(HANDLE file, int mode) override;
    using CDvDevice::Export;
    void Export() override;
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    void GetMember() override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void DefineIOSetup(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void HandleIOResponse(HWND window) override;
    void BuildStruct(HWND window) override;
    // Sends one command now (UI thread) and records it as the callout.
    // Its own member, not the device hook: a plain button bound to a gateway
    // reaches the hook, which does nothing. data: the unit of a unit kind.
    void ExecuteCmd(HWND window, unsigned char kind, unsigned char value, APPOBJ* data);

    void SetupMiniBrite();
    void ObtainLocalStatus(const uint8_t* reply);
    void RecvError();
    void SendError();
    // Sends the frame of a kind; the unit kinds need their unit.
    void SendKind(uint8_t kind, QVX2RemDv* unit);

    // Connection: opens to m_IPAddress:m_Port (ending an open one first); the
    // screen counts as connected from then on.
    bool Connect(HWND target);
    void Disconnect();
    bool Connected() const;
    // A loaded gateway whose profile starts its devices itself (AutoStart in
    // the port set-up section) connects in the background and then polls;
    // the load goes on at once.
    void StartFromProfile(HWND target);

    // Claims the saved model once (units call it before their own claiming,
    // whatever the order of the canvas list).
    void ClaimMembers();
    // The action of that name connected to `unit` (earliest added wins), or null.
    CDvAct* FindUnitAction(const char* name, const APPOBJ* unit) const;
    // A new request of this gateway's group, handed to the request list.
    void AddRequest(CDvAct* action, uint16_t parm1, CDvData* parm2, HWND window);

private:
    void TidyLoaded();
    void BuildModel();
    void DeleteUnits();
    void AddActionWithBinding(const char* name, int id, const char* assembly, const char* terminal, int slot);
};

RECORD_SIZE(WCTCP000Dv, 392);
RECORD_FIELD(WCTCP000Dv, Link, WCTCP000Dv::ImageSize);
RECORD_FIELD(WCTCP000Dv, DRect, 244);
RECORD_FIELD(WCTCP000Dv, SavedFont, 264);
RECORD_FIELD(WCTCP000Dv, OffColor, 268);
RECORD_FIELD(WCTCP000Dv, OnColor, 272);
RECORD_FIELD(WCTCP000Dv, LEDRect, 276);
RECORD_FIELD(WCTCP000Dv, LocalStatus, 300);
RECORD_FIELD(WCTCP000Dv, TAct, 304);
RECORD_FIELD(WCTCP000Dv, m_IPAddress, 312);
RECORD_FIELD(WCTCP000Dv, m_Port, 316);
RECORD_FIELD(WCTCP000Dv, GatewayStatus, 320);
RECORD_FIELD(WCTCP000Dv, SockAddr, 324);
RECORD_FIELD(WCTCP000Dv, Socket, 340);
RECORD_FIELD(WCTCP000Dv, Group, 344);
RECORD_FIELD(WCTCP000Dv, Lamps, 348);
RECORD_FIELD(WCTCP000Dv, Ev_Timer, 384);
