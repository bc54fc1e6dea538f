// The client channel: "Connect To TCP/IP" connects to an address and port
// and starts the receive thread on the thread record its creator passes.
#pragma once

#include <memory>

#include "addressdialog.h"
#include "sockets.h"
#include "tiskor_api.h"

class CDvDevice;

class TISKOR_API CTCPClient : public tiskor::AddressDialog {
public:
    enum { Template = 103, SleepTimeId = 1000, DisconnectId = 1007, PollIntervalId = 1008 };
    static constexpr int MaxPollInterval = 9999999;   // ms; what the 7-character field holds
    CTCPClient(CDvDevice* device, HWND owner, ExSocketThreadMgmt* record);

    uint8_t Connected = 0;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void Connect();
    void Disconnect();

    CDvDevice* device_;   // stored, not used
    ExSocketThreadMgmt* record_;
    HWND owner_;
};

class TISKOR_API CTCPClientShell {
public:
    CTCPClientShell(CDvDevice* device, HWND owner, ExSocketThreadMgmt* record);
    // Runs the dialog over the active window: 1 when it ended with the
    // channel connected, else 0 (also the result flag).
    int SetupClient();

    uint8_t Result = 0;

private:
    std::shared_ptr<CTCPClient> dialog_;   // shared by copies of the shell
};
