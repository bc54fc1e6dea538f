// Pens and solid fills for drawing code that runs for every object of every
// repaint. Creating a pen or brush per draw costs little, selecting a new one
// costs more: pens of one setting are shared by everything that draws with
// them, created on first use and kept until the library unloads, and solid
// fills of any colour go through the DC brush, so no brush is created or
// selected per colour.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "ostrel_api.h"

// The pen for these settings. Callers never delete it. Null only when the
// system cannot make the pen or the table is full (see PenFor).
OSTREL_API HPEN SharedPen(int style, int width, COLORREF color);

// A pen for one drawing: the shared one, or (past the table's bound of
// distinct pens, a screen with a colour per line) a pen of its own that goes
// with the scope.
class OSTREL_API PenFor {
public:
    PenFor(int style, int width, COLORREF color);
    ~PenFor();
    PenFor(const PenFor&) = delete;
    PenFor& operator=(const PenFor&) = delete;
    HPEN get() const { return pen_; }
    operator HPEN() const { return pen_; }

private:
    HPEN pen_;
    bool owned_ = false;
};

// Whether the DC brush in `color` fills exactly as CreateSolidBrush(color):
// a plain RGB value (no palette flags or stray high byte).
inline bool PlainColor(COLORREF color) { return (color >> 24) == 0; }

// Whether a PATCOPY fill of `dc` lays down the pixels that Rectangle or
// Ellipse would with a solid pen and brush: the mix mode is the plain copy.
inline bool CopiesPlainly(HDC dc) { return GetROP2(dc) == R2_COPYPEN; }

// Solid fills on `dc` in the DC brush. Fill paints [left, right) x [top,
// bottom), nothing when that is empty, ignoring the mix mode (see
// CopiesPlainly) and taking plain colours only (see PlainColor). Selecting
// costs more than a small fill, so the DC brush stays selected in a DC that
// the canvas painter lends, for the next shape (the painter restores the DC
// once at the end); elsewhere the DC's brush and DC brush colour come back
// at the end of the scope.
class OSTREL_API SolidFills {
public:
    explicit SolidFills(HDC dc);
    ~SolidFills();
    SolidFills(const SolidFills&) = delete;
    SolidFills& operator=(const SolidFills&) = delete;
    // Selects `color` for what the DC brush paints next (Fill, Ellipse...).
    void Use(COLORREF color);
    void Fill(int left, int top, int right, int bottom, COLORREF color);

private:
    HDC dc_;
    HGDIOBJ oldBrush_ = nullptr;
    COLORREF oldColor_ = CLR_INVALID;   // CLR_INVALID: left as it is at the end
    COLORREF color_ = CLR_INVALID;      // the DC brush colour, when known
};

// Runs `draw` with a solid brush of `color` selected in `dc` (the DC brush
// for plain colours, else a brush of its own), for shapes in the DC's pen.
template <class Draw>
void WithBrush(HDC dc, COLORREF color, Draw&& draw)
{
    if (PlainColor(color)) {
        SolidFills fills(dc);
        fills.Use(color);
        draw();
        return;
    }
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = brush ? SelectObject(dc, brush) : nullptr;
    draw();
    if (old) SelectObject(dc, old);
    if (brush) DeleteObject(brush);
}

// Ellipses in `discs`, one after the other, each in the DC's pen filled in
// `color`.
OSTREL_API void DrawDiscs(HDC dc, COLORREF color, std::initializer_list<RECT> discs);

// A solid line of `width` in `color` from (x1, y1) to (x2, y2), as LineTo
// draws it; the DC's pen and pen position come back afterwards.
OSTREL_API void DrawStraightLine(HDC dc, int width, COLORREF color, int x1, int y1, int x2, int y2);
