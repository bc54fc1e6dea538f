// A plain line: two end points in canvas pixels. Connection segments and the
// network view keep their geometry in one. Never written by itself.
#pragma once

#include "persist.h"

class OSTREL_API AppLine : public Persist {
public:
    uint32_t Reserved56 = 0;
    uint32_t Reserved60 = 0;
    uint16_t x1 = 0;
    uint16_t y1 = 0;
    uint16_t x2 = 0;
    uint16_t y2 = 0;

    AppLine() = default;
    AppLine(unsigned short sx, unsigned short sy, unsigned short ex, unsigned short ey)
        : x1(sx), y1(sy), x2(ex), y2(ey) {}
    AppLine(const AppLine&) = default;
    AppLine& operator=(const AppLine&) = default;
    ~AppLine() override = default;
};

RECORD_SIZE(AppLine, 72);
RECORD_FIELD(AppLine, x1, 64);
RECORD_FIELD(AppLine, y2, 70);
