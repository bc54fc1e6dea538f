// What one controller plug-in library holds for all its devices: its module,
// the resource library, the request record every request of the plug-in is
// built in (its data buffer is the receive buffer of every channel the
// plug-in uses) and the model it was built for.
#pragma once

#include <windows.h>
#include <cstdint>

#include "modbus_rtu.h"
#include "zenmar_model.h"
#include "zenmar_panel.h"

extern "C" {
extern DataStruct dStruct;
extern DataStruct* d;
}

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
