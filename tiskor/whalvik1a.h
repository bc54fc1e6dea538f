// A dialog shell over the channel records for devices that talk through
// Tiskor: it records the device, the records and the poll interval and
// behaves as its base.
#pragma once

#include <windows.h>

#include "dlg.h"
#include "sockets.h"
#include "tiskor_api.h"

class CDvDevice;

class TISKOR_API WHalvik1A : public Dlg1 {
public:
    WHalvik1A(CDvDevice* device, const char* templateName, HWND owner);

    CDvDevice* Device;
    ExSocketParms* Parms;
    ExSocketThreadMgmt* Server;
    HWND Owner;
    int32_t PollInterval;
};
