/*
 * Implements the network view as one AppLine, held in both ApLFirst and ApLLast. DrawLine draws it
 * PenWidth wide, shifted by the offset that Draw stores in DrawX and DrawY. Move and resize change
 * the stored line; Draw only records the offset. Copy construction gives the copy its own line and
 * a null MC. Assignment keeps this object's MC and line object and copies only the coordinates.
 * CDvNetSeg keeps four coordinates in its record.
 */
#include "netview.h"

#include "globals.h"
#include "pens.h"
#include "wled.h"
#include "win/scoped.h"

// ---- CDvNetView --------------------------------------------------------------------

CDvNetView::CDvNetView() = default;

CDvNetView::CDvNetView(HWND window, int x, int y, int width, int height, const char* name)
    : CDvIODevice(window, x, y, width, height, name)
{
    DrawX = DrawY = 0;
    SetType(Type);
    SetSize(RecordSize);
    // Both pointers name one line, and the destructor deletes it once through ApLFirst.
    ApLFirst = ApLLast = new AppLine(uint16_t(x), uint16_t(y), uint16_t(x + width), uint16_t(y + height));
}

// The argument is unused; the view has no line, so drawing, moving and resizing leave its geometry
// alone.
CDvNetView::CDvNetView(CDvNetView*&)
{
    CopyText(ObDesc, "OVANVIEW");
    SetType(Type);
    SetSize(RecordSize);
}

CDvNetView::CDvNetView(void* file, HWND window)
{
    // The record brings back stale pointer values; the window is set after the read and the line
    // is rebuilt from the loaded box.
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "CDvNetView");
    HWnd = window;
    DrawX = DrawY = 0;
    ApLFirst = ApLLast = new AppLine(uint16_t(X), uint16_t(Y), uint16_t(X + Width), uint16_t(Y + Height));
}

CDvNetView::CDvNetView(const CDvNetView& other) : CDvIODevice(other)
{
    MC = nullptr;   // the connector stays with the source
    // A source without a line gives a copy without one: the pointers keep their null defaults.
    if (other.ApLFirst) ApLFirst = ApLLast = new AppLine(*other.ApLFirst);
}

CDvNetView& CDvNetView::operator=(const CDvNetView& other)
{
    if (this != &other) {
        MimicIOConn* connector = MC;
        AppLine* line = ApLFirst;
        // The base assignment would take the source's MC, so this object's own MC and line are
        // saved around it.
        CDvIODevice::operator=(other);
        MC = connector;
        ApLFirst = ApLLast = line;
        // If this view has no line it stays without one, even when the source has one.
        if (line && other.ApLFirst) *line = *other.ApLFirst;
    }
    return *this;
}

CDvNetView::~CDvNetView()
{
    // Only ApLFirst is deleted because ApLLast names the same line.
    delete ApLFirst;
    ApLFirst = ApLLast = nullptr;
    FreeTexts();
}

void CDvNetView::DrawLine(HWND window, COLORREF color) const
{
    if (!ApLFirst) return;
    win::DrawDC dc(window);
    if (dc.get())
        DrawStraightLine(dc, PenWidth, color, ApLFirst->x1 + DrawX, ApLFirst->y1 + DrawY, ApLFirst->x2 + DrawX,
                         ApLFirst->y2 + DrawY);
}

void CDvNetView::Draw(HWND window, int dx, int dy, int, int)
{
    // The offset is the view's origin: it moves the drawing, never the line.
    DrawX = dx;
    DrawY = dy;
    DrawLine(window, RGB(0, 0, 0));
}

void CDvNetView::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    // ReDraw repeats the offset stored by the last Draw; the layer arguments are passed on but
    // Draw ignores them.
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void CDvNetView::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    FocusOver(window, HitRect);
    APPBase::MoveToPos(window, x, y, layerA, layerB, 0, 0);
    if (ApLFirst) {
        // The line keeps its length and slope. A line (10, 10)-(60, 30) moved to (20, 15) becomes
        // (20, 15)-(70, 35).
        ApLFirst->x2 = uint16_t(ApLFirst->x2 - ApLFirst->x1 + x);
        ApLFirst->y2 = uint16_t(ApLFirst->y2 - ApLFirst->y1 + y);
        ApLFirst->x1 = uint16_t(x);
        ApLFirst->y1 = uint16_t(y);
    }
    X = x;
    Y = y;
    FocusOver(window, HitRect);
}

void CDvNetView::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    // The old line is erased by drawing it in the window colour, and the new one is drawn in
    // black.
    DrawLine(window, GetSysColor(COLOR_WINDOW));
    if (ApLFirst) {
        ApLFirst->x2 = uint16_t(x);
        ApLFirst->y2 = uint16_t(y);
        // (x, y) is the new end point. With the start at (10, 10), resizing to (50, 40) gives
        // Width 40 and Height 30.
        Width = ApLFirst->x2 - ApLFirst->x1;
        Height = ApLFirst->y2 - ApLFirst->y1;
    }
    APPBase::ResizeTo(window, x, y, layerA, layerB);
    DrawLine(window, RGB(0, 0, 0));
}

void CDvNetView::HighLite(HWND window, int, int, int dx, int dy)
{
    trap(TrhWnd, "cdnetview::highlite");
    win::WindowDC dc(window);
    if (!dc.get()) return;
    RECT r = HitRect;
    // The focus rectangle is HitRect shifted by the draw offset.
    DrawRelFocusRect(dc, &r, dx, dy);
}

void CDvNetView::UnHighLite(HWND window, int layerA, int layerB) { APPBase::UnHighLite(window, layerA, layerB); }

void CDvNetView::NSaveToFile(HANDLE file, int mode)
{
    CDvIODevice::NSaveToFile(file, mode);
    WriteImage(file);
}

void CDvNetView::GetMember()
{
    CDvIODevice::GetMember();
    // ClaimTexts runs after the base has taken back its members.
    ClaimTexts();
}

void CDvNetView::Export()
{
    ExpFile << "CDvNetView:\n";
    CDvIODevice::Export();
    ExpFile << std::hex << "ApLFirst:" << static_cast<const void*>(ApLFirst) << "\n"
            << "ApLLast:" << static_cast<const void*>(ApLLast) << "\n"
            << std::dec << "***end***\n";
}

// ---- CDvNetSeg ---------------------------------------------------------------------

CDvNetSeg::CDvNetSeg() = default;

CDvNetSeg::CDvNetSeg(HWND window, int x, int y, int width, int height, const char* name)
    : APPOBJ(window, x, y, width, height, name), x1(int16_t(x)), y1(int16_t(y)), x2(int16_t(x + width)),
      y2(int16_t(y + height))
{
    DrawX = DrawY = 0;
    CopyText(ObDesc, "Net Segment");
    SetType(Type);
    SetSize(RecordSize);
}

// A null source leaves all four coordinates at 0.
CDvNetSeg::CDvNetSeg(CDvNetSeg*& other)
{
    if (other) {
        x1 = other->x1;
        y1 = other->y1;
        x2 = other->x2;
        y2 = other->y2;
    }
    CopyText(ObDesc, "Net Segment");
    SetType(Type);
    SetSize(RecordSize);
}

CDvNetSeg::CDvNetSeg(void* file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "CDvNetSeg");
    TidyLoaded();
    // The description read from the file is replaced by "CDvNetSeg", not the "Net Segment" of a
    // placed segment.
    CopyText(ObDesc, "CDvNetSeg");
}

CDvNetSeg::~CDvNetSeg() = default;

void CDvNetSeg::NSaveToFile(HANDLE file, int) { WriteImage(file); }
