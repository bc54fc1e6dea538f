// Shapes drawn with kept pens, the DC brush and plain fills lay down exactly
// the pixels that the same shapes drawn with pens and brushes of their own
// (created for the drawing, as plain GDI code does) lay down: the sunken and
// lamp boxes for every small size and odd placements, on a memory DC and on
// a real window; round LEDs, background rectangles, lines, network cables,
// lock marks, selection frames and grid dots in one canvas pass.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "apptool.h"
#include "globals.h"
#include "netview.h"
#include "render.h"
#include "sysbindisp.h"
#include "sysgraphic.h"
#include "sysled.h"
#include "testsupport.h"
#include "win/scoped.h"
#include "wled.h"

namespace {

const COLORREF White = RGB(255, 255, 255), Black = RGB(0, 0, 0);
const COLORREF Grey = RGB(0x80, 0x80, 0x80), Silver = RGB(0xC0, 0xC0, 0xC0);

// ---- the reference: each shape with pens and brushes made for it ------------------------

void ReferenceSunkenBox(HDC dc, const RECT& box, int dx, int dy, COLORREF fill)
{
    int saved = SaveDC(dc);
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN grey = CreatePen(PS_SOLID, 2, Grey), silver = CreatePen(PS_SOLID, 2, Silver);
    SelectObject(dc, brush);
    SelectObject(dc, grey);
    Rectangle(dc, box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
    SelectObject(dc, silver);
    MoveToEx(dc, box.right + dx - 1, box.top + dy, nullptr);
    LineTo(dc, box.right + dx - 1, box.bottom + dy - 1);
    LineTo(dc, box.left + dx + 1, box.bottom + dy - 1);
    RestoreDC(dc, saved);
    DeleteObject(brush);
    DeleteObject(grey);
    DeleteObject(silver);
}

void ReferenceLampBox(HDC dc, const RECT& box, int dx, int dy, COLORREF fill)
{
    int saved = SaveDC(dc);
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN white = CreatePen(PS_SOLID, 1, White);
    SelectObject(dc, brush);
    Rectangle(dc, box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
    SelectObject(dc, white);
    MoveToEx(dc, box.right + dx - 1, box.top + dy + 1, nullptr);
    LineTo(dc, box.left + dx, box.top + dy + 1);
    LineTo(dc, box.left + dx, box.bottom + dy - 1);
    RestoreDC(dc, saved);
    DeleteObject(brush);
    DeleteObject(white);
}

// ---- pixels ------------------------------------------------------------------------------

using Pixels = std::vector<COLORREF>;

Pixels Capture(HDC dc, int w, int h)
{
    testsupport::Dib copy(w, h);
    BitBlt(copy.dc(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    Pixels p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.push_back(copy.pixel(x, y));
    return p;
}

// Where two pictures first differ, or "" when they are the same.
std::string FirstDifference(const Pixels& a, const Pixels& b, int w)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "at (%d, %d): 0x%06lx, reference 0x%06lx", int(i % w), int(i / w),
                          static_cast<unsigned long>(a[i]), static_cast<unsigned long>(b[i]));
            return text;
        }
    return a.size() == b.size() ? "" : "sizes differ";
}

// A background of stripes, so that every mix mode shows.
void Stripes(HDC dc, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        HBRUSH b = CreateSolidBrush(y % 3 ? RGB(250, 240, 10 * y % 256) : RGB(20, 90, 200));
        RECT r = {0, y, w, y + 1};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
}

using BoxDraw = void (*)(HDC, const RECT&, int, int, COLORREF);

struct BoxCase {
    RECT box;
    int dx, dy;
    COLORREF fill;
    int mix;        // the DC's mix mode while drawing
    COLORREF pen;   // the DC's pen while drawing (CLR_INVALID: the stock black pen)
};

std::vector<BoxCase> BoxCases()
{
    std::vector<BoxCase> cases;
    // Every size from upside down to well past the smallest fillable box.
    const int sizes[] = {-3, -1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 12, 24, 41};
    for (int w : sizes)
        for (int h : sizes) cases.push_back({{7, 6, 7 + w, 6 + h}, 0, 0, RGB(0, 0, 255), R2_COPYPEN, CLR_INVALID});
    // Offsets, odd and negative places, a box over the DC's edge.
    cases.push_back({{10, 10, 34, 22}, 3, -5, RGB(0, 200, 0), R2_COPYPEN, CLR_INVALID});
    cases.push_back({{-4, -3, 20, 9}, 0, 0, RGB(10, 20, 30), R2_COPYPEN, CLR_INVALID});
    cases.push_back({{40, 30, 70, 60}, 0, 0, RGB(255, 255, 254), R2_COPYPEN, CLR_INVALID});
    // Colours the DC brush must not take: palette-relative and a stray high byte.
    cases.push_back({{5, 5, 29, 17}, 0, 0, PALETTERGB(200, 10, 10), R2_COPYPEN, CLR_INVALID});
    cases.push_back({{5, 5, 29, 17}, 0, 0, 0x7F00FF00, R2_COPYPEN, CLR_INVALID});
    // Another mix mode, another pen in the DC.
    cases.push_back({{5, 5, 29, 17}, 0, 0, RGB(0, 0, 255), R2_NOTXORPEN, CLR_INVALID});
    cases.push_back({{5, 5, 29, 17}, 0, 0, RGB(0, 0, 255), R2_COPYPEN, RGB(255, 0, 0)});
    cases.push_back({{5, 5, 29, 17}, 0, 0, RGB(0, 0, 255), R2_COPYPEN, Black});
    return cases;
}

// Draws one case with `draw` on `dc` (w x h, striped first) and returns the picture.
Pixels DrawCase(HDC dc, int w, int h, const BoxCase& c, BoxDraw draw)
{
    Stripes(dc, w, h);
    HPEN pen = c.pen == CLR_INVALID ? nullptr : CreatePen(PS_SOLID, 1, c.pen);
    HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;
    int oldMix = SetROP2(dc, c.mix);
    draw(dc, c.box, c.dx, c.dy, c.fill);
    SetROP2(dc, oldMix);
    if (oldPen) SelectObject(dc, oldPen);
    if (pen) DeleteObject(pen);
    return Capture(dc, w, h);
}

std::string CaseName(const char* shape, const BoxCase& c)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s (%ld,%ld)-(%ld,%ld) moved %d,%d fill 0x%08lx mix %d pen 0x%08lx", shape,
                  c.box.left, c.box.top, c.box.right, c.box.bottom, c.dx, c.dy, static_cast<unsigned long>(c.fill),
                  c.mix, static_cast<unsigned long>(c.pen));
    return text;
}

// Each case drawn by `ours` and by `reference` on DCs that `target` gives,
// compared pixel by pixel; the DC's state after our drawing equals its state
// before (brush, pen, DC brush colour, mix mode, pen position).
void CompareBoxes(const char* shape, BoxDraw ours, BoxDraw reference, const std::function<HDC()>& target,
                  int w, int h)
{
    for (const BoxCase& c : BoxCases()) {
        SCOPED_TRACE(CaseName(shape, c));
        HDC dc = target();
        Pixels expected = DrawCase(dc, w, h, c, reference);
        HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH), pen = GetCurrentObject(dc, OBJ_PEN);
        COLORREF dcBrush = GetDCBrushColor(dc);
        POINT before;
        MoveToEx(dc, 3, 4, nullptr);
        GetCurrentPositionEx(dc, &before);
        Pixels got = DrawCase(dc, w, h, c, ours);
        EXPECT_EQ(FirstDifference(got, expected, w), "");
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        EXPECT_EQ(GetDCBrushColor(dc), dcBrush);
        EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
        POINT after;
        GetCurrentPositionEx(dc, &after);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }
}

class Shapes : public testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::MakeTestWindow("shapes", 400, 300, true);
        testsupport::PumpMessages(50);
        AppState = 2;
        GSnap = false;
        CurrentLayer = -1;
    }
    void TearDown() override
    {
        for (APPOBJ* o : ::array) delete o;
        ::array.clear();
        DestroyWindow(window);
        AppState = 0;
        GSnap = false;
        XGridSize = YGridSize = 20;
    }
    HWND window = nullptr;
};

}  // namespace

TEST_F(Shapes, BoxesEqualTheirPenDrawingOnAMemoryDC)
{
    testsupport::Dib dib(80, 70);
    CompareBoxes("sunken box", DrawSunkenBox, ReferenceSunkenBox, [&] { return dib.dc(); }, 80, 70);
    CompareBoxes("lamp box", DrawLampBox, ReferenceLampBox, [&] { return dib.dc(); }, 80, 70);
}

TEST_F(Shapes, BoxesEqualTheirPenDrawingOnAWindow)
{
    HDC dc = GetDC(window);
    CompareBoxes("sunken box", DrawSunkenBox, ReferenceSunkenBox, [&] { return dc; }, 80, 70);
    CompareBoxes("lamp box", DrawLampBox, ReferenceLampBox, [&] { return dc; }, 80, 70);
    ReleaseDC(window, dc);
}

// One canvas pass over objects whose drawing moved to kept pens and the DC
// brush equals the same shapes drawn with pens and brushes of their own.
TEST_F(Shapes, CanvasObjectsEqualTheirPenDrawing)
{
    const int W = 400, H = 300;
    auto* round = new WLED2(window, 10, 10, 30, 30, "ROUND LED");
    round->OffColor = RGB(0, 160, 0);
    auto* ringed = new WLED2(window, 60, 10, 31, 25, "ROUND LED");
    ringed->OffColor = PALETTERGB(200, 0, 0);
    ringed->IsSelected = 1;
    auto* back = new WSYSBKRect(window, 110, 10, 60, 40, "rect");
    back->RectColor = RGB(255, 255, 0);
    auto* line = new WSYSLine(window, 190, 10, 60, 45, "line");
    line->LineColor = RGB(200, 0, 200);
    line->SetLineWidth(3);
    auto* thin = new WSYSLine(window, 190, 70, 80, -20, "line");
    auto* lamp = new WSYSLED1(window, 10, 70, 40, 20, "lamp", 0);
    lamp->OffColor = RGB(0, 0, 200);
    auto* box = new WSysBinDisp(window, 60, 70, 50, 20, "box", 0);
    box->BoxColor = RGB(0, 200, 200);
    auto* locked = new WLED1(window, 10, 120, 30, 20, "SQUARE LED");
    locked->SetLock();
    auto* chosen = new WLED1(window, 60, 120, 30, 20, "SQUARE LED");
    chosen->IsSelected = 1;
    auto* cable = new CDvNetView(window, 200, 120, 90, 50, "cable");
    for (APPOBJ* o : std::vector<APPOBJ*>{round, ringed, back, line, thin, lamp, box, locked, chosen, cable})
        ::array.push_back(o);

    RECT all = {0, 0, W, H};
    AppState = 0;   // editing: lock marks and selection frames show
    GSnap = true;   // and the grid
    XGridSize = 15;
    YGridSize = 20;
    testsupport::Dib ours(W, H), reference(W, H);
    PaintCanvas(window, ours.dc(), 0, 0, all);

    HDC dc = reference.dc();
    auto ellipse = [&](const RECT& r, COLORREF fill) {
        HBRUSH b = CreateSolidBrush(fill);
        HGDIOBJ old = SelectObject(dc, b);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        DeleteObject(b);
    };
    auto frame = [&](const APPOBJ* o) {   // the selection frame, inverted
        int saved = SaveDC(dc);
        SetROP2(dc, R2_MASKPENNOT);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        POINT p[5] = {{o->X - 2, o->Y - 2}, {o->X + o->Width + 2, o->Y - 2},
                      {o->X + o->Width + 2, o->Y + o->Height + 2}, {o->X - 2, o->Y + o->Height + 2},
                      {o->X - 2, o->Y - 2}};
        Polyline(dc, p, 5);
        RestoreDC(dc, saved);
    };
    for (WLED2* led : {round, ringed}) {
        if (led->IsSelected == 1) {
            frame(led);
            int saved = SaveDC(dc);
            HPEN ring = CreatePen(PS_SOLID, 5, Black);
            SelectObject(dc, ring);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            SetROP2(dc, R2_NOTCOPYPEN);
            Ellipse(dc, led->X, led->Y, led->X + led->Width, led->Y + led->Height);
            RestoreDC(dc, saved);
            DeleteObject(ring);
        }
        RECT r = led->LEDRect;
        ellipse(r, led->OffColor);
        ellipse({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, led->OffColor);
    }
    {
        int saved = SaveDC(dc);
        HPEN pen = CreatePen(PS_SOLID, 1, back->RectColor);
        HBRUSH brush = CreateSolidBrush(back->RectColor);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        const RECT& r = back->RectArea;
        Rectangle(dc, r.left - 1, r.top - 1, r.right, r.bottom);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        POINT border[5] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
        Polyline(dc, border, 5);
        RestoreDC(dc, saved);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    auto straight = [&](int width, COLORREF color, POINT from, POINT to) {
        int saved = SaveDC(dc);
        HPEN pen = CreatePen(PS_SOLID, width, color);
        SelectObject(dc, pen);
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
        RestoreDC(dc, saved);
        DeleteObject(pen);
    };
    for (WSYSLine* l : {line, thin}) straight(l->LineWidth, l->LineColor, l->LineStart, l->LineEnd);
    ReferenceLampBox(dc, lamp->LedRect, 0, 0, lamp->OffColor);
    ReferenceSunkenBox(dc, box->BoxRect, 0, 0, box->BoxColor);
    // A locked object shows its lock under its box and again on top.
    HBITMAP lock = GetLockBitmap();
    ASSERT_NE(lock, nullptr);
    auto blitLock = [&] {
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, lock);
        BitBlt(dc, locked->X, locked->Y, APPBase::LockSize, APPBase::LockSize, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    };
    blitLock();
    ReferenceLampBox(dc, locked->LEDRect, 0, 0, locked->OffColor);
    blitLock();
    frame(chosen);
    ReferenceLampBox(dc, chosen->LEDRect, 0, 0, chosen->OffColor);
    straight(CDvNetView::PenWidth, Black, {200, 120}, {290, 170});
    for (int x = 0; x + XGridSize <= W; x += XGridSize)
        for (int y = 0; y + YGridSize <= H; y += YGridSize) {
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x + 1, y + 1);
        }
    GdiFlush();

    Pixels got = Capture(ours.dc(), W, H), expected = Capture(reference.dc(), W, H);
    EXPECT_EQ(FirstDifference(got, expected, W), "");
    EXPECT_GT(ours.count(RGB(0, 160, 0)), 300) << "the round LED drew";
    EXPECT_GT(ours.count(RGB(200, 0, 200)), 100) << "the wide line drew";

    // The same pass onto the window gives the same picture (in its client area).
    RECT client;
    GetClientRect(window, &client);
    int cw = std::min<int>(W, client.right), ch = std::min<int>(H, client.bottom);
    HDC windowDC = GetDC(window);
    FillRect(windowDC, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, windowDC);
    ringed->IsHighlighted = 0;   // a round LED frames itself only when not yet framed
    RenderArray(window, 0, 0, -1, all);
    windowDC = GetDC(window);
    Pixels onWindow = Capture(windowDC, cw, ch);
    ReleaseDC(window, windowDC);
    EXPECT_EQ(FirstDifference(onWindow, Capture(reference.dc(), cw, ch), cw), "");
}

// Shapes leave the DC brush selected in a lent DC for the next shape; code
// that borrows the lent DC as a fresh one finds the painter's brush, font
// and pen position again, and they stay after it.
TEST_F(Shapes, ABorrowerFindsThePaintersBrush)
{
    testsupport::Dib dib(40, 30);
    HDC dc = dib.dc();
    HGDIOBJ painters = GetCurrentObject(dc, OBJ_BRUSH);
    win::PaintDCLoan loan(window, dc);
    SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, RGB(1, 2, 3));
    MoveToEx(dc, 7, 8, nullptr);
    {
        win::WindowDC borrowed(window);
        ASSERT_EQ(borrowed.get(), dc);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), painters);
        POINT at;
        GetCurrentPositionEx(dc, &at);
        EXPECT_EQ(at.x, 0);
        EXPECT_EQ(at.y, 0);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), painters) << "the borrower's own change is undone";
}
