// WBTNTCP1: a push button that sends one gateway command each time it is
// pressed: its command kind, to the gateway its binding names, with the unit
// bound to the gateway's first binding as the command's data.
//
// Its profile record is 408 bytes: the button base in its stored form
// (stored_record.h), the command kind and value and the gateway reference.
#pragma once

#include "halvik_api.h"
#include "record.h"
#include "stored_record.h"
#include "wbtn.h"

class WCTCP000Dv;

class HALVIK_API WBTNTCP1 : public WBTN0001 {
public:
    uint8_t CmdKind = 0;
    uint8_t CmdValue = 0;
    RecordPad<2> pad458;
    WCTCP000Dv* Gateway = nullptr;   // meaningless after a load

    enum : uint32_t { Type = 0x2000022 };
    enum { RecordSize = 408 };
    static const StoredForm Stored;

    WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label, WCTCP000Dv* gateway,
             uint8_t kind, uint8_t value);
    WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label);
    WBTNTCP1(HANDLE file, HWND window);

    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void NSaveToFile(HANDLE file, int mode) override;
};

RECORD_SIZE(WBTNTCP1, 464);
RECORD_FIELD(WBTNTCP1, CmdKind, 456);
RECORD_FIELD(WBTNTCP1, CmdValue, 457);
RECORD_FIELD(WBTNTCP1, Gateway, 460);
