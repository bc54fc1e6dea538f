// The base of the controller's parameter dialogs (PID, display, set point).
// On opening it reads the controller with its own request, naming its own
// window as the reply target, and fills its fields from the reply (message
// 1026 on the dialog). OK writes the fields back in one request whose
// acknowledgement goes to the host window, and closes.
//
// Reads and writes go through the message group's named operations (ReadPid,
// WritePid, ReadRange, ...), which frame them for the group's station.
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
    // The read sent on opening (its request, to know its answer), sent by
    // the group to `window`, and its decoding into the fields.
    virtual RegisterRequest ReadRequest() const = 0;
    virtual int SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel) = 0;
    virtual const char* TraceText() const = 0;
    virtual bool TakeReply(const uint8_t* reply, int length) = 0;
    // Checks the fields into the dialog's values; false with `error` set
    // refuses OK.
    virtual bool CheckWrite(std::string& error) = 0;
    // The write of the checked values, sent by the group to `host`.
    virtual int SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel) = 0;
    // Whether the controller's acknowledgement is shown ("Ack received ").
    virtual bool ShowsAck() const { return false; }

    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

    ZenmarLive& Live();
    void ShowError(const std::string& text) const;
    // The channel, its reply message set to 1026 for the request about to
    // go; null without one.
    Commdev* ReplyChannel();

    ZenmarDv* device_;
    HWND host_;

private:
    void OnReply();
    bool readDone_ = false;
};
