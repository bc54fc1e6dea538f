// CDispsetl ("Display Settings"): the controller's input type, unit, input
// scale and decimal point (registers 15 to 19), read on opening and written
// back on OK. OK puts the new range in force for the device's scaling.
#pragma once

#include "devdialog.h"

class CDispsetl : public ZenmarDeviceDialog {
public:
    enum { TypeListId = 102, CelsiusId = 103, FahrenheitId = 104, LowId = 107, HighId = 108, DecimalId = 109 };

    CDispsetl(ZenmarDv* device, HWND host);

protected:
    RegisterRequest ReadRequest() const override { return RegisterRequest::ReadRange; }
    const char* TraceText() const override { return "CDispsetl::OnInitDialog()\n"; }
    bool TakeReply(const uint8_t* reply, int length) override;
    bool PrepareWrite(DataStruct& request, std::string& error) override;
};
