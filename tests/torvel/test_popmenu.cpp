// The line chart's pop-up menu of chart commands, drawn in a real window and
// checked by its pixels: the selector mark, the open frame with its rows, the
// row under the pointer highlighted, hiding and moving.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "popmenu.h"
#include "testsupport.h"

static_assert(!std::is_copy_constructible<ZNPopFrame>::value && !std::is_copy_assignable<ZNPopFrame>::value,
              "a copied frame would free its rows and font twice");
static_assert(!std::is_copy_constructible<ZNPopMenu>::value && !std::is_copy_assignable<ZNPopMenu>::value,
              "rows belong to one frame");

namespace {

using testsupport::Dib;
using testsupport::TestScreen;

// Colour A outlines rows and fills a highlighted one, and colour B fills the frame; White is the
// cleared screen.
const COLORREF ColorA = RGB(0, 0, 128);
const COLORREF ColorB = RGB(255, 255, 160);
const COLORREF White = RGB(255, 255, 255);
const int Dx = 7, Dy = 5;          // drawing offsets: the frame shows moved by them
// The anchor is the frame's stored top-left; the selector mark sits in the 16 by 16 square that
// ends just before it.
const int AnchorX = 60, AnchorY = 40;
// The window size, used to check that both move targets stay on screen.
const int ScreenWidth = 700, ScreenHeight = 480;

// The frame stores positions without the drawing offsets and draws them shifted by Dx and Dy, so
// every expected screen rectangle is passed through Moved.
RECT Moved(RECT r, int dx = Dx, int dy = Dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

// Area of a rectangle; e.g. one 10 wide and 4 tall gives 40.
int Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }

// Inside drops the one-pixel outline, so the row's colour-A border is not counted as fill.
RECT Inside(RECT r)
{
    InflateRect(&r, -1, -1);
    return r;
}

// The pixels of the mark "IDB_CMS" as the resource library holds it.
std::vector<COLORREF> MarkPixels()
{
    // An empty vector comes back when the library or the bitmap cannot be loaded, and the caller's
    // size assertion reports it.
    HMODULE library = LoadLibraryA("Sefrin.dll");
    std::vector<COLORREF> pixels;
    if (!library) return pixels;
    auto mark = static_cast<HBITMAP>(LoadImageA(library, "IDB_CMS", IMAGE_BITMAP, 0, 0, 0));
    if (mark) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = ZNPopFrame::SelectorSize;
        // A negative height asks GetDIBits for a top-down image, so pixels come out from the top
        // row down, the order Square reads the screen in.
        info.bmiHeader.biHeight = -ZNPopFrame::SelectorSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<RGBQUAD> bits(ZNPopFrame::SelectorSize * ZNPopFrame::SelectorSize);
        HDC screen = GetDC(nullptr);
        if (GetDIBits(screen, mark, 0, ZNPopFrame::SelectorSize, bits.data(), &info, DIB_RGB_COLORS))
            for (const RGBQUAD& q : bits) pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
        ReleaseDC(nullptr, screen);
        DeleteObject(mark);
    }
    FreeLibrary(library);
    return pixels;
}

// Square reads one SelectorSize square from its top-left corner, row by row from the top, matching
// the order of MarkPixels.
std::vector<COLORREF> Square(const Dib& dib, int left, int top)
{
    std::vector<COLORREF> pixels;
    for (int y = top; y < top + ZNPopFrame::SelectorSize; ++y)
        for (int x = left; x < left + ZNPopFrame::SelectorSize; ++x) pixels.push_back(dib.pixel(x, y));
    return pixels;
}

// Pixels on the border of a rectangle that are not white.
int MarkedBorder(const Dib& dib, const RECT& r)
{
    int n = 0;
    // The top and bottom rows are counted in full; the side loops skip those rows, so each corner
    // is counted once.
    for (int x = r.left; x < r.right; ++x) n += (dib.pixel(x, r.top) != White) + (dib.pixel(x, r.bottom - 1) != White);
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        n += (dib.pixel(r.left, y) != White) + (dib.pixel(r.right - 1, y) != White);
    return n;
}

class PopMenuTest : public ::testing::Test {
protected:
    // Each test gets a real window of ScreenWidth by ScreenHeight and a frame at the anchor; Rows
    // fills rows with the frame's CommandCount rows in index order.
    PopMenuTest() : screen("pop-up menu", ScreenWidth, ScreenHeight), frame(screen.hwnd(), AnchorX, AnchorY, "unused", ColorA, ColorB)
    {
        frame.Rows(rows, ZNPopFrame::CommandCount);
    }
    // The row's drawn rectangle.
    RECT RowAt(int i) const { return Moved(rows[i]->Row()); }
    // Middle gives the centre of a drawn row, used as a pointer position in screen coordinates.
    POINT Middle(int i) const
    {
        RECT r = RowAt(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Whether the row is drawn highlighted (filled in colour A with its
    // caption in colour B) or plain (filled in colour B, caption in black).
    enum Look { Plain, Highlighted, Neither };
    // LookOf counts A and B pixels inside the outline: more than half A with over 3 B (the
    // caption) is highlighted; more than half B with over 3 other pixels (the black caption) is
    // plain; anything else, e.g. a blank row, is Neither.
    Look LookOf(const Dib& dib, int i) const
    {
        RECT inside = Inside(RowAt(i));
        int a = dib.extent(ColorA, inside).count, b = dib.extent(ColorB, inside).count;
        int area = Area(inside);
        if (a > area / 2 && b > 3) return Highlighted;
        if (b > area / 2 && area - b > 3) return Plain;
        return Neither;
    }
    TestScreen screen;
    ZNPopFrame frame;
    ZNPopMenu* rows[ZNPopFrame::CommandCount] = {};
};

}  // namespace

TEST_F(PopMenuTest, NineChartCommandsInRowsThatGrowTheFrame)
{
    const char* captions[] = {"Chart Setup", "Pan Left", "Pan Right",   "Pan Up",  "Pan Down",
                              "Report",      "View Data", "Zoom Window", "Zoom All"};
    ASSERT_EQ(frame.Items, 9);
    ASSERT_GT(frame.RowHeight, 0);
    EXPECT_EQ(frame.FrameRect.left, AnchorX);
    EXPECT_EQ(frame.FrameRect.top, AnchorY);
    // The frame is the text width plus 10 wide and nine rows plus 10 high, a 5-pixel margin on
    // each side, which also puts row i's top at AnchorY + 5 + i * RowHeight.
    EXPECT_EQ(frame.FrameRect.right - frame.FrameRect.left, frame.TextWidth + 10);
    EXPECT_EQ(frame.FrameRect.bottom - frame.FrameRect.top, 9 * frame.RowHeight + 10);
    // Each new row links to the one before it, so LastItem is rows[8] and the chain runs down to
    // rows[0], whose Next is null.
    EXPECT_EQ(frame.LastItem, rows[8]) << "the chain starts at the newest row";
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(rows[i], nullptr);
        EXPECT_STREQ(rows[i]->Caption, captions[i]);
        EXPECT_EQ(rows[i]->Command, i);
        EXPECT_EQ(rows[i]->Frame, &frame);
        EXPECT_EQ(rows[i]->Next, i ? rows[i - 1] : nullptr);
        EXPECT_EQ(rows[i]->Row().top, AnchorY + 5 + i * frame.RowHeight);
    }
    LOGFONTA font;
    // BuildMenuFont fills the LOGFONT with the menu's 10-pixel Arial, and the frame keeps a font
    // of its own in MenuFont.
    frame.BuildMenuFont(font);
    EXPECT_EQ(font.lfHeight, -10);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_NE(frame.MenuFont.get(), nullptr);

    // Adding a row grows the frame's bottom by one RowHeight, makes the new row LastItem with
    // index 9, and cuts its 50-character caption to 40.
    int bottom = frame.FrameRect.bottom;
    std::string longCaption(50, 'x');
    ZNPopMenu* added = frame.AddMenuItem(longCaption.c_str(), 42);
    EXPECT_EQ(frame.Items, 10);
    EXPECT_EQ(frame.LastItem, added);
    EXPECT_EQ(added->Next, rows[8]);
    EXPECT_EQ(added->Index, 9);
    EXPECT_EQ(frame.FrameRect.bottom, bottom + frame.RowHeight);
    EXPECT_EQ(std::string(added->Caption), std::string(40, 'x')) << "captions hold 40 characters";
}

TEST_F(PopMenuTest, SelectorMarkDrawnUpAndLeftOfTheAnchor)
{
    std::vector<COLORREF> mark = MarkPixels();
    ASSERT_EQ(mark.size(), size_t(16 * 16)) << "IDB_CMS missing from the resource library";
    ASSERT_NE(frame.Selector, nullptr);
    // SelectorSize is 16, so the mark covers the columns from AnchorX - 16 to AnchorX - 1, moved
    // by the offsets, and the pixel at the anchor itself stays white.
    const int left = AnchorX - 16 + Dx, top = AnchorY - 16 + Dy;
    screen.Clear();
    // The cleared window must not already match the mark, or the equality after Draw would prove
    // nothing.
    ASSERT_NE(Square(screen.Grab(), left, top), mark) << "the window must not show the mark before";

    frame.Draw(screen.hwnd(), Dx, Dy, -1, -1);
    const Dib& drawn = screen.Grab();
    EXPECT_EQ(Square(drawn, left, top), mark);
    EXPECT_EQ(drawn.pixel(left - 1, top), White);
    EXPECT_EQ(drawn.pixel(left, top - 1), White);
    EXPECT_EQ(drawn.pixel(AnchorX + Dx, AnchorY + Dy), White) << "the mark ends short of the anchor";
    // Draw records the offsets it was given in DrawX and DrawY.
    EXPECT_EQ(frame.DrawX, Dx);
    EXPECT_EQ(frame.DrawY, Dy);

    screen.Clear();
    // ReDraw with a final true repaints the mark on a cleared screen.
    frame.ReDraw(screen.hwnd(), Dx, Dy, -1, -1, true);
    EXPECT_EQ(Square(screen.Grab(), left, top), mark);
}

TEST_F(PopMenuTest, SelectorSquareIsHitWithItsEdges)
{
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {AnchorX - 16, AnchorY - 16, true}, {AnchorX, AnchorY, true},         {AnchorX - 8, AnchorY - 8, true},
        {AnchorX - 17, AnchorY - 8, false}, {AnchorX + 1, AnchorY - 8, false}, {AnchorX - 8, AnchorY - 17, false},
        {AnchorX - 8, AnchorY + 1, false},  {AnchorX + 20, AnchorY + 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // ActiveSel takes screen coordinates with the offsets added, so the offsets are added to
        // each point here too.
        EXPECT_EQ(frame.ActiveSel(screen.hwnd(), c.x + Dx, c.y + Dy, -1, -1, 1, Dx, Dy) != 0, c.hit);
    }
}

TEST_F(PopMenuTest, OpenFrameShowsEveryRowPlain)
{
    RECT drawn = Moved(frame.FrameRect);
    screen.Clear();
    // No colour B may show in the frame's place before it is drawn.
    ASSERT_EQ(screen.Grab().extent(ColorB, drawn).count, 0);

    frame.DrawMenuFrame(screen.hwnd(), Dx, Dy);
    const Dib& dib = screen.Grab();
    EXPECT_EQ(dib.pixel(drawn.left + 1, drawn.top + 1), ColorB) << "the frame is filled in colour B";
    EXPECT_EQ(dib.pixel(drawn.right - 2, drawn.bottom - 2), ColorB);
    // RECT right and bottom are exclusive, so the pixels at drawn.right and drawn.bottom lie just
    // outside the frame.
    EXPECT_EQ(dib.pixel(drawn.right, drawn.top + 1), White) << "nothing beyond the frame";
    EXPECT_EQ(dib.pixel(drawn.left + 1, drawn.bottom), White);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        RECT row = RowAt(i);
        // Each row's top-left pixel is part of its colour-A outline.
        EXPECT_EQ(dib.pixel(row.left, row.top), ColorA) << "rows are outlined in colour A";
        EXPECT_EQ(LookOf(dib, i), Plain);
        EXPECT_EQ(dib.extent(RGB(0, 0, 0), Inside(row)).count > 0, true) << "a caption in black";
    }
}

TEST_F(PopMenuTest, RowUnderThePointerIsHighlighted)
{
    screen.Clear();
    frame.DrawMenuFrame(screen.hwnd(), Dx, Dy);

    POINT p = Middle(3);
    // CheckMenu returns the row under the point and draws it highlighted; the next call draws the
    // row left behind plain again.
    ZNPopMenu* hit = frame.CheckMenu(screen.hwnd(), p.x, p.y, Dx, Dy);
    ASSERT_EQ(hit, rows[3]);
    EXPECT_EQ(hit->Command, 3);
    const Dib& first = screen.Grab();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(LookOf(first, i), i == 3 ? Highlighted : Plain) << i;

    p = Middle(5);
    EXPECT_EQ(frame.CheckMenu(screen.hwnd(), p.x, p.y, Dx, Dy), rows[5]);
    const Dib& second = screen.Grab();
    EXPECT_EQ(LookOf(second, 3), Plain) << "the row left behind is drawn plain again";
    EXPECT_EQ(LookOf(second, 5), Highlighted);

    // A point 2 pixels right of the rows hits none, so every row ends up plain.
    p = POINT{RowAt(0).right + 2, Middle(0).y};
    EXPECT_EQ(frame.CheckMenu(screen.hwnd(), p.x, p.y, Dx, Dy), nullptr);
    const Dib& none = screen.Grab();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(LookOf(none, i), Plain) << i;
}

TEST_F(PopMenuTest, OnePointHitsOneRowAtMost)
{
    struct Case {
        int dx, dy;   // from row 4's top-left corner as drawn
        int row;      // -1: none
    };
    RECT r = RowAt(4);
    int w = r.right - r.left;
    // Rows touch: one pixel above row 4 is row 3, and RowHeight down is row 5's top. One pixel
    // left of the row misses, and so does column w, since the right edge is exclusive.
    Case cases[] = {
        {0, 0, 4}, {w - 1, 0, 4}, {0, -1, 3}, {-1, 0, -1}, {w, 0, -1}, {0, frame.RowHeight, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // A null window is passed; only the returned row and the Active flags are checked.
        ZNPopMenu* hit = frame.CheckMenu(nullptr, r.left + c.dx, r.top + c.dy, Dx, Dy);
        EXPECT_EQ(hit, c.row < 0 ? nullptr : rows[c.row]);
        int active = 0;
        // At most one row may be Active after any call, and none after a miss.
        for (ZNPopMenu* row : rows) active += row->Active;
        EXPECT_EQ(active, c.row < 0 ? 0 : 1);
    }
}

TEST_F(PopMenuTest, HidingInvalidatesTheFrame)
{
    // Settle handles pending paints, so the only region pending afterwards is the one
    // HideMenuFrame leaves.
    screen.Settle();
    ASSERT_FALSE(screen.Pending());
    frame.HideMenuFrame(screen.hwnd(), Dx, Dy);
    RECT pending = {};
    ASSERT_TRUE(screen.Pending(&pending));
    RECT expected = Moved(frame.FrameRect);
    // Hiding invalidates exactly the frame as drawn, offsets included.
    EXPECT_TRUE(EqualRect(&pending, &expected));
}

TEST_F(PopMenuTest, MovingCarriesFrameAnchorAndOneFocusOutline)
{
    const int width = frame.FrameRect.right - frame.FrameRect.left;
    const int height = frame.FrameRect.bottom - frame.FrameRect.top;
    RECT start = Moved(frame.FrameRect);
    screen.Clear();
    ASSERT_EQ(MarkedBorder(screen.Grab(), start), 0);

    // Each place clear of the others, so that no outline crosses another.
    const POINT to[2] = {{AnchorX + width + 20, AnchorY}, {AnchorX, AnchorY + height + 20}};
    // Both targets, with offsets, must fit on the screen, or part of an outline would be clipped
    // away.
    ASSERT_LT(to[0].x + width + Dx, ScreenWidth);
    ASSERT_LT(to[1].y + height + Dy, ScreenHeight);
    frame.MoveToPos(screen.hwnd(), to[0].x, to[0].y, -1, -1, Dx, Dy);
    EXPECT_EQ(frame.X, to[0].x);
    EXPECT_EQ(frame.Y, to[0].y);
    RECT first = {to[0].x, to[0].y, to[0].x + width, to[0].y + height};
    EXPECT_TRUE(EqualRect(&frame.FrameRect, &first));
    // Rows keep their 5-pixel margin and RowHeight spacing from the frame's new top.
    EXPECT_EQ(rows[2]->Row().top, to[0].y + 5 + 2 * frame.RowHeight) << "rows go with the frame";
    first = Moved(first);
    const Dib& once = screen.Grab();
    EXPECT_GT(MarkedBorder(once, first), 0) << "the outline shows where the frame goes";
    EXPECT_EQ(MarkedBorder(once, start), 0) << "none is left where it was";

    frame.MoveToPos(screen.hwnd(), to[1].x, to[1].y, -1, -1, Dx, Dy);
    RECT second = Moved(frame.FrameRect);
    const Dib& twice = screen.Grab();
    EXPECT_EQ(MarkedBorder(twice, first), 0) << "the last outline is erased";
    EXPECT_GT(MarkedBorder(twice, second), 0);
    // The selector square follows the anchor: 4 pixels up and left of the new anchor hits, and the
    // same point at the old anchor misses.
    EXPECT_TRUE(frame.ActiveSel(screen.hwnd(), to[1].x + Dx - 4, to[1].y + Dy - 4, -1, -1, 1, Dx, Dy));
    EXPECT_FALSE(frame.ActiveSel(screen.hwnd(), AnchorX + Dx - 4, AnchorY + Dy - 4, -1, -1, 1, Dx, Dy));
}
