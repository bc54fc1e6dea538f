// The controllers' message group: the plug-in's half of the request contract.
// The request thread calls ProcMsg to send a queued poll; the UI thread calls
// ChkMsg when its reply has come, which checks it, decodes it into the live
// values and the device's data map, and has the panel and the bound display
// objects redrawn. Never written to a profile.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "commdev.h"
#include "firmware.h"
#include "zenmar_model.h"
#include "zenmar_regs.h"

// What the message group needs of its device. The device keeps one of these
// beside its record (the record class itself stays single-inheritance).
class ZenmarDeviceLink {
public:
    virtual ~ZenmarDeviceLink() = default;
    virtual Commdev* Channel() = 0;                        // null: no channel attached
    virtual void DrawLamps(const ZenmarLive& values) = 0;  // the five panel lamps
    virtual void DrawValues(const ZenmarLive& values) = 0; // the PV and SV texts
    virtual uint8_t* MapBuffer(size_t& size) = 0;          // the data map's buffer, or null
    virtual void MapItemWritten(int index) = 0;            // redraw the item's display object
    virtual void PanelDrawn() {}                           // the whole panel was drawn from the live values
};

class CDvZenmarFwGrp : public CDvFwGrp {
public:
    ZenmarLive Live;
    ReplyTally Tally;
    ZenmarDeviceLink* Device = nullptr;
    std::unique_ptr<ZenmarDeviceLink> Link;  // the device's link, when the group holds it
    DataStruct* Request = nullptr;           // the plug-in's request record
    const ModelDesc* Model = &Zenmar4Model;

    CDvZenmarFwGrp() = default;

    // kind: the action's inbound message id (25 to 28 are polls); callout:
    // non-zero asks for the callout reply message. parm and data are unused.
    void ProcMsg(HWND window, uint8_t kind, uint8_t callout, uint16_t parm, CDvData* data) override;
    // id: the outbound message id of the awaited action; position, parm and
    // data are unused.
    void ChkMsg(HWND window, uint8_t id, int32_t position, uint16_t parm, CDvData* data) override;

    // The nine register requests that the controllers answer: each frames
    // its request in `request` for the group's station and sends it on
    // `settings` with `window` as the reply target; 1 when it went out.
    // The writes take the values of their dialogs (the range: Live.Range).
    int ReadPvSv(HWND window, DataStruct* request, Commdev* settings);
    int ReadAlarms(HWND window, DataStruct* request, Commdev* settings);
    int ReadOutputs(HWND window, DataStruct* request, Commdev* settings);
    int ReadRange(HWND window, DataStruct* request, Commdev* settings);
    int ReadSetpoint(HWND window, DataStruct* request, Commdev* settings);
    int ReadPid(HWND window, DataStruct* request, Commdev* settings);
    int WriteSetpoint(HWND window, DataStruct* request, Commdev* settings, float setpoint);
    int WritePid(HWND window, DataStruct* request, Commdev* settings, const PidValues& pid);
    int WriteRange(HWND window, DataStruct* request, Commdev* settings);

private:
    int SendRead(RegisterRequest r, HWND window, DataStruct* request, Commdev* settings);
};
