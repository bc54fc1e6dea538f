// The two serial port dialogs: "Serial Port Setup" (template 10009) and its
// "Serial Port Advanced Setup" page (template 109).
#pragma once

#include <windows.h>
#include <cstdint>

#include "commdev.h"
#include "commpa.h"
#include "dlg/dialog.h"

class CCommpa : public dlg::Dialog {
public:
    enum { Template = 109, PollIntervalId = 1007, SleepTimeId = 1002, ReadTimeoutId = 1003, DebugId = 1001,
           LogNameId = 1015 };
    CCommpa(Commdev* channel, int32_t* pollInterval);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    Commdev* channel_;
    int32_t* pollInterval_;
};

class CCommp : public dlg::Dialog {
public:
    enum { Template = 10009, PortListId = 1000, BaudListId = 1004, ByteSizeId = 1005, EvenId = 1008,
           OddId = 1009, NoneId = 1010, AutoStartId = 1014, AttachId = 1006, AdvancedId = 1011 };
    enum { PortCount = 21 };

    CCommp(Commdev* channel, PortSetup* setup, uint8_t* confirmed, uint8_t* autoStart);

    // The values the dialog works on (copies of the channel's settings).
    int32_t WriteTimeoutConst = 0;
    int32_t ReadTimeout = 0;
    int32_t SpareSetting = 0;
    int32_t StartThread = 0;
    int32_t SleepTime = 0;
    int32_t ExpectedLength = 0;
    int32_t BaudChoice = 0;
    int32_t ParityChoice = 0;
    int32_t PollInterval = 0;
    uint8_t PortChoice = 0;
    char PortName[6] = {};   // the chosen entry, without prefix

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    Commdev* channel_;
    PortSetup* setup_;
    uint8_t* confirmed_;
    uint8_t* autoStart_;
};
