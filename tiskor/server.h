// The server channel: "Server IP Address" binds an address and port, listens
// and starts the accept-and-receive thread on the library's record SCDev.
// Any peer that connects is accepted: the channel names no check to make.
#pragma once

#include <memory>

#include "addressdialog.h"
#include "sockets.h"
#include "tiskor_api.h"

class CDvDevice;

class TISKOR_API CPXServer : public tiskor::AddressDialog {
public:
    enum { Template = 102 };
    CPXServer(CDvDevice* device, HWND owner);

    uint8_t Listening = 0;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void Listen();

    CDvDevice* device_;   // stored, not used
    ExSocketThreadMgmt* record_;
    HWND owner_;
};

class TISKOR_API CPXServerShell {
public:
    CPXServerShell(CDvDevice* device, HWND owner);
    // Runs the dialog over the active window: 1 when it ran, whatever its
    // outcome (also the result flag), 0 when it could not be shown.
    int SetupServer();

    uint8_t Result = 0;

private:
    std::shared_ptr<CPXServer> dialog_;
};
