// Canvas painting: every repaint asks the objects to draw themselves again,
// canvas objects first (the first lies at the back), then the tools, then the
// lock marks while editing and the grid when snapping is on.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "ostrel_api.h"

// One drag entry per list position, filled by the mouse handling when a drag
// starts: offsets of the press point from the object's X and Y, and the
// object's repaint rectangle at the press.
struct wpoint {
    int32_t OffX;
    int32_t OffY;
    RECT OldRect;
};

// The drag entries of one object list: entry i belongs to the object at index
// i of that list. The list grows to reach any index asked for (new entries
// are zero), so a drag has an entry for every object however many there are.
class OSTREL_API DragEntries {
public:
    wpoint& operator[](size_t index);
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    std::vector<wpoint> entries_;
};

// Each object list keeps entries of its own, so objects at the same position
// of two lists never share one.
OSTREL_API extern DragEntries pointlist;       // canvas objects (`array`)
OSTREL_API extern DragEntries WCPointList;     // communication objects (`WCArray`)
OSTREL_API extern DragEntries ToolPointList;   // tools (`APToolArray`)

class APPBase;

// Repaints the canvas inside `paint` (window, view origin dx/dy, an ignored
// int, the rectangle to repaint). SysPaint holds `paint` while objects draw.
OSTREL_API void RenderArray(HWND window, int dx, int dy, int unused, RECT paint);
// A canvas view's WM_PAINT: validates the update region and repaints its
// box at the view's origin.
OSTREL_API void PaintView(HWND window);
// The same repaint on any DC laid out like the window's client area (a
// memory DC the size of the view): what the objects of `window` draw goes to
// `dc`, clipped to `paint`.
OSTREL_API void PaintCanvas(HWND window, HDC dc, int dx, int dy, const RECT& paint);
// Where an object's drawing may reach: its repaint rectangle (GetRPRect)
// and the rectangles of its texts placed beside it. The painter skips
// objects whose rectangle misses the repaint; a move repaints the old and
// the new one.
OSTREL_API RECT RepaintRect(APPBase* object, int dx, int dy);
// Redraws the object at `index` of `array` with its texts; an index outside
// the list does nothing.
OSTREL_API void ReDraw(HWND window, int dx, int dy, int c, int unused, int index);
// Moves every object of `array` whose IsSelected is exactly 1 to the point
// less its drag offsets.
OSTREL_API void MoveArray(HWND window, int a, int b, POINT point, int c, int d, int unused);
