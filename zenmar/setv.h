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
    const char* TraceText() const override { return "CSetv::OnInitDialog()\n"; }
    bool TakeReply(const uint8_t* reply, int length) override;
    bool PrepareWrite(DataStruct& request, std::string& error) override;
};
