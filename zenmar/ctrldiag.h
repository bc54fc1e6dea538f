// CCtrldiag ("PID Parameters"): the controller's seven control parameters,
// read on opening and written back on OK (registers 5 to 11).
#pragma once

#include "devdialog.h"

class CCtrldiag : public ZenmarDeviceDialog {
public:
    // Edits in register order: P, I, d, HYS, CooL, db, Ar.
    static constexpr int EditIds[7] = {102, 103, 104, 105, 107, 108, 106};

    CCtrldiag(ZenmarDv* device, HWND host);

    PidValues Values;
    char Texts[7][10] = {};

protected:
    RegisterRequest ReadRequest() const override { return RegisterRequest::ReadPid; }
    int SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel) override;
    const char* TraceText() const override { return "CCtrldiag::OnInitDialog()\n"; }
    bool TakeReply(const uint8_t* reply, int length) override;
    bool CheckWrite(std::string& error) override;
    int SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel) override;
    bool ShowsAck() const override { return true; }
};
