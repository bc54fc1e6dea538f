// What one controller plug-in library holds for all its devices: its module,
// the resource library, the request record every request of the plug-in is
// built in (its data buffer is the receive buffer of every channel the
// plug-in uses) and the model it was built for.
#pragma once

#include <windows.h>
#include <cstdint>

#include "commdev.h"
#include "modbus_rtu.h"
#include "zenmar_model.h"
#include "zenmar_panel.h"

// Exported for compatibility; no module of the system reads them.
struct POLLSTRUCT {
    int32_t Words[8];
};
struct SELECTSTRUCT {
    int32_t Words[8];
};

extern "C" {
extern DataStruct dStruct;
extern DataStruct* d;
extern POLLSTRUCT Mp;
extern SELECTSTRUCT Ms;
extern POLLSTRUCT* p;
extern SELECTSTRUCT* s;
}
// Exported as "CommBuff" (the serial driver's header names its own) and
// handed to BuildCommString as its first argument, which it ignores.
extern CommStruct ZenmarCommBuff;
int CommBuffArgument();

extern HINSTANCE hZenmarInst;     // this library (bitmaps, dialog templates)
extern HINSTANCE hZenmarRes;      // "Sefrin.dll"
extern uint16_t WinVersionFlag;   // 1 unless the platform is Windows 95 itself

// The model a library is built for.
struct ZenmarModel {
    uint32_t DeviceType;          // the controller device's type id
    uint32_t ButtonType;          // its controller button's type id
    const char* MenuCaption;      // the plug-in menu entry
    const ModelDesc* Device;      // terminals, actions, data map
    const PanelModel* Panel;      // front panel
};
extern const ZenmarModel ThisModel;
