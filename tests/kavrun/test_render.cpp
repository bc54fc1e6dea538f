// Canvas painting: order, skipping outside the paint rectangle, lock marks,
// grid dots, SysPaint, ReDraw and MoveArray. Checked by pixels on a real
// window under the display.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "render.h"
#include "testsupport.h"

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
