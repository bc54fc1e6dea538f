// "Select Event Recorder": the choice of one event class of one controller
// for an event condition. After OK, Key is the chosen class's key (-1 for
// none) with its class name and the controller's name.
#pragma once

#include <string>

#include "dlg/dialog.h"

struct APTEv;
class ZNEventControl;

class CCevr : public dlg::Dialog {
public:
    enum { Template = 105, ControllerId = 1005, ClassId = 1012 };

    CCevr(ZNEventControl* controller, APTEv* info);

    int Key = -1;
    std::string ControllerName;
    std::string ClassName;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    ZNEventControl* controller_;
    APTEv* info_;   // the caller's record: filled by the caller after OK
};
