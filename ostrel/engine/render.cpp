#include "render.h"

#include "appbase.h"
#include "apptool.h"
#include "errors.h"
#include "globals.h"
#include "iobase.h"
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

template <class T>
void PaintList(const std::vector<T*>& list, HWND window, HDC dc, int dx, int dy)
{
    // Index loop: an object's drawing may add to the list (plug-ins do).
    for (size_t i = 0; i < list.size(); ++i) {
        T* object = list[i];
        if (!object) continue;
        RECT box = object->GetRPRect(dx, dy);
        if (!RectVisible(dc, &box)) continue;
        object->ReDraw(window, dx, dy, CurrentLayer, -1, true);
        if (AppState != 2 && object->IsLocked()) object->ShowLock(window, dx, dy, -1);
    }
}

void PaintGrid(HDC dc, const RECT& paint)
{
    // A grid size of 0 would divide by zero: no grid then.
    if (XGridSize == 0 || YGridSize == 0) return;
    win::Pen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    win::Select keep(dc, pen);
    int columns = paint.right / XGridSize, rows = paint.bottom / YGridSize;
    for (int j = 0; j < columns; ++j)
        for (int k = 0; k < rows; ++k) {
            int x = XGridSize * j, y = YGridSize * k;
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x + 1, y + 1);
        }
}

}  // namespace

void RenderArray(HWND window, int dx, int dy, int, RECT paint)
{
    HDC dc = GetDC(window);
    SysPaint = paint;
    HRGN region = CreateRectRgnIndirect(&paint);
    if (dc && region) SelectClipRgn(dc, region);

    if (dc) {
        // The objects draw on this DC (clipped to the repaint) rather than
        // each taking DCs of its own.
        win::PaintDCLoan loan(window, dc);
        PaintList(::array, window, dc, dx, dy);
        PaintList(APToolArray, window, dc, dx, dy);
        if (GSnap) PaintGrid(dc, paint);
        SelectClipRgn(dc, nullptr);
        ReleaseDC(window, dc);
    }
    if (!region || !DeleteObject(region)) ErrorBox("Region Error");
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
