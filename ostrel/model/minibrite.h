// Small two-state lamps with a caption that a canvas object draws inside
// itself (a column of status lamps on a device's face). They are not canvas
// objects: no record, no place in the object lists; the owner keeps them,
// places them relative to its drawing offset and gives the state to show.
#pragma once

#include <windows.h>
#include <cstdint>

#include "ostrel_api.h"

// Round lamp.
class OSTREL_API MiniBrite {
public:
    int32_t X = 0;          // left edge, relative to the drawing offset
    int32_t Y = 0;          // top edge
    int32_t Diameter = 0;
    uint32_t Colors[2] = {};  // fill for state 0 and state 1
    char Caption[10] = {};    // at most 9 characters

    MiniBrite(int x, int y, int diameter, unsigned long colour0, unsigned long colour1, const char* caption);
    MiniBrite(const MiniBrite&) = default;
    MiniBrite& operator=(const MiniBrite&) = default;

    // The circle in the colour of `state` (0, any other value is 1) with the
    // context's pen, the caption over its top-left corner in the context's
    // font, colour and background mode.
    virtual void Draw(HDC dc, int dx, int dy, short state);
    virtual ~MiniBrite() = default;
};

// Rectangular lamp.
class OSTREL_API MiniBriteR {
public:
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t Colors[2] = {};
    char Caption[20] = {};   // at most 19 characters

    MiniBriteR(int x, int y, int width, int height, unsigned long colour0, unsigned long colour1,
               const char* caption);
    MiniBriteR(const MiniBriteR&) = default;
    MiniBriteR& operator=(const MiniBriteR&) = default;

    // On the window's own device context, with the caption in Arial (height
    // -12), black on a transparent background.
    virtual void Draw(HWND window, int dx, int dy, short state);
    // As MiniBrite's, with the rectangle.
    virtual void Draw(HDC dc, int dx, int dy, short state);
    virtual ~MiniBriteR() = default;
};
