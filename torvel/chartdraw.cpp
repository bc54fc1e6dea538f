// Chart drawing, pan, zoom, auto-scale, moving and sizing, and the bitmap.
#include <cfloat>
#include <cstring>

#include "charttool.h"
#include "chartfiles.h"
#include "appref.h"
#include "globals.h"
#include "pens.h"
#include "render.h"

namespace {

// Clipping to a rectangle for the scope. A region that cannot be made or
// deleted is reported ("Region Error") and the drawing goes on unclipped.
class Clip {
public:
    // The region is selected only if it could be made; otherwise the drawing goes on without a
    // clip.
    Clip(HDC dc, RECT r) : dc_(dc), region_(CreateRectRgnIndirect(&r))
    {
        if (region_) SelectClipRgn(dc, region_);
        else ReportRegionError();
    }
    // Selecting null removes the clip before the region is deleted.
    ~Clip()
    {
        SelectClipRgn(dc_, nullptr);
        if (region_ && !DeleteObject(region_)) ReportRegionError();
    }
    // Copying is refused so one region is never deleted twice.
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

private:
    HDC dc_;
    HRGN region_;
};

RECT Moved(RECT r, int dx, int dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

// Clamps a grid count to 1..MaxGrids so grid steps never divide by 0: 0 gives 1, and counts over
// MaxGrids give MaxGrids.
int GridCount(uint16_t count) { return count < 1 ? 1 : (count > int(ChartTool::MaxGrids) ? int(ChartTool::MaxGrids) : int(count)); }

}  // namespace

void ChartTool::SetViewPort(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
{
    // The plot area leaves a tenth of the width at the left and a tenth of the height at the
    // bottom for labels, and 25 pixels at the top and right: frame 0,0,400,300 gives
    // 40,25,375,270.
    PlotLeft = uint16_t(left + (right - left) / 10);
    PlotTop = uint16_t(top + 25);
    PlotRight = uint16_t(right - 25);
    PlotBottom = uint16_t(bottom - (bottom - top) / 10);
}

// Draws only the left and bottom axes, from the top left down to the bottom left, then across to
// the bottom right.
void ChartTool::DrawAxis(HDC dc, int dx, int dy)
{
    MoveToEx(dc, PlotLeft + dx, PlotTop + dy, nullptr);
    LineTo(dc, PlotLeft + dx, PlotBottom + dy);
    LineTo(dc, PlotRight + dx, PlotBottom + dy);
}

void ChartTool::XLabels(HDC dc, int set, int dx, int dy)
{
    // Only set 0 is labelled; any other set index draws nothing.
    CHDataFloat* s = set == 0 ? Set(0) : nullptr;
    if (!s) return;
    SIZE size = {};
    s->GetYMaxTextSize(dc, &size);
    // The box sits left of the plot, its bottom edge 10 pixels under the X axis, sized by set 0's
    // largest Y text.
    RECT box = {PlotLeft - size.cx - 5, PlotBottom - size.cy, PlotLeft - 5, PlotBottom + 10};
    s->DrawYMinText(dc, Moved(box, dx, dy), GridColor);
}

void ChartTool::YLabels(HDC dc, int set, int dx, int dy)
{
    CHDataFloat* s = set == 0 ? Set(0) : nullptr;
    if (!s) return;
    SIZE size = {};
    s->GetXMaxTextSize(dc, &size);
    // Two boxes under the X axis, one at each end of the plot, each as wide and tall as set 0's
    // largest X text.
    RECT left = {PlotLeft, PlotBottom, PlotLeft + size.cx, PlotBottom + size.cy};
    RECT right = {PlotRight - size.cx, PlotBottom, PlotRight, PlotBottom + size.cy};
    s->DrawXMinText(dc, Moved(left, dx, dy), GridColor);
    s->DrawXMaxText(dc, Moved(right, dx, dy), GridColor);
}

void ChartTool::XGridLines(HDC dc, int dx, int dy)
{
    int count = GridCount(XGrids);
    int step = (PlotRight - PlotLeft) / count;
    PenFor pen(PS_DOT, 1, GridColor);
    win::Select use(dc, pen);
    for (int i = 0; i < count; ++i) {
        int x = PlotLeft + (i + 1) * step + dx;
        MoveToEx(dc, x, PlotTop + dy, nullptr);
        LineTo(dc, x, PlotBottom + dy);
    }
}

void ChartTool::YGridLines(HDC dc, int dx, int dy)
{
    CHDataFloat* s = Set(0);
    int count = GridCount(YGrids);
    SIZE size = {};
    if (s) s->GetYMaxTextSize(dc, &size);
    // Half the text height centres each label on its grid line.
    int half = size.cy / 2;
    // Without set 0 the lines are still drawn, but no values.
    float valueStep = s ? (s->YMax - s->YMin) / float(count) : 0.0f;
    int pixelStep = (PlotBottom - PlotTop) / count;
    PenFor pen(PS_DOT, 1, GridColor);
    win::Select use(dc, pen);
    for (int i = 0; i < count; ++i) {
        // Line i is at (i + 1) steps above the X axis, and its label shows YMin plus (i + 1) value
        // steps; with YMin 0, YMax 100 and 4 grids the labels read 25, 50, 75, 100.
        int y = (i + 1) * pixelStep;
        MoveToEx(dc, PlotLeft + dx, PlotBottom - y + dy, nullptr);
        LineTo(dc, PlotRight + dx, PlotBottom - y + dy);
        if (!s) continue;
        RECT box = {PlotLeft - size.cx - 5, PlotBottom - y - half, PlotLeft - 5, PlotBottom - y + size.cy - half};
        s->DrawValueText(dc, Moved(box, dx, dy), GridColor, float(i + 1) * valueStep + s->YMin);
    }
}

// Draws a vertical bar x pixels in, rising y pixels from the X axis, with no drawing offset
// applied.
void ChartTool::PlotInVP(int x, int y, HDC dc)
{
    MoveToEx(dc, x, PlotBottom, nullptr);
    LineTo(dc, x, PlotBottom - y);
}

void ChartTool::DrawSpanIfZoomed(HDC dc, int dx, int dy)
{
    CHDataFloat* first = Set(0);
    // The caption appears only when the X zoom is not 1; the Y zoom plays no part.
    if (first && XZoom != 1.0f) first->DrawSpan(dc, dx, dy, first->XMax, first->XMin, GridColor, PlotRect());
}

void ChartTool::PaintChart(HDC dc, RECT frame, int dx, int dy, bool full, PaintKind kind)
{
    const bool canvas = kind == OnCanvas;
    // The chart's guard is held for the whole painting so the sets' data and scales cannot change
    // in between.
    win::Lock lock(Guard());
    // The device context's pen, brush, font and modes are restored when painting ends.
    win::SavedDC saved(dc);
    SetBkMode(dc, TRANSPARENT);
    // The plot area is recomputed from the frame given, so the bitmap's frame at the origin
    // changes it too.
    SetViewPort(uint16_t(frame.left), uint16_t(frame.top), uint16_t(frame.right), uint16_t(frame.bottom));
    // Frame, axes, labels and grid are drawn only on a full redraw; the sets' lines are drawn
    // every time.
    if (full) {
        RECT f = Moved(frame, dx, dy);
        {
            PenFor black(PS_SOLID, 2, RGB(0, 0, 0));
            win::Select usePen(dc, black);
            WithBrush(dc, BackColor, [&] { Rectangle(dc, f.left, f.top, f.right, f.bottom); });
        }
        {
            PenFor grey(PS_SOLID, 2, RGB(0xC0, 0xC0, 0xC0));
            win::Select usePen(dc, grey);
            MoveToEx(dc, f.right - 2, f.top + 2, nullptr);
            LineTo(dc, f.left + 2, f.top + 2);
            LineTo(dc, f.left + 2, f.bottom - 2);
        }
        // Clips the frame contents to the frame, released with the block before the plot clip.
        Clip clip(dc, f);
        win::Select font(dc, ChartFont);
        // On the canvas the axes take the grid pen; the bitmap draws them with
        // the device context's own pen (black, 1 pixel).
        PenFor grid(PS_SOLID, 2, GridColor);
        win::Select usePen(dc, canvas ? HGDIOBJ(grid.get()) : GetCurrentObject(dc, OBJ_PEN));
        DrawAxis(dc, dx, dy);
        XLabels(dc, 0, dx, dy);
        YLabels(dc, 0, dx, dy);
        XGridLines(dc, dx, dy);
        YGridLines(dc, dx, dy);
        // The viewer's span caption is drawn still clipped to the frame, in the chart font.
        if (canvas && !ThisChart.ClockLabels) DrawSpanIfZoomed(dc, dx, dy);
    }
    // The line chart's is drawn after both are released. The bitmap has none.
    if (canvas && ThisChart.ClockLabels) DrawSpanIfZoomed(dc, dx, dy);
    // The sets' lines are clipped to the plot area.
    Clip clip(dc, Moved(PlotRect(), dx, dy));
    for (int i = 0; i < SetsInUse; ++i) {
        CHDataFloat* set = Sets[i];
        if (!set) continue;
        // BeforePlot runs for each set just before it is drawn.
        if (canvas) BeforePlot(i);   // clock labels and auto-pan belong to the canvas drawing
        PenFor pen(PS_SOLID, set->PenWidth, set->PenColor);
        win::Select usePen(dc, pen);
        set->PlotXY(dc, PlotRect(), GridCount(YGrids), dx, dy);
    }
}

void ChartTool::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // Nothing is drawn on another layer or while AppState is 3.
    if (!CheckLayer(Layer, layerA) || AppState == 3) return;
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        // The window's device context is released before DoLink runs.
        win::WindowDC dc(window);
        if (!dc.get()) return;
        PaintChart(dc.get(), Frame, dx, dy, State->FullRedraw != 0);
    }
    // The offset is kept so ResizeTo can erase the frame where it was last drawn.
    DrawX = dx;
    DrawY = dy;
    if (TextChain) DoLink(this, window);
}

void ChartTool::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool full)
{
    // Draw reads FullRedraw through State, so it is set first.
    State->FullRedraw = full ? 1 : 0;
    Draw(window, dx, dy, layerA, layerB);
}

// ---------------------------------------------------------------------------
// Pan, zoom, auto-scale

void ChartTool::ScaleSet(CHDataFloat* set, float yMax, float yMin, float xMax, float xMin)
{
    set->SetScales(yMax, yMin, xMax, xMin);
}

void ChartTool::ScaleAll(float yMax, float yMin, float xMax, float xMin)
{
    win::Lock lock(Guard());
    for (int i = 0; i < SetsInUse; ++i)
        if (Sets[i]) ScaleSet(Sets[i], yMax, yMin, xMax, xMin);
}

void ChartTool::PanLeft()
{
    // A pan that would take XMin below 0 is refused, but the sets are still rescaled to the
    // current window.
    if (XMin - XPanStep >= 0.0f) {
        XMin -= XPanStep;
        XMax -= XPanStep;
    }
    ScaleAll(YMax, YMin, XMax, XMin);
}

void ChartTool::PanRight()
{
    XMin += XPanStep;
    XMax += XPanStep;
    ScaleAll(YMax, YMin, XMax, XMin);
}

void ChartTool::PanUp()
{
    // Both Y bounds move by the same step, so the window's height stays.
    YMin -= YPanStep;
    YMax -= YPanStep;
    ScaleAll(YMax, YMin, XMax, XMin);
}

void ChartTool::PanDown()
{
    YMin += YPanStep;
    YMax += YPanStep;
    ScaleAll(YMax, YMin, XMax, XMin);
}

void ChartTool::ZoomWindow(RECT band)
{
    win::Lock lock(Guard());
    CHDataFloat* first = Set(0);
    // Nothing happens without set 0 or with a plot of no width or height, which would divide by 0.
    int width = PlotRight - PlotLeft, height = PlotBottom - PlotTop;
    if (!first || width <= 0 || height <= 0) return;
    // The live chart holds the band to the plot; the viewer takes it as it is.
    if (ThisChart.ClockLabels) {
        if (band.left < PlotLeft) band.left = PlotLeft;
        if (band.bottom > PlotBottom) band.bottom = PlotBottom;
    }
    float xRange = first->XRange, yRange = first->YRange;
    // Pixels are turned into values with set 0's ranges: PlotLeft 50, width 200, XMin 0, XRange 60
    // and a band from 100 to 140 give X 15 to 27.
    float xMin = first->XMin + float(band.left - PlotLeft) * xRange / float(width);
    // Y is measured down from set 0's YMax, since pixel rows grow downward.
    float yMin = first->YMax - float(band.bottom - PlotTop) * yRange / float(height);
    float xMax = xMin + float(band.right - band.left) * xRange / float(width);
    float yMax = yMin + float(band.bottom - band.top) * yRange / float(height);
    ScaleAll(yMax, yMin, xMax, xMin);
    // The zoom is set 0's range over the chart's own span; DrawSpanIfZoomed draws the caption
    // while the X zoom is not 1.
    if (XMax != XMin) XZoom = first->XRange / (XMax - XMin);
    if (YMax != YMin) YZoom = first->YRange / (YMax - YMin);
}

void ChartTool::ZoomAll()
{
    // Restores every set to the chart's configured window.
    ScaleAll(YMax, YMin, XMax, XMin);
    XZoom = YZoom = 1.0f;
}

void ChartTool::AutoScale()
{
    win::Lock lock(Guard());
    CHDataFloat* first = Set(0);
    float firstNewest;
    // Nothing changes when set 0 is missing or has no newest time. GetMinMax gathers the Y bounds
    // across every set, so all sets share one vertical scale.
    if (!first || !first->NewestTime(firstNewest)) return;
    float max = FLT_MIN, min = FLT_MAX;
    for (int i = 0; i < SetsInUse; ++i)
        if (Sets[i]) Sets[i]->GetMinMax(max, min);
    for (int i = 0; i < SetsInUse; ++i) {
        if (!Sets[i]) continue;
        // A set without samples takes set 0's time window.
        float newest = firstNewest;
        // Each set's X window runs from 0 to its own newest time.
        Sets[i]->NewestTime(newest);
        ScaleSet(Sets[i], max, min, newest, 0.0f);
    }
}

// ---------------------------------------------------------------------------
// Moving and sizing

void ChartTool::FocusOutline(HWND window, int dx, int dy)
{
    win::WindowDC dc(window);
    if (!dc.get()) return;
    RECT r = HitRect;
    DrawRelFocusRect(dc.get(), &r, dx, dy);
}

// The outline follows the drag: the one drawn at the old place is erased
// (a focus rectangle inverts), then drawn at the new one.
void ChartTool::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy)
{
    if (!CheckLayer(Layer, layerA)) return;
    FocusOutline(window, dx, dy);
    APPBase::MoveToPos(window, x, y, layerA, layerB, dx, dy);
    // Frame is rebuilt from the position the base call gives.
    Frame = RECT{X, Y, X + Width, Y + Height};
    FocusOutline(window, dx, dy);
    X = Frame.left;
    Y = Frame.top;
}

// The old frame is painted over in the background colour and the new
// outline drawn with the window's current pen and brush.
void ChartTool::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    if (!CheckLayer(Layer, layerA)) return;
    // Width and Height follow the pointer before the base call and again after it, measured from
    // the frame's top left.
    Width = x - X;
    Height = y - Y;
    APPBase::ResizeTo(window, x, y, layerA, layerB);
    {
        win::WindowDC dc(window);
        if (dc.get()) {
            // The old frame is taken at the offset of the last drawing.
            RECT old = Moved(Frame, DrawX, DrawY);
            {
                PenFor edge(PS_SOLID, 1, GridColor);
                win::Select usePen(dc.get(), edge);
                WithBrush(dc.get(), BackColor, [&] { Rectangle(dc.get(), old.left, old.top, old.right, old.bottom); });
            }
            // The new outline uses whatever pen and brush the window's device context holds.
            Rectangle(dc.get(), X + DrawX, Y + DrawY, x + DrawX, y + DrawY);
        }
    }
    // The top left is taken back from Frame, so sizing moves only the right and bottom edges.
    X = Frame.left;
    Y = Frame.top;
    Width = x - X;
    Height = y - Y;
    Frame.right = x;
    Frame.bottom = y;
    SetViewPort(uint16_t(Frame.left), uint16_t(Frame.top), uint16_t(Frame.right), uint16_t(Frame.bottom));
}

void ChartTool::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    IsHighlighted = 0;
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

// ---------------------------------------------------------------------------
// The bitmap

bool ChartTool::WriteChartBitmap(const char* path, int dx, int dy, int depth)
{
    // The bitmap takes the chart's Width and Height; an empty size writes nothing.
    int width = Width, height = Height;
    if (width <= 0 || height <= 0) return false;
    win::WindowDC screen(nullptr);
    win::MemoryDC dc(screen.get());
    // A depth of 0 or less takes the screen's bits per pixel times its planes.
    depth = BitmapDepth(depth > 0 ? depth
                                  : GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES));

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(depth);
    info.header.biCompression = BI_RGB;
    info.header.biSizeImage = BitmapImageSize(width, height, depth);
    // Depths up to 8 carry a table of 1 << depth colours (8 gives 256, 4 gives 16); deeper bitmaps
    // pass 0 colours.
    int colourCount = depth <= 8 ? 1 << depth : 0;
    if (colourCount) {
        // The system palette's first entries, as the screen shows them.
        PALETTEENTRY entries[256] = {};
        // When the system palette gives no entries, the stock default palette's are used; table
        // slots past those it gives are black.
        int got = int(GetSystemPaletteEntries(screen.get(), 0, UINT(colourCount), entries));
        if (got <= 0) {
            HPALETTE stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
            got = int(GetPaletteEntries(stock, 0, UINT(colourCount), entries));
        }
        for (int i = 0; i < colourCount; ++i) {
            bool fill = i >= got;
            info.colours[i] = RGBQUAD{BYTE(fill ? 0 : entries[i].peBlue), BYTE(fill ? 0 : entries[i].peGreen),
                                      BYTE(fill ? 0 : entries[i].peRed), 0};
        }
        // The table's last entry is always white, so a 1-bit bitmap has white as colour 1.
        if (colourCount >= 2) info.colours[colourCount - 1] = RGBQUAD{255, 255, 255, 0};
    }
    void* bits = nullptr;
    // The DIB section's bits are what the painting writes into and what is written to the file.
    win::Bitmap dib(CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.get() || !bits) return false;
    {
        win::Select use(dc.get(), dib.get());
        RECT all = {0, 0, width, height};
        win::Brush back(CreateSolidBrush(BackColor));
        FillRect(dc.get(), &all, back);
        // A selected chart gets its outline with R2_NOT, which inverts the destination pixels, and
        // the previous mix mode is restored.
        if (IsSelected == 1) {
            win::Pen black(CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
            win::Select usePen(dc.get(), black), useBrush(dc.get(), back);
            int old = SetROP2(dc.get(), R2_NOT);
            Rectangle(dc.get(), 0, 0, width, height);
            SetROP2(dc.get(), old);
        }
        RECT frame = {0, 0, width, height};
        // The bitmap's frame starts at the origin.
        PaintChart(dc.get(), frame, dx, dy, true, AsPicture);
        // The plot on the canvas follows the frame again.
        SetViewPort(uint16_t(Frame.left), uint16_t(Frame.top), uint16_t(Frame.right), uint16_t(Frame.bottom));
        DrawX = dx;
        DrawY = dy;
        if (TextChain) {
            // Linked objects are drawn with the chart at 0,0 so they land on the bitmap, and the
            // position is put back.
            int x = X, y = Y;
            X = Y = 0;
            DoLink(this, dc.get());
            X = x;
            Y = y;
        }
        // Batched GDI drawing is flushed so it has reached the bits before they are read.
        GdiFlush();
    }
    // The file is written after the bitmap is released from the memory device context.
    return WriteBitmapFile(path, info.header, info.colours, colourCount, bits);
}
