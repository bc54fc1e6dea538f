// Canvas painting: order, skipping outside the paint rectangle, lock marks,
// grid dots, SysPaint, ReDraw and MoveArray; texts in their own fonts
// through one pass, and a dragged object repainted without a trail. Checked
// by pixels on a real window under the display.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "apotext.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "mouse.h"
#include "render.h"
#include "testsupport.h"
#include "wiobindisp.h"
#include "wled.h"

namespace {

const COLORREF White = RGB(255, 255, 255), Black = RGB(0, 0, 0);
const COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 160, 0);

void Fill(HWND window, int x, int y, int w, int h, COLORREF color)
{
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(color);
    RECT r = {x, y, x + w, y + h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

// A canvas object that paints its box in one colour and counts its calls.
class Box : public APPOBJ {
public:
    Box(HWND w, int x, int y, int width, int height, COLORREF c)
        : APPOBJ(w, x, y, width, height, "box"), color(c) {}
    void Draw(HWND window, int dx, int dy, int, int) override
    {
        ++draws;
        Fill(window, X + dx, Y + dy, Width, Height, color);
    }
    void ShowLock(HWND, int, int, int) override { ++locks; }
    void MoveToPos(HWND, int x, int y, int, int, int, int) override
    {
        X = x;
        Y = y;
        ++moves;
    }
    COLORREF color;
    int draws = 0, locks = 0, moves = 0;
};

class Tool : public APPTool {
public:
    Tool(HWND w, int x, int y, int width, int height, COLORREF c)
        : APPTool(w, x, y, width, height, "tool"), color(c) {}
    void Draw(HWND window, int dx, int dy, int, int) override
    {
        ++draws;
        Fill(window, X + dx, Y + dy, Width, Height, color);
    }
    COLORREF color;
    int draws = 0;
};

class Painting : public testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::MakeTestWindow("canvas", 400, 300, true);
        testsupport::PumpMessages(50);
        AppState = 2;
        GSnap = false;
        XGridSize = YGridSize = 20;
        CurrentLayer = -1;
    }
    void TearDown() override
    {
        for (APPOBJ* o : ::array) delete o;
        ::array.clear();
        for (APPTool* t : APToolArray) delete t;
        APToolArray.clear();
        DestroyWindow(window);
        GSnap = false;
        AppState = 0;
    }
    Box* AddBox(int x, int y, int w, int h, COLORREF c)
    {
        auto* b = new Box(window, x, y, w, h, c);
        ::array.push_back(b);
        return b;
    }
    void Clear() { Fill(window, 0, 0, 400, 300, White); }
    void Paint(RECT r) { RenderArray(window, 0, 0, -1, r); }
    COLORREF At(int x, int y)
    {
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }
    HWND window = nullptr;
};

}  // namespace

TEST_F(Painting, ListOrderThenToolsOnTop)
{
    AddBox(10, 10, 60, 60, Red);
    AddBox(40, 40, 60, 60, Blue);     // later: covers the first
    ::array.push_back(nullptr);       // empty entries are skipped
    auto* tool = new Tool(window, 80, 80, 40, 40, Green);
    APToolArray.push_back(tool);
    Clear();
    Paint({0, 0, 300, 200});
    EXPECT_EQ(At(20, 20), Red);
    EXPECT_EQ(At(50, 50), Blue) << "the later object lies on top";
    EXPECT_EQ(At(90, 90), Green) << "tools cover canvas objects";
    EXPECT_EQ(At(150, 150), White);
    EXPECT_EQ(tool->draws, 1);
    EXPECT_EQ(SysPaint.right, 300);
    EXPECT_EQ(SysPaint.bottom, 200);
}

TEST_F(Painting, OnlyObjectsNearThePaintRectangleDraw)
{
    Box* inside = AddBox(10, 10, 20, 20, Red);
    Box* close = AddBox(104, 10, 20, 20, Blue);    // 5 pixels right of the last painted column
    Box* beyond = AddBox(105, 10, 20, 20, Green);  // 6 pixels right
    Box* moved = AddBox(200, 200, 20, 20, Red);
    Paint({0, 0, 100, 100});
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(close->draws, 1) << "its repaint rectangle reaches into the paint rectangle";
    EXPECT_EQ(beyond->draws, 0);
    EXPECT_EQ(moved->draws, 0);
    // The view origin moves the repaint rectangles.
    RenderArray(window, -150, -150, -1, RECT{0, 0, 100, 100});
    EXPECT_EQ(moved->draws, 1);
}

TEST_F(Painting, LockMarksOnlyWhileEditing)
{
    Box* locked = AddBox(10, 10, 20, 20, Red);
    locked->SetLock();
    Box* open = AddBox(50, 10, 20, 20, Red);
    AppState = 0;
    Paint({0, 0, 200, 200});
    EXPECT_EQ(locked->locks, 1);
    EXPECT_EQ(open->locks, 0);
    AppState = 2;
    Paint({0, 0, 200, 200});
    EXPECT_EQ(locked->locks, 1) << "running: only the object's own drawing decides";
}

TEST_F(Painting, GridDotsFromTheOrigin)
{
    GSnap = true;
    Clear();
    Paint({30, 30, 100, 65});
    // Dots at x = 0..80 (100 / 20 columns) and y = 0..40 (65 / 20 rows),
    // inside the clip only.
    EXPECT_EQ(At(40, 40), Black);
    EXPECT_EQ(At(80, 40), Black);
    EXPECT_EQ(At(80, 60), White) << "65 / 20 gives three rows";
    EXPECT_EQ(At(41, 40), White) << "one pixel per dot";
    EXPECT_EQ(At(20, 20), White) << "outside the paint rectangle";
    Fill(window, 0, 0, 400, 300, White);
    Paint({0, 0, 100, 65});
    EXPECT_EQ(At(0, 0), Black);
    EXPECT_EQ(At(80, 0), Black);
    EXPECT_EQ(At(99, 0), White) << "no dot at x = 100";
    EXPECT_EQ(At(0, 40), Black);
    EXPECT_EQ(At(0, 60), White);

    Clear();
    Paint({0, 0, 19, 100});
    EXPECT_EQ(At(0, 0), White) << "a right edge below the grid size gives no dots";

    XGridSize = 0;
    Clear();
    Paint({0, 0, 100, 100});   // no division by zero
    EXPECT_EQ(At(0, 0), White);
    XGridSize = 20;
}

TEST_F(Painting, ReDrawByIndex)
{
    Box* a = AddBox(10, 10, 20, 20, Red);
    ReDraw(window, 0, 0, -1, -1, 0);
    EXPECT_EQ(a->draws, 1);
    ReDraw(window, 0, 0, -1, -1, 1);    // past the end: nothing
    ReDraw(window, 0, 0, -1, -1, -1);
    EXPECT_EQ(a->draws, 1);
}

TEST_F(Painting, MoveArrayMovesWhatIsSelected)
{
    Box* a = AddBox(10, 10, 20, 20, Red);
    Box* b = AddBox(50, 50, 20, 20, Red);
    Box* c = AddBox(90, 90, 20, 20, Red);
    a->IsSelected = 1;
    b->IsSelected = 2;   // only exactly 1 counts
    pointlist[0] = {5, 6, {}};
    MoveArray(window, 0, 0, POINT{100, 200}, 0, 0, -1);
    EXPECT_EQ(a->X, 95);
    EXPECT_EQ(a->Y, 194);
    EXPECT_EQ(b->moves, 0);
    EXPECT_EQ(c->moves, 0);

    // Every position has a drag entry, however long the list.
    for (int i = 3; i <= 150; ++i) AddBox(0, 0, 1, 1, Red);
    Box* last = static_cast<Box*>(::array[150]);
    last->IsSelected = 1;
    pointlist[150] = {1, 2, {}};
    MoveArray(window, 0, 0, POINT{11, 12}, 0, 0, -1);
    EXPECT_EQ(last->moves, 1);
    EXPECT_EQ(last->X, 10);
    EXPECT_EQ(last->Y, 10);
    EXPECT_EQ(a->moves, 2);
}

// ---------------------------------------------------------------------------
// Real objects with texts: one pass over the canvas lends one DC to every
// object and keeps one font per font setting for the whole process, so the
// texts must still come out exactly as each drawn on its own.

namespace {

const int ViewW = 420, ViewH = 200;

LRESULT CALLBACK CanvasViewProc(HWND view, UINT message, WPARAM w, LPARAM l)
{
    if (message != WM_PAINT) return DefWindowProcA(view, message, w, l);
    PaintView(view);   // as the runtime's canvas view paints
    return 0;
}

using testsupport::LogFont;

using Pixels = std::vector<COLORREF>;

Pixels Copy(const testsupport::Dib& dib)
{
    Pixels p;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x) p.push_back(dib.pixel(x, y));
    return p;
}

class CanvasTexts : public testing::Test {
protected:
    void SetUp() override
    {
        AppState = 2;
        GSnap = false;
        CurrentLayer = -1;
        SetWindowLongPtrA(screen.hwnd(), GWLP_WNDPROC, LONG_PTR(CanvasViewProc));
    }
    void TearDown() override
    {
        for (APPOBJ* o : ::array) delete o;
        ::array.clear();
        AppState = 0;
    }
    // An LED with a text beside it (at the text's offsets) in `font`.
    APOText* AddLed(int x, int y, const char* text, const LOGFONTA& font)
    {
        auto* led = new WLED1(screen.hwnd(), x, y, 10, 10, "SQUARE LED");
        auto* t = new APOText(text, 14, -2);
        t->SetFontProperties(font);
        t->SetTextJustify(APOText::DefaultFlags, 1);
        t->CharWidth = 14;
        t->TextColor = RGB(0, 0, 128);
        t->Attach(led);
        ::array.push_back(led);
        return t;
    }
    void PaintAll()
    {
        InvalidateRect(screen.hwnd(), nullptr, TRUE);
        UpdateWindow(screen.hwnd());
    }
    testsupport::TestScreen screen{"canvas texts", ViewW, ViewH};
};

}  // namespace

TEST_F(CanvasTexts, EachTextInItsOwnFont)
{
    // Fonts that differ in one setting each, one twice, and one whose face
    // name carries bytes after its end (the same font).
    LOGFONTA arial = LogFont(-11, FW_NORMAL, false, "Arial");
    LOGFONTA trailing = arial;
    std::memcpy(trailing.lfFaceName + 6, "junk", 4);
    const LOGFONTA fonts[] = {arial, LogFont(-11, FW_BOLD, false, "Arial"), LogFont(-16, FW_BOLD, true, "Courier New"),
                              LogFont(-13, FW_NORMAL, false, "Times New Roman"), arial, trailing};
    std::vector<APOText*> texts;
    for (int i = 0; i < 6; ++i) texts.push_back(AddLed(10 + (i % 3) * 130, 20 + (i / 3) * 80, "Ag8", fonts[i]));
    PaintAll();
    Pixels shown = Copy(screen.Grab());

    // Each text as plain GDI draws it with a font of its own.
    testsupport::Dib alone(ViewW, ViewH);
    std::vector<Pixels> own;
    for (size_t i = 0; i < texts.size(); ++i) {
        RECT r = texts[i]->TextRect;
        HFONT font = CreateFontIndirectA(&fonts[i]);
        HGDIOBJ old = SelectObject(alone.dc(), font);
        SetTextColor(alone.dc(), texts[i]->TextColor);
        SetBkMode(alone.dc(), TRANSPARENT);
        alone.fill(RGB(255, 255, 255));
        DrawTextA(alone.dc(), "Ag8", -1, &r, texts[i]->DrawFlags);
        SelectObject(alone.dc(), old);
        DeleteObject(font);
        Pixels p;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                p.push_back(alone.pixel(x, y));
                EXPECT_EQ(shown[size_t(y * ViewW + x)], p.back()) << "text " << i << " at " << x << "," << y;
            }
        own.push_back(p);
    }
    EXPECT_NE(own[0], own[1]) << "the weight shows";
    EXPECT_NE(own[1], own[2]);
    EXPECT_EQ(own[0], own[4]);
    EXPECT_EQ(own[0], own[5]) << "bytes after the face name's end do not make another font";
}

TEST_F(CanvasTexts, OnePassDrawsAsEachObjectAlone)
{
    // A large font, then a centred text (drawn in the DC's own font), a
    // value display with its value font and texts, an LED in a small font.
    AddLed(10, 20, "Big", LogFont(-20, FW_BOLD, false, "Courier New"));
    auto* centred = new WLED1(screen.hwnd(), 120, 20, 60, 20, "SQUARE LED");
    auto* c = new APOCText("Mid", 0, 0);
    c->CTextColor = RGB(0, 0, 255);
    c->CBkColor = RGB(255, 255, 0);
    c->Attach(centred);
    ::array.push_back(centred);
    auto* display = new WIOBinDisp(screen.hwnd(), 220, 20, 60, 20, "BINARY DISPLAY", 3, 42);
    display->SetFontType(LogFont(-15, FW_NORMAL, true, "Times New Roman"));
    (new APOText("PV", 0, 14))->Attach(display);
    ::array.push_back(display);
    AddLed(320, 20, "Low", LogFont(-9, FW_NORMAL, false, "Arial"));
    AddLed(10, 100, "Big", LogFont(-20, FW_BOLD, false, "Courier New"));

    PaintAll();
    Pixels together = Copy(screen.Grab());
    screen.Clear();
    // Outside a paint pass every part of an object takes a DC of its own.
    for (APPOBJ* o : ::array) o->ReDraw(screen.hwnd(), 0, 0, -1, -1, true);
    Pixels apart = Copy(screen.Grab());
    int differing = 0;
    for (size_t i = 0; i < together.size(); ++i) differing += together[i] != apart[i];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(std::count(apart.begin(), apart.end(), RGB(255, 255, 0)), 100) << "the centred text's background";
}

TEST_F(CanvasTexts, DraggedObjectLeavesNoTrail)
{
    AppState = 0;   // editing
    AddLed(40, 40, "Tag", LogFont(-13, FW_NORMAL, false, "Arial"));
    AddLed(200, 120, "Still", LogFont(-11, FW_NORMAL, false, "Arial"));
    PaintAll();
    Pixels before = Copy(screen.Grab());

    // The first LED is dragged 100 pixels right and 60 down; its text,
    // beside it and outside its own box, goes with it.
    APPOBJ* led = ::array[0];
    led->IsSelected = 1;
    int mode = EditMoveArmed;
    DoLButtonDown(screen.hwnd(), MK_LBUTTON, POINT{45, 45}, &mode, 0, -1, -1, 0, 0);
    DoMouseMove(screen.hwnd(), MK_LBUTTON, POINT{145, 105}, &mode, 0, -1, -1, 0, 0);
    DoLButtonUp(screen.hwnd(), 0, POINT{145, 105}, &mode, 0, -1, -1, 0, 0);
    led->IsSelected = 0;
    EXPECT_EQ(led->X, 140);
    RECT pending;
    ASSERT_TRUE(screen.Pending(&pending));
    EXPECT_LT((pending.right - pending.left) * (pending.bottom - pending.top), ViewW * ViewH / 4)
        << "only the old and the new place are repainted";
    UpdateWindow(screen.hwnd());
    Pixels after = Copy(screen.Grab());

    PaintAll();   // the whole view from scratch
    Pixels fresh = Copy(screen.Grab());
    int differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i) differing += fresh[i] != after[i];
    EXPECT_EQ(differing, 0) << "nothing of the old place stays";
    EXPECT_NE(before, fresh);
}
