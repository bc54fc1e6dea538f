/*
 * Keeps one pen per style, width and colour in a locked table, up to 256 pens, until the shutdown
 * hook deletes them; past that bound PenFor makes a pen of its own that it deletes. Fills go
 * through the DC brush, and the DC's old brush and colour come back only when the canvas painter
 * does not lend the DC.
 */
#include "pens.h"

#include <vector>

#include "globals.h"
#include "win/scoped.h"

namespace {

// Distinct pens kept at most: far more than a screen draws with, far fewer
// than the process's GDI handles.
const size_t TableBound = 256;

struct KeptPen {
    int style;
    int width;
    COLORREF color;
    HPEN pen;
};

struct PenTable {
    win::CriticalSection lock;   // drawing also happens on the request thread
    std::vector<KeptPen> pens;   // few: a short scan beats hashing
};

PenTable& Table()
{
    static PenTable* table = new PenTable;
    return *table;
}

void ReleaseSharedPens()
{
    PenTable& table = Table();
    win::ReleaseUnlessLocked(table.lock, [&table] {
        for (KeptPen& kept : table.pens) DeleteObject(kept.pen);
        table.pens.clear();
    });
}

}  // namespace

HPEN SharedPen(int style, int width, COLORREF color)
{
    PenTable& table = Table();
    win::Lock lock(table.lock);
    for (const KeptPen& kept : table.pens)
        if (kept.style == style && kept.width == width && kept.color == color) return kept.pen;
    // A full table returns null, and PenFor then creates and owns the pen.
    if (table.pens.size() >= TableBound) return nullptr;
    HPEN pen = CreatePen(style, width, color);
    if (!pen) return nullptr;
    // The hook is added only when a pen enters an empty table: at the first pen, and again after a
    // release emptied it.
    if (table.pens.empty()) AddShutdownHook(ReleaseSharedPens);
    table.pens.push_back({style, width, color, pen});
    return pen;
}

PenFor::PenFor(int style, int width, COLORREF color) : pen_(SharedPen(style, width, color))
{
    if (!pen_) {
        pen_ = CreatePen(style, width, color);
        owned_ = pen_ != nullptr;
    }
}

PenFor::~PenFor()
{
    if (owned_) DeleteObject(pen_);
}

SolidFills::SolidFills(HDC dc) : dc_(dc)
{
    HGDIOBJ dcBrush = GetStockObject(DC_BRUSH);
    // In a lent DC neither the old brush nor the old colour is recorded, so the destructor leaves
    // the DC brush selected in its last colour.
    bool lent = win::PaintDCLoan::Lends(dc);
    if (GetCurrentObject(dc, OBJ_BRUSH) != dcBrush) {
        HGDIOBJ previous = SelectObject(dc, dcBrush);
        if (!lent) oldBrush_ = previous;
    }
    if (!lent) color_ = oldColor_ = GetDCBrushColor(dc);
}

SolidFills::~SolidFills()
{
    if (oldColor_ != CLR_INVALID && color_ != oldColor_) SetDCBrushColor(dc_, oldColor_);
    if (oldBrush_) SelectObject(dc_, oldBrush_);
}

void SolidFills::Use(COLORREF color)
{
    // color_ starts as CLR_INVALID, which no plain colour equals, so the first Use always sets the
    // colour.
    if (color != color_) SetDCBrushColor(dc_, color);
    color_ = color;
}

void SolidFills::Fill(int left, int top, int right, int bottom, COLORREF color)
{
    // Right edge excluded: left 5, right 8 paints a width of 3, and left 5, right 5 paints
    // nothing.
    if (right <= left || bottom <= top) return;
    Use(color);
    PatBlt(dc_, left, top, right - left, bottom - top, PATCOPY);
}

void DrawDiscs(HDC dc, COLORREF color, std::initializer_list<RECT> discs)
{
    WithBrush(dc, color, [&] {
        for (const RECT& r : discs) Ellipse(dc, r.left, r.top, r.right, r.bottom);
    });
}

void DrawStraightLine(HDC dc, int width, COLORREF color, int x1, int y1, int x2, int y2)
{
    PenFor pen(PS_SOLID, width, color);
    win::Select usePen(dc, pen);
    POINT at;
    MoveToEx(dc, x1, y1, &at);
    LineTo(dc, x2, y2);
    // LineTo left the position at (x2, y2); this puts back the one the first MoveToEx saved.
    MoveToEx(dc, at.x, at.y, nullptr);
}
