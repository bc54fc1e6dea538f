// WBTNTCP1: a push button that sends one gateway command each time it is
// pressed: its command kind, to the gateway its binding names, with the unit
// bound to the gateway's first binding as the command's data.
//
// Its profile record is 408 bytes: the button base in its stored form
// (stored_record.h), the command kind and value and the gateway reference.
// Its bit I/O object (which holds the button's state as a bit point) and its
// connector are saved after it as member records.
#pragma once

#include "halvik_api.h"
#include "record.h"
#include "stored_record.h"
#include "wbtn.h"

class WCTCP000Dv;
class WIOBitDevice;

class HALVIK_API WBTNTCP1 : public WBTN0001 {
public:
    uint8_t CmdKind = 0;
    uint8_t CmdValue = 0;
    RecordPad<2> pad458;
    WCTCP000Dv* Gateway = nullptr;   // meaningless after a load
    // Not part of the record (it ends before): the button's own bit point.
    WIOBitDevice* BitIO = nullptr;

    enum : uint32_t { Type = 0x2000022 };
    enum { ImageSize = 464, RecordSize = 408 };
    static const StoredForm Stored;

    WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label, WCTCP000Dv* gateway,
             uint8_t kind, uint8_t value);
    WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label);
    WBTNTCP1(HANDLE file, HWND window);
    // From another button ("SQUARE BTN"): its command kind, place, size and
    // rectangles; a bit point and a connector of its own.
    explicit WBTNTCP1(WBTNTCP1*& other);
    WBTNTCP1(const WBTNTCP1&) = delete;
    WBTNTCP1& operator=(const WBTNTCP1&) = delete;
    ~WBTNTCP1() override;

    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    // Texts, the record, the bit point, the connector.
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void GetMember() override;

private:
    void MakeBitIO(const WIOBitDevice* like);
};

RECORD_SIZE(WBTNTCP1, 468);
RECORD_FIELD(WBTNTCP1, BitIO, WBTNTCP1::ImageSize);
RECORD_FIELD(WBTNTCP1, CmdKind, 456);
RECORD_FIELD(WBTNTCP1, CmdValue, 457);
RECORD_FIELD(WBTNTCP1, Gateway, 460);
