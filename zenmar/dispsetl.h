// CDispsetl ("Display Settings"): the controller's input type, unit, input
// scale and decimal point (registers 15 to 19), read on opening and written
// back on OK. The range read is put in force for the device's scaling at
// once, as the range poll does; OK puts the new one in force.
#pragma once

#include "devdialog.h"

class CDispsetl : public ZenmarDeviceDialog {
public:
    enum { TypeListId = 102, CelsiusId = 103, FahrenheitId = 104, LowId = 107, HighId = 108, DecimalId = 109 };

    CDispsetl(ZenmarDv* device, HWND host);

protected:
    RegisterRequest ReadRequest() const override { return RegisterRequest::ReadRange; }
    int SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel) override;
    const char* TraceText() const override { return "CDispsetl::OnInitDialog()\n"; }
    bool TakeReply(const uint8_t* reply, int length) override;
    bool CheckWrite(std::string& error) override;
    int SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel) override;

private:
    RangeSettings edited_;   // the checked entry that OK writes
};
