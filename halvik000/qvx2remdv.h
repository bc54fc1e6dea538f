// QVX2RemDv: one controller unit behind the gateway, at one station. It shows
// its rectangle, sixteen status lamps (the bits of its status word), the
// controller faceplate and its callout menu. Connected to a gateway it adds
// nine actions to the gateway's firmware and five poll requests; the
// gateway's message group hands it the replies (the Obtain decoders).
//
// Its profile record is 456 bytes: the I/O object base in its stored form
// (stored_record.h) and the unit's own 236 bytes.
#pragma once

#include <windows.h>

#include "cdviodevice.h"
#include "halvik_api.h"
#include "record.h"
#include "stored_record.h"

class APCalloutFrame;
class CDvAct;
class FUJIPanel;
class MiniBriteR;
class WCTCP000Dv;
namespace gw { class PYX4; }

class HALVIK_API QVX2RemDv : public CDvIODevice {
public:
    RECT IORect = {};
    // Where the faceplate stood from the unit's position when it was saved
    // (x, y), so that a loaded unit shows it there again; 0, 0: the new
    // unit's (10, 10).
    int16_t FaceplateAt[2] = {};
    uint8_t StationId = 1;
    uint8_t RemStatus = 0;
    RecordPad<2> pad290;
    uint32_t UnitStatus = 0;
    MiniBriteR* Lamps[16] = {};
    FUJIPanel* Faceplate = nullptr;
    uint32_t BkColor = 0xC0C0C0;
    APCalloutFrame* APC = nullptr;
    char PortName[10] = {};
    RecordPad<2> pad382;
    CDvAct* CDVa[10] = {};
    uint32_t CDVaOwnId[10] = {};
    uint32_t CDVaOwnCl[10] = {};

    enum : uint32_t { Type = 0x2000026 };
    enum { RecordSize = 456, LampCount = 16, ActionSlots = 8, CmdDefine = 40015 };
    static const StoredForm Stored;

    QVX2RemDv(HWND window, int x, int y, int width, int height, const char* label, int station);
    QVX2RemDv(HANDLE file, HWND window);
    QVX2RemDv(const QVX2RemDv&) = delete;
    QVX2RemDv& operator=(const QVX2RemDv&) = delete;
    ~QVX2RemDv() override;

    // Connection to the gateway (right after creation).
    void RemoteConnect(HWND window, WCTCP000Dv* gateway, const char* port);
    void EvList(HWND window, WCTCP000Dv* gateway, const char* port);
    void AddCalloutMenu();
    void SetupMiniBrite();
    WCTCP000Dv* Gateway() const;
    gw::PYX4* Model() const;

    // Decoders: the whole reply (at least 40 bytes, zero-filled).
    void ObtainUnitStatus(const uint8_t* reply);
    void ObtainProcess(const uint8_t* reply);
    void ObtainRangeType(const uint8_t* reply);
    void ObtainAlarms(const uint8_t* reply);
    void ObtainOutputs(const uint8_t* reply);

    // Canvas operations.
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    void DoMenu(HMENU menu) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void GetMember() override;
    void BuildId() override;
    void BuildLink() override;
    void NSaveToFile(HANDLE file, int mode) override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    using CDvIODevice::Export;
    void Export() override;

private:
    bool AcceptsRegister(const uint8_t* reply, int reg) const;
    void TidyLoaded();
};

RECORD_SIZE(QVX2RemDv, 504);
RECORD_FIELD(QVX2RemDv, IORect, 268);
RECORD_FIELD(QVX2RemDv, FaceplateAt, 284);
RECORD_FIELD(QVX2RemDv, StationId, 288);
RECORD_FIELD(QVX2RemDv, RemStatus, 289);
RECORD_FIELD(QVX2RemDv, UnitStatus, 292);
RECORD_FIELD(QVX2RemDv, Lamps, 296);
RECORD_FIELD(QVX2RemDv, Faceplate, 360);
RECORD_FIELD(QVX2RemDv, BkColor, 364);
RECORD_FIELD(QVX2RemDv, APC, 368);
RECORD_FIELD(QVX2RemDv, PortName, 372);
RECORD_FIELD(QVX2RemDv, CDVa, 384);
RECORD_FIELD(QVX2RemDv, CDVaOwnId, 424);
RECORD_FIELD(QVX2RemDv, CDVaOwnCl, 464);
