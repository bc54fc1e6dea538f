// ZenmarDv: one temperature controller at one station on the serial line.
// Its record is the object's 408-byte image: the field-device base, the front
// panel (rectangle and five lamps), the station, then handles and pointers
// that are rebuilt on every construction.
#pragma once

#include <windows.h>
#include <cstdint>
#include <memory>

#include "cdvdevice.h"
#include "commdev.h"
#include "record.h"
#include "zenmar_group.h"
#include "zenmar_panel.h"


class ZenmarDv : public CDvDevice {
public:
    PanelRect Panel = {0, 0, 200, 200, 0};
    LampRecord Lamps[LampCount] = {};
    uint8_t Station = 1;
    RecordPad<3> pad361;
    HBITMAP PanelBitmap = nullptr;       // rebuilt
    uint32_t Reserved368 = 0;
    HFONT ValueFont = nullptr;           // rebuilt
    uint8_t Reserved376[16] = {};
    Commdev* Settings = nullptr;         // the attached channel's settings, or null
    void* ChannelObject = nullptr;       // the attached channel object, or null
    CDvZenmarFwGrp* Group = nullptr;     // the message group (owned by the firmware)
    uint8_t Byte404 = 0;
    uint8_t Reserved405 = 0;
    uint8_t PanelVariant = 0;            // byte 406: 0xFF in a new Zenmar3 device
    uint8_t Byte407 = 0;                 // 0xFF in a new Zenmar3 device; nothing reads it

#ifdef ZENMAR3
    enum : uint32_t { Type = 0x2000033 };
    static constexpr bool Zenmar3 = true;    // Byte404 is the visible flag
#else
    enum : uint32_t { Type = 0x2000009 };
    static constexpr bool Zenmar3 = false;
#endif
    enum { RecordSize = 408 };

    // A new device from the plug-in menu: at 0,0, the panel's size, station 1.
    explicit ZenmarDv(HWND window);
    // A device read from a profile record at the file's position.
    ZenmarDv(HANDLE file, HWND window);
    ZenmarDv(const ZenmarDv&) = delete;
    ZenmarDv& operator=(const ZenmarDv&) = delete;
    ~ZenmarDv() override;

    void NSaveToFile(HANDLE file, int mode) override;
    // Setup Communications: the serial port dialog of the first device opens
    // the plug-in's channel; once one is set up (GlobalUseCommDrv) the others
    // return at once and are attached by AttachIOResource.
    void DefineIOSetup(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void AttachIOResource(HWND window, short a, short b) override;
    void BuildStruct(HWND window) override;
    // "Define": the definition dialog over the active window.
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    // Whether replies may paint the panel (a Zenmar3 panel on a hidden layer is not).
    bool PanelShown() const { return !Zenmar3 || Byte404 != 0; }

    // Front panel, menu, tool data and commands (zenmardv_draw.cpp).
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;
    // A controller button's command: opens the dialog of the code (6 to 9)
    // and has the panel repainted. Nothing without a channel.
    virtual void RunDeviceCmd(HWND window, uint8_t command, CDvAct* action, uint8_t pressed);
    enum { CmdDefine = 40015 };

    // The panel's place: the four sides from the object's position, hit flag 0.
    void SetPanelRect(int left, int top, int right, int bottom);

private:
    // The port set-up of a loaded device: the ini section of the profile
    // gives the settings and the poll period; with "AutoStart" 1 the first
    // channel of the serial driver is opened (or shared) and polling starts.
    void StartFromProfile(HWND window);
    void SetUpGroup();
    void SizeToPanel();
    void Rebuilt();
};

RECORD_SIZE(ZenmarDv, 408);
RECORD_FIELD(ZenmarDv, Panel, 240);
RECORD_FIELD(ZenmarDv, Lamps, 260);
RECORD_FIELD(ZenmarDv, Station, 360);
RECORD_FIELD(ZenmarDv, PanelBitmap, 364);
RECORD_FIELD(ZenmarDv, ValueFont, 372);
RECORD_FIELD(ZenmarDv, Settings, 392);
RECORD_FIELD(ZenmarDv, ChannelObject, 396);
RECORD_FIELD(ZenmarDv, Group, 400);
RECORD_FIELD(ZenmarDv, Byte404, 404);
RECORD_FIELD(ZenmarDv, PanelVariant, 406);
RECORD_FIELD(ZenmarDv, Byte407, 407);
