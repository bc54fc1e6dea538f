// CSetv ("Setpoint Adjust"): the controller's set point (register 2), read
// on opening and written back on OK.
#pragma once

#include "devdialog.h"

class CSetv : public ZenmarDeviceDialog {
public:
    enum { EditId = 101 };

    CSetv(ZenmarDv* device, HWND host);

    float Setpoint = 0;
    char Text_[10] = {};

protected:
    RegisterRequest ReadRequest() const override { return RegisterRequest::ReadSetpoint; }
    int SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel) override;
    const char* TraceText() const override { return "CSetv::OnInitDialog()\n"; }
    bool TakeReply(const uint8_t* reply, int length) override;
    bool CheckWrite(std::string& error) override;
    int SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel) override;
    bool ShowsAck() const override { return true; }
};
