// NMiniBriteR: a rectangular two-colour lamp with a short caption as an I/O
// object of its own, the stand-alone form of a remote unit's status lamps.
// Nothing in the system places one, and the plug-in's load entry leaves its
// records to the other plug-ins.
//
// Its profile record is 256 bytes: the I/O object base in its stored form
// (stored_record.h) and the lamp's own 36 bytes.
#pragma once

#include "cdviodevice.h"
#include "halvik_api.h"
#include "record.h"
#include "stored_record.h"

class HALVIK_API NMiniBriteR : public CDvIODevice {
public:
    int32_t LampX = 0;
    int32_t LampY = 0;
    int32_t SizeX = 0;
    int32_t SizeY = 0;
    uint32_t Color[2] = {};
    char Text[12] = {};

    enum : uint32_t { Type = 0x2000029 };
    enum { RecordSize = 256 };
    static const StoredForm Stored;

    NMiniBriteR(HWND window, int x, int y, int width, int height, uint32_t colour0, uint32_t colour1,
                const char* caption);
    NMiniBriteR(HANDLE file, HWND window);

    // The rectangle moved by (dx, dy) in the colour of `state`, the caption at
    // its top-left corner in the context's font and colours.
    void Draw(HDC dc, int dx, int dy, int state);
    using CDvIODevice::Draw;

    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    using CDvIODevice::Export;
    void Export() override;
};

RECORD_SIZE(NMiniBriteR, 304);
RECORD_FIELD(NMiniBriteR, LampX, 268);
RECORD_FIELD(NMiniBriteR, Color, 284);
RECORD_FIELD(NMiniBriteR, Text, 292);
