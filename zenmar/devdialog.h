// The base of the controller's parameter dialogs (PID, display, set point).
// On opening it reads the controller with its own request, naming its own
// window as the reply target, and fills its fields from the reply (message
// 1026 on the dialog). OK writes the fields back in one request whose
// acknowledgement goes to the host window, and closes.
//
// Nothing is written unless this dialog's read was answered by this
// controller (station, function, length and CRC checked) and decoded, and
// every field holds a number the controller can take; otherwise OK says why
// and the dialog stays open.
#pragma once

#include <windows.h>

#include <string>

#include "dlg/dialog.h"
#include "modbus_rtu.h"
#include "zenmar_regs.h"

class ZenmarDv;
class CDvZenmarFwGrp;
struct Commdev;

class ZenmarDeviceDialog : public dlg::Dialog {
public:
    ZenmarDeviceDialog(int templ, ZenmarDv* device, HWND host);

    // Whether the read reply arrived and was decoded.
    bool ReadDone() const { return readDone_; }

protected:
    // The read sent on opening and its decoding into the fields.
    virtual RegisterRequest ReadRequest() const = 0;
    virtual const char* TraceText() const = 0;
    virtual bool TakeReply(const uint8_t* reply, int length) = 0;
    // Checks the fields and composes the write in `request`; false with
    // `error` set refuses OK.
    virtual bool PrepareWrite(DataStruct& request, std::string& error) = 0;

    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

    ZenmarLive& Live();
    uint8_t Station() const;
    void ShowError(const std::string& text) const;
    // The channel's reply message := 1026, then the request goes out with
    // `window` as reply target. False when nothing could be sent.
    bool Send(DataStruct& request, HWND window);

    ZenmarDv* device_;
    HWND host_;

private:
    void OnReply();
    bool readDone_ = false;
};
