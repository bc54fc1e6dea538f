// Canvas painting: every repaint asks the objects to draw themselves again,
// canvas objects first (the first lies at the back), then the tools, then the
// lock marks while editing and the grid when snapping is on.
#pragma once

#include <windows.h>
#include <cstdint>

#include "ostrel_api.h"

// One drag entry per list position, filled by the mouse handling when a drag
// starts: offsets of the press point from the object's X and Y, and the
// object's repaint rectangle at the press.
struct wpoint {
    int32_t OffX;
    int32_t OffY;
    RECT OldRect;
};

enum { PointListSize = 100 };
// Entry i belongs to the object at index i of the list being dragged. Objects
// at positions PointListSize and above have no entry and are not dragged.
OSTREL_API extern wpoint pointlist[PointListSize];

// Repaints the canvas inside `paint` (window, view origin dx/dy, an ignored
// int, the rectangle to repaint). SysPaint holds `paint` while objects draw.
OSTREL_API void RenderArray(HWND window, int dx, int dy, int unused, RECT paint);
// Redraws the object at `index` of `array` with its texts; an index outside
// the list does nothing.
OSTREL_API void ReDraw(HWND window, int dx, int dy, int c, int unused, int index);
// Moves every object of `array` whose IsSelected is exactly 1 to the point
// less its drag offsets.
OSTREL_API void MoveArray(HWND window, int a, int b, POINT point, int c, int d, int unused);
