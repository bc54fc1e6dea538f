/*
 * Draws and edits two plain canvas objects, a filled background rectangle and a straight line.
 * Each keeps its own copies of its texts, so assignment frees the old chain, takes the base fields
 * and then copies the source's texts. Drawing goes through DrawPlaced, paints with a scoped device
 * context and then stores the offsets it used, which later redraws reuse. Loading reads a record
 * over the object and brings a stored layer into range.
 */
#include "sysgraphic.h"

#include <algorithm>

#include "appref.h"
#include "globals.h"
#include "lineset1.h"
#include "pens.h"
#include "syscommon.h"
#include "win/scoped.h"
#include "wled.h"

namespace {

// Calls the base GetProperties by qualified name so that the overrides calling this helper are not
// entered again. The base only gathers the properties, and the dialog opens here when asked.
void ShowCanvasProperties(APPOBJ& object, bool show, unsigned char mask, HWND window)
{
    object.APPOBJ::GetProperties(false, mask, window);
    if (show) ShowPropertyDialog(mask, window);
}

}  // namespace

// ---- WSYSBKRect ----------------------------------------------------------------------

WSYSBKRect::WSYSBKRect() = default;

// A new rectangle starts grey, its area equal to the box and Reserved232 at -1, the value
// LoadedLayer also falls back to.
WSYSBKRect::WSYSBKRect(HWND window, int x, int y, int width, int height, const char* name)
    : APPOBJ(window, x, y, width, height, name)
{
    RectColor = 0xC0C0C0;
    HWnd = window;
    DrawX = DrawY = 0;
    RectArea = sysobj::BoxOf(X, Y, Width, Height);
    SetType(Type);
    SetSize(RecordSize);
    Reserved232 = -1;
}

// The record is read over this object, so the window handle is set again afterwards and
// Reserved232 is brought back into range.
WSYSBKRect::WSYSBKRect(void* file, HWND window)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "BackGround");
    TidyLoaded();
    HWnd = window;
    Reserved232 = sysobj::LoadedLayer(Reserved232);
}

WSYSBKRect::WSYSBKRect(const WSYSBKRect& other) : APPOBJ(other)
{
    // Clears the chain pointer that the base copy took over, so FreeTexts in operator= releases
    // nothing the source still holds.
    TextChain = nullptr;
    *this = other;
}

WSYSBKRect& WSYSBKRect::operator=(const WSYSBKRect& other)
{
    if (this == &other) return *this;
    // Texts are freed before the base assignment, which would leave TextChain pointing at the
    // source's chain. The pointer is cleared after it, and CopyTexts then gives this object copies
    // of its own.
    FreeTexts();
    APPOBJ::operator=(other);
    RectColor = other.RectColor;
    RectArea = other.RectArea;
    Reserved232 = other.Reserved232;
    TextChain = nullptr;
    sysobj::CopyTexts(*this, other);
    return *this;
}

WSYSBKRect::~WSYSBKRect() { FreeTexts(); }

void WSYSBKRect::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    RECT r = {};
    // Only the part that needs repainting is filled; a rectangle that the
    // repainted area misses draws nothing at all.
    if (IntersectRect(&r, &RectArea, &SysPaint)) {
        win::DrawDC dc(window);
        if (dc.get()) {
            PenFor pen(PS_SOLID, 1, RectColor);
            win::Select usePen(dc, pen);
            // The fill starts one pixel up and to the left of the clipped area: with r
            // {10,10,50,30} and no offset, Rectangle gets (9,9,50,30).
            WithBrush(dc, RectColor,
                      [&] { Rectangle(dc, r.left + dx - 1, r.top + dy - 1, r.right + dx, r.bottom + dy); });
            // The black outline is drawn only when clipping left the area whole, so a partial
            // repaint draws no edge along the repaint bounds.
            if (EqualRect(&r, &RectArea)) {
                win::Select black(dc, GetStockObject(BLACK_PEN));
                POINT border[5] = {{r.left + dx, r.top + dy},
                                   {r.left + dx, r.bottom + dy},
                                   {r.right + dx, r.bottom + dy},
                                   {r.right + dx, r.top + dy},
                                   {r.left + dx, r.top + dy}};
                Polyline(dc, border, 5);
            }
        }
    }
    // ReDraw and SetColor draw again at these last offsets.
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WSYSBKRect::ReDraw(HWND window, int, int, int layerA, int layerB, bool clearFrame)
{
    if (clearFrame) IsHighlighted = 0;
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WSYSBKRect::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    MoveBoxTo(*this, RectArea, window, x, y, layerA, layerB);
}

void WSYSBKRect::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    ResizeBoxTo(*this, RectArea, window, x, y, layerA, layerB);
}

void WSYSBKRect::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

// The selection frame goes with its area, as for the other canvas objects.
void WSYSBKRect::UnHighLite(HWND window, int layerA, int layerB) { APPBase::UnHighLite(window, layerA, layerB); }

void WSYSBKRect::SetColor(HWND window, unsigned long color, int layerA, int layerB)
{
    RectColor = uint32_t(color);
    Draw(window, DrawX, DrawY, layerA, layerB);
}

int WSYSBKRect::GetAPClass() { return Layer; }
void WSYSBKRect::SetAPClass(int layer) { Layer = layer; }

void WSYSBKRect::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    sysobj::AppendItems(menu, {{CmdColor, "Color"}, {CmdAddText, "Add Text"}, {CmdUpdateText, "Update Text"}});
}

void WSYSBKRect::GetProperties(bool show, unsigned char mask, HWND window)
{
    ShowCanvasProperties(*this, show, mask, window);
}

void WSYSBKRect::GetMember() { ClaimTexts(); }

void WSYSBKRect::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void WSYSBKRect::BuildLink() { APPBase::BuildLink(); }

void WSYSBKRect::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
}

void WSYSBKRect::Export() {}

// ---- WSYSLine ------------------------------------------------------------------------

WSYSLine::WSYSLine() = default;

// The end points come from the box: (10,20) with width 30 and height -5 gives a line from (10,20)
// to (40,15).
WSYSLine::WSYSLine(HWND window, int x, int y, int width, int height, const char* name)
    : APPOBJ(window, x, y, width, height, name)
{
    HWnd = window;
    LineColor = RGB(0, 0, 0);
    LineStart = {x, y};
    LineEnd = {x + width, y + height};
    DrawX = DrawY = 0;
    SetHighLiteRect(EndMargin, EndMargin);
    LineWidth = 1;
    SetType(Type);
    SetSize(RecordSize);
    LineLayer = -1;
}

WSYSLine::WSYSLine(void* file, HWND window)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "Line");
    TidyLoaded();
    HWnd = window;
    LineLayer = sysobj::LoadedLayer(LineLayer);
    // The selection margins are rebuilt from the loaded width: a width of 3 gives margins of 8.
    SetHighLiteRect(LineWidth + EndMargin, LineWidth + EndMargin);
}

WSYSLine::WSYSLine(const WSYSLine& other) : APPOBJ(other)
{
    TextChain = nullptr;
    *this = other;
}

WSYSLine& WSYSLine::operator=(const WSYSLine& other)
{
    if (this == &other) return *this;
    FreeTexts();
    APPOBJ::operator=(other);
    LineColor = other.LineColor;
    LineWidth = other.LineWidth;
    Reserved218 = other.Reserved218;
    LineStart = other.LineStart;
    LineEnd = other.LineEnd;
    LineLayer = other.LineLayer;
    TextChain = nullptr;
    sysobj::CopyTexts(*this, other);
    return *this;
}

WSYSLine::~WSYSLine() { FreeTexts(); }

void WSYSLine::SetLineWidth(int width)
{
    // The width is kept as a 16-bit value, and each margin becomes the width plus 5: a width of 2
    // gives 7.
    LineWidth = int16_t(width);
    SetHighLiteRect(LineWidth + EndMargin, LineWidth + EndMargin);
}

RECT WSYSLine::EndPointBox() const
{
    // Both corners are put in order before the box grows: start (40,10) and end (10,30) give
    // {5,5,45,35}.
    return RECT{std::min(LineStart.x, LineEnd.x) - EndMargin, std::min(LineStart.y, LineEnd.y) - EndMargin,
                std::max(LineStart.x, LineEnd.x) + EndMargin, std::max(LineStart.y, LineEnd.y) + EndMargin};
}

void WSYSLine::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // A line outside the shown layer is skipped before DrawPlaced is asked, and its stored offsets
    // stay as they were.
    if (!CheckLayer(LineLayer)) return;
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::DrawDC dc(window);
        if (dc.get())
            DrawStraightLine(dc, LineWidth, LineColor, LineStart.x + dx, LineStart.y + dy, LineEnd.x + dx,
                             LineEnd.y + dy);
    }
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

// A line redraws at the offsets it is given, not at the stored ones.
void WSYSLine::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame)
{
    if (clearFrame) IsHighlighted = 0;
    Draw(window, dx, dy, layerA, layerB);
}

void WSYSLine::HighLite(HWND window, int, int, int, int) { FocusOver(window, EndPointBox()); }

void WSYSLine::UnHighLite(HWND window, int, int)
{
    RECT box = EndPointBox();
    // Instead of a second focus rectangle, the box is invalidated with erasing, so the next paint
    // clears the frame. Without a window nothing happens.
    if (window) InvalidateRect(window, &box, TRUE);
}

void WSYSLine::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    // The frame at the old place is toggled off. The base move then runs with zero margins, and
    // once the margins are restored the frame is toggled on at the new HitRect.
    FocusOver(window, HitRect);
    int16_t marginX = SelMarginX, marginY = SelMarginY;
    SetHighLiteRect(0, 0);
    APPBase::MoveToPos(window, x, y, layerA, layerB, 0, 0);
    SetHighLiteRect(marginX, marginY);
    FocusOver(window, HitRect);
    // The end points move by keeping the run between them: start (10,10) and end (50,30) moved to
    // (100,0) give an end of (140,20).
    POINT run = {LineEnd.x - LineStart.x, LineEnd.y - LineStart.y};
    LineStart = {x, y};
    LineEnd = {x + run.x, y + run.y};
    X = x;
    Y = y;
}

// Resizing drags the second end point.
void WSYSLine::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    // Width and Height are measured from the start point and may go negative: start (50,50)
    // dragged to (20,80) gives -30 and 30.
    LineEnd = {x, y};
    Width = x - LineStart.x;
    Height = y - LineStart.y;
    FocusOver(window, HitRect);
    APPBase::ResizeTo(window, x, y, layerA, layerB);
    FocusOver(window, HitRect);
}

RECT WSYSLine::GetRPRect(int dx, int dy)
{
    // Each side grows by the horizontal margin plus 5: X 10, Y 20, width 30, height 0 and margin 6
    // give {-1,9,51,31}.
    int m = SelMarginX;
    return RECT{X + dx - m - 5, Y + dy - m - 5, X + Width + dx + m + 5, Y + Height + dy + m + 5};
}

void WSYSLine::SetColor(HWND window, unsigned long color, int layerA, int layerB)
{
    LineColor = uint32_t(color);
    Draw(window, DrawX, DrawY, layerA, layerB);
}

int WSYSLine::GetAPClass() { return LineLayer; }
void WSYSLine::SetAPClass(int layer) { LineLayer = layer; }

void WSYSLine::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    sysobj::AppendItems(menu, {{CmdColor, "Color"}, {CmdAddText, "Add Text"}, {CmdUpdateText, "Update Text"},
                               {CmdDefine, "Define"}});
}

void WSYSLine::GetProperties(bool show, unsigned char mask, HWND window)
{
    ShowCanvasProperties(*this, show, mask, window);
}

void WSYSLine::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    // The dialog starts from the current width. Only OK sets a new width, and it goes through
    // SetLineWidth so that the margins follow.
    CLineset1 dialog(window, LineWidth);
    if (dialog.DoModal(GetActiveWindow()) == IDOK) SetLineWidth(dialog.LineWidth());
}

void WSYSLine::GetMember() { ClaimTexts(); }

void WSYSLine::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void WSYSLine::BuildLink() { APPBase::BuildLink(); }

void WSYSLine::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
}

void WSYSLine::Export() {}
