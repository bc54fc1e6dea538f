#include "render.h"

#include <algorithm>
#include <climits>

#include "apotext.h"
#include "appbase.h"
#include "apptool.h"
#include "errors.h"
#include "globals.h"
#include "iobase.h"
#include "pens.h"
#include "textline.h"
#include "win/scoped.h"

DragEntries pointlist;
DragEntries WCPointList;
DragEntries ToolPointList;

wpoint& DragEntries::operator[](size_t index)
{
    if (index >= entries_.size()) entries_.resize(index + 1, wpoint{});
    return entries_[index];
}

namespace {

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

template <class T>
void PaintList(const std::vector<T*>& list, HWND window, const RECT& paint, int dx, int dy)
{
    // Index loop: an object's drawing may add to the list (plug-ins do).
    for (size_t i = 0; i < list.size(); ++i) {
        T* object = list[i];
        if (!object || !Overlap(RepaintRect(object, dx, dy), paint)) continue;
        object->ReDraw(window, dx, dy, CurrentLayer, -1, true);
        if (AppState != 2 && object->IsLocked()) object->ShowLock(window, dx, dy, -1);
    }
}

void PaintGrid(HDC dc, const RECT& paint)
{
    // A grid size of 0 would divide by zero: no grid then.
    if (XGridSize == 0 || YGridSize == 0) return;
    int columns = paint.right / XGridSize, rows = paint.bottom / YGridSize;
    // A dot is the first pixel of a one-pixel black line: one call to set
    // it where the mix mode copies, the line elsewhere.
    bool plain = CopiesPlainly(dc);
    PenFor black(PS_SOLID, 1, RGB(0, 0, 0));
    win::Select keep(dc, plain ? nullptr : black.get());
    for (int j = 0; j < columns; ++j)
        for (int k = 0; k < rows; ++k) {
            int x = XGridSize * j, y = YGridSize * k;
            if (plain) {
                SetPixelV(dc, x, y, RGB(0, 0, 0));
                continue;
            }
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x + 1, y + 1);
        }
}

}  // namespace

RECT RepaintRect(APPBase* object, int dx, int dy)
{
    RECT r = object->GetRPRect(dx, dy);
    for (APOLink* link = object->TextChain; link; link = link->Next) {
        // Centred texts and texts in the owner's box stay inside the box;
        // a text placed at its offsets is clipped to its own rectangle.
        auto* text = dynamic_cast<APOText*>(link);
        if (!text || text->PlaceMode == 0 || dynamic_cast<APOCText*>(link)) continue;
        if (text->DrawFlags & DT_NOCLIP) return RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
        RECT t = text->TextRectFor(object, false);
        RECT ordered = {std::min(t.left, t.right), std::min(t.top, t.bottom), std::max(t.left, t.right),
                        std::max(t.top, t.bottom)};
        UnionRect(&r, &r, &ordered);
    }
    return r;
}

void PaintCanvas(HWND window, HDC dc, int dx, int dy, const RECT& paint)
{
    SysPaint = paint;
    if (!dc) return;
    // One save for the whole pass: the objects draw on this DC (clipped to
    // the repaint) rather than each taking or saving DCs of their own, and
    // texts leave their font selected for the next one.
    win::SavedDC saved(dc);
    IntersectClipRect(dc, paint.left, paint.top, paint.right, paint.bottom);
    win::PaintDCLoan loan(window, dc);
    PaintList(::array, window, paint, dx, dy);
    PaintList(APToolArray, window, paint, dx, dy);
    if (GSnap) PaintGrid(dc, paint);
}

void RenderArray(HWND window, int dx, int dy, int, RECT paint)
{
    HDC dc = GetDC(window);
    HRGN region = CreateRectRgnIndirect(&paint);
    if (dc && region) SelectClipRgn(dc, region);
    {
        WindowTextPass texts(window, dc);
        PaintCanvas(window, dc, dx, dy, paint);
    }
    if (dc) {
        SelectClipRgn(dc, nullptr);
        ReleaseDC(window, dc);
    }
    if (!region || !DeleteObject(region)) ErrorBox("Region Error");
}

void PaintView(HWND window)
{
    win::PaintDC dc(window);
    POINT origin = {};
    GetViewportOrgEx(dc, &origin);
    RenderArray(window, origin.x, origin.y, -1, dc.rect());
}

void ReDraw(HWND window, int dx, int dy, int c, int, int index)
{
    if (index < 0 || size_t(index) >= ::array.size() || !::array[index]) return;
    APPOBJ* object = ::array[index];
    object->ReDraw(window, dx, dy, c, CurrentLayer, true);
    object->DoLink(object, window);
}

void MoveArray(HWND window, int a, int b, POINT point, int c, int d, int)
{
    for (size_t i = 0; i < ::array.size(); ++i) {
        APPOBJ* object = ::array[i];
        if (!object || object->IsSelected != 1) continue;
        object->MoveToPos(window, point.x - pointlist[i].OffX, point.y - pointlist[i].OffY, a, b, c, d);
    }
}
