// The canvas object base: construction, copies, hit tests, the selection
// frame and lock mark on a real window (checked by pixels), geometry, menu and
// the library's drawing functions.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "appref.h"
#include "apptool.h"
#include "canvas_fixtures.h"
#include "wcomct.h"

using canvastest::PlainCapture;
using canvastest::Screen;
using canvastest::TestBox;
using testsupport::Dib;

namespace {

const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);
const COLORREF Gold = RGB(255, 192, 0);
const COLORREF Shackle = RGB(64, 64, 64);

// Switches the global CurrentLayer for one scope. The member initialiser runs before the
// constructor body, so saved holds the value seen on entry, and the destructor puts it back even
// when an expectation in the loop fails.
struct LayerScope {
    int saved = CurrentLayer;
    explicit LayerScope(int layer) { CurrentLayer = layer; }
    ~LayerScope() { CurrentLayer = saved; }
};

// Checks the five-point closed outline: the box grown by m on every side, clockwise from the
// top-left corner, with the fifth point repeating the first. For X=10, Y=20, Width=30, Height=40
// and m=1 the points are (9,19), (41,19), (41,61), (9,61), (9,19).
void ExpectOutline(const APPBase& o, int m)
{
    const POINT want[5] = {{o.X - m, o.Y - m},
                           {o.X + o.Width + m, o.Y - m},
                           {o.X + o.Width + m, o.Y + o.Height + m},
                           {o.X - m, o.Y + o.Height + m},
                           {o.X - m, o.Y - m}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(o.Outline[i].x, want[i].x) << "corner " << i;
        EXPECT_EQ(o.Outline[i].y, want[i].y) << "corner " << i;
    }
}

}  // namespace

TEST(CanvasBase, StandardConstructorsSetTheDocumentedFields)
{
    // The handle is only stored and compared here, so the test creates no window.
    HWND w = reinterpret_cast<HWND>(0x1234);
    struct Case {
        APPBase* object;
        int size;
        int toolKind;  // -1: not a tool
    };
    APPBase base(w, 10, 20, 30, 40, "Base object");
    APPOBJ io(w, 10, 20, 30, 40, "IO object");
    WComCT comm(w, 10, 20, 30, 40, "Comm object");
    APPTool tool(w, 10, 20, 30, 40, "Tool");
    PlainCapture capture(w, 10, 20, 30, 40, "Capture", 7);
    APToolEvDev events(w, 10, 20, 30, 40, "Events");
    // Each class under test with its expected ObSize and, for the three tool classes, the ToolKind
    // their constructors give. Base, I/O and communication objects use -1 to skip the tool checks.
    const Case cases[] = {
        {&base, 204, -1}, {&io, 212, -1},      {&comm, 208, -1},
        {&tool, 228, 0},  {&capture, 232, 1},  {&events, 228, 2},
    };
    // Every constructor must leave the same common state: revision 1, no texts, layer -1, an empty
    // label, margin 1, no selection margins, and an outline and hit rectangle that follow the box.
    // HitRect right and bottom are X+Width and Y+Height, here 10+30=40 and 20+40=60.
    for (const Case& c : cases) {
        APPBase& o = *c.object;
        SCOPED_TRACE(o.ObDesc);
        EXPECT_EQ(o.ObSize, c.size);
        EXPECT_EQ(o.ObC, 0);
        EXPECT_EQ(o.Revision, 1);
        EXPECT_EQ(o.TextChain, nullptr);
        EXPECT_EQ(o.X, 10);
        EXPECT_EQ(o.Y, 20);
        EXPECT_EQ(o.Width, 30);
        EXPECT_EQ(o.Height, 40);
        EXPECT_EQ(o.Reserved84, 0);
        EXPECT_EQ(o.Layer, -1);
        EXPECT_STREQ(o.Label, "");
        EXPECT_EQ(o.Flags, 0u);
        EXPECT_EQ(o.IsSelected, 0u);
        EXPECT_EQ(o.IsHighlighted, 0u);
        EXPECT_EQ(o.OutlineMargin, 1);
        EXPECT_EQ(o.SelMarginX, 0);
        EXPECT_EQ(o.SelMarginY, 0);
        ExpectOutline(o, 1);
        EXPECT_EQ(o.HitRect.left, 10);
        EXPECT_EQ(o.HitRect.top, 20);
        EXPECT_EQ(o.HitRect.right, 40);
        EXPECT_EQ(o.HitRect.bottom, 60);
        if (c.toolKind >= 0) {
            auto& t = static_cast<APPTool&>(o);
            EXPECT_EQ(t.ToolKind, c.toolKind);
            // ToolName is compared over its whole size as raw bytes, so every byte must be zero,
            // not just the bytes up to the first terminator.
            EXPECT_EQ(std::string(t.ToolName, sizeof t.ToolName), std::string(20, '\0'));
            EXPECT_EQ(t.HWnd, w);
        }
    }
    EXPECT_EQ(base.HWnd, w);
    EXPECT_EQ(io.HWnd, w);
    EXPECT_EQ(io.CaptureTool, nullptr);
    EXPECT_EQ(io.Reserved204, 0u);
    // The communication object keeps its window in Window, which is checked apart from the HWnd of
    // the other classes.
    EXPECT_EQ(comm.Window, w);
    EXPECT_STREQ(comm.ObDesc, "Comm object");
    // The lock bitmap must be available once objects exist, because the lock mark drawing below
    // depends on it.
    EXPECT_NE(GetLockBitmap(), nullptr) << "IDB_LOCK is a resource of the library";

    // ObDesc keeps the first 19 characters plus a terminator, so the long name is cut right after
    // "longer" and keeps its trailing space. Labels are cut the same way at 27 characters.
    APPBase longName(w, 0, 0, 1, 1, "A name much longer than nineteen");
    EXPECT_STREQ(longName.ObDesc, "A name much longer ");
    longName.AddLabel("A label that runs well past twenty-seven characters");
    EXPECT_EQ(std::strlen(longName.Label), 27u);
}

TEST(CanvasBase, CopyFromALiveObjectSetsEveryField)
{
    // The width is negative on purpose, so the copy must keep the sign and compute its hit
    // rectangle from it as given.
    TestBox source(reinterpret_cast<HWND>(0x55), 12, 34, -20, 16, "Source");
    source.ObId = 77;
    source.AddLabel("Pump 1");
    source.DrawX = 3;
    source.DrawY = 4;
    source.Reserved84 = 9;
    source.Layer = 5;
    source.IsSelected = 1;
    source.IsHighlighted = 1;
    source.SetHighLiteRect(2, 3);
    source.SetLock();
    source.OutlineMargin = 6;
    APOText text("caption", 0, 0);
    // Attaching a text gives the source a non-empty TextChain, so the copies below show whether
    // the chain goes with them.
    text.Attach(&source);

    // Built over memory full of garbage: nothing may be left over from it.
    alignas(APPBase) unsigned char raw[sizeof(APPBase)];
    // Filling the buffer with 0xCD makes any field that the pointer constructor leaves unset show
    // up as a mismatch, instead of reading zero by chance.
    std::memset(raw, 0xCD, sizeof raw);
    // Placement new builds the object inside the stack buffer. It is destroyed further down by an
    // explicit destructor call and never deleted.
    APPBase* copy = new (raw) APPBase(static_cast<APPBase*>(&source));

    EXPECT_EQ(copy->ObId, 77u);
    // ObSize and ObC take the TestBox values of the source, not the APPBase defaults, so the
    // pointer constructor copies the header's type fields.
    EXPECT_EQ(copy->ObSize, TestBox::RecordSize);
    EXPECT_EQ(copy->ObC, TestBox::Type);
    EXPECT_STREQ(copy->ObDesc, "Source");
    EXPECT_STREQ(copy->Label, "Pump 1");
    EXPECT_EQ(copy->X, 12);
    EXPECT_EQ(copy->Y, 34);
    EXPECT_EQ(copy->Width, -20);
    EXPECT_EQ(copy->Height, 16);
    EXPECT_EQ(copy->DrawX, 3);
    EXPECT_EQ(copy->DrawY, 4);
    EXPECT_EQ(copy->Reserved84, 9);
    EXPECT_EQ(copy->Layer, 5);
    EXPECT_EQ(copy->HWnd, reinterpret_cast<HWND>(0x55));
    EXPECT_EQ(copy->IsSelected, 1u);
    EXPECT_EQ(copy->IsHighlighted, 1u);
    EXPECT_EQ(copy->SelMarginX, 2);
    EXPECT_EQ(copy->SelMarginY, 3);
    EXPECT_EQ(copy->TextChain, nullptr) << "the chain stays with the source";
    // The fields the source does not give: a new, unlocked object whose outline
    // and hit rectangle follow its own box.
    EXPECT_EQ(copy->Flags, 0u);
    // OutlineMargin goes back to 1 even though the source has 6, and the outline is rebuilt around
    // the copied box with that margin.
    EXPECT_EQ(copy->OutlineMargin, 1);
    ExpectOutline(*copy, 1);
    // The hit rectangle uses the copied margins 2 and 3 and the negative width as they stand. Left
    // is 12-2=10, top 34-3=31, right 12-20+2=-6 and bottom 34+16+3=53.
    EXPECT_EQ(copy->HitRect.left, 12 - 2);
    EXPECT_EQ(copy->HitRect.top, 34 - 3);
    EXPECT_EQ(copy->HitRect.right, 12 - 20 + 2);
    EXPECT_EQ(copy->HitRect.bottom, 34 + 16 + 3);
    EXPECT_EQ(copy->Reserved120, 0);
    EXPECT_EQ(copy->Revision, 1);
    EXPECT_EQ(copy->OwnerId, 0u);
    // An explicit destructor call matches the placement new, since the memory belongs to the stack
    // buffer.
    copy->~APPBase();

    // The I/O copy also keeps the capture link and the reserved word.
    source.CaptureTool = reinterpret_cast<APPTool*>(0x99);
    source.Reserved204 = 5;
    // Casting to APPOBJ* selects the I/O pointer constructor. It also carries CaptureTool and
    // Reserved204, but it starts Flags cleared, so the source's lock is not copied.
    APPOBJ io(static_cast<APPOBJ*>(&source));
    EXPECT_EQ(io.CaptureTool, reinterpret_cast<APPTool*>(0x99));
    EXPECT_EQ(io.Reserved204, 5u);
    EXPECT_EQ(io.Flags, 0u);

    // Plain copy construction shares the chain.
    APPBase shared(source);
    EXPECT_EQ(shared.TextChain, &text);
    EXPECT_EQ(shared.Flags, source.Flags);
    // Takes the stack-allocated text out of the source's chain by hand before the locals are
    // destroyed.
    source.TextChain = nullptr;
}

TEST(CanvasBase, PointHitTests)
{
    // Screen supplies a real window, because the hit tests may frame or invalidate the object.
    Screen screen;
    struct Case {
        const char* name;
        int current, layer;
        bool locked;
        int width, height;
        int marginX, marginY;
        int x, y, mode;
        bool wasSelected;
        int result;
        bool lockedAfter;
    };
    // The box is at (50, 40); the lock icon covers (50..66, 40..56).
    const Case cases[] = {
        {"inside, mode 0", -1, -1, false, 30, 20, 0, 0, 60, 50, 0, false, 1, false},
        {"outside, mode 0 deselects", -1, -1, false, 30, 20, 0, 0, 90, 50, 0, true, 0, false},
        {"outside, mode 1 keeps", -1, -1, false, 30, 20, 0, 0, 90, 50, 1, true, 1, false},
        {"outside, mode 1 unselected", -1, -1, false, 30, 20, 0, 0, 90, 50, 1, false, 0, false},
        {"inside, mode 1", -1, -1, false, 30, 20, 0, 0, 60, 50, 1, false, 1, false},
        {"other mode changes nothing", -1, -1, false, 30, 20, 0, 0, 60, 50, 2, false, 0, false},
        {"right edge is a hit", -1, -1, false, 30, 20, 0, 0, 80, 60, 0, false, 1, false},
        {"past the right edge", -1, -1, false, 30, 20, 0, 0, 81, 60, 0, false, 0, false},
        {"left margin reached", -1, -1, false, 30, 20, 3, 2, 47, 38, 0, false, 1, false},
        {"left margin passed", -1, -1, false, 30, 20, 3, 2, 46, 38, 0, false, 0, false},
        {"negative width near end", -1, -1, false, -30, 20, 2, 0, 22, 50, 0, false, 1, false},
        {"negative width before end", -1, -1, false, -30, 20, 2, 0, 21, 50, 0, false, 0, false},
        {"negative width far end", -1, -1, false, -30, 20, 2, 0, 48, 50, 0, false, 1, false},
        {"negative width past X-m", -1, -1, false, -30, 20, 2, 0, 49, 50, 0, false, 0, false},
        {"locked, off the icon", -1, -1, true, 30, 20, 0, 0, 75, 55, 0, true, 0, true},
        {"locked, off the icon, mode 1", -1, -1, true, 30, 20, 0, 0, 75, 55, 1, true, 0, true},
        {"locked, on the icon unlocks", -1, -1, true, 30, 20, 0, 0, 55, 45, 0, false, 1, false},
        {"other layer, mode 0", 3, 2, false, 30, 20, 0, 0, 60, 50, 0, true, 0, false},
        {"other layer, mode 1", 3, 2, false, 30, 20, 0, 0, 60, 50, 1, true, 0, false},
        {"object on every layer", 3, -1, false, 30, 20, 0, 0, 60, 50, 0, false, 1, false},
        {"same layer", 3, 3, false, 30, 20, 0, 0, 60, 50, 0, false, 1, false},
    };
    // Each case builds a fresh box at (50,40), so lock and selection state never carry over. With
    // width 30 the right edge x=80 is a hit and 81 is not. Margins 3,2 move the left limit to
    // 50-3=47. With width -30 and margin 2, hits run from x=22 to x=48, so the margin narrows that
    // span at both ends instead of widening it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CurrentLayer is set per case and restored when the iteration ends.
        LayerScope layer(c.current);
        TestBox box(screen.hwnd(), 50, 40, c.width, c.height);
        box.Layer = c.layer;
        box.SetHighLiteRect(c.marginX, c.marginY);
        if (c.locked) box.SetLock();
        box.IsSelected = c.wasSelected;
        // The draw offset is not used by the edit-mode hit test.
        EXPECT_EQ(box.Selected(screen.hwnd(), c.x, c.y, -1, -1, c.mode, 100, 100), c.result);
        // The selection flag follows the return value in every case, including the mode 1 miss
        // that keeps a selection.
        EXPECT_EQ(box.IsSelected, unsigned(c.result));
        EXPECT_EQ(box.IsLocked(), c.lockedAfter);
        // The highlight check is skipped where mode 1 keeps an existing selection. In all other
        // cases a hit leaves the frame flag set and a miss leaves it clear.
        if (!(c.mode == 1 && c.wasSelected)) {
            EXPECT_EQ(box.IsHighlighted, unsigned(c.result)) << "a hit frames the object";
        }
    }
}

TEST(CanvasBase, RubberBandAndRunModeHitTests)
{
    Screen screen;
    // The box covers x 50..80 and y 40..60.
    TestBox box(screen.hwnd(), 50, 40, 30, 20);
    struct Band {
        RECT band;
        int dx, dy;
        int result;
    };
    const Band bands[] = {
        {{40, 30, 90, 70}, 0, 0, 1},
        {{50, 40, 80, 60}, 0, 0, 0},    // the band on the box itself: not strictly inside
        {{49, 39, 81, 61}, 0, 0, 1},
        {{90, 70, 40, 30}, 0, 0, 0},    // a reversed band encloses nothing
        {{40, 30, 90, 70}, 20, 0, 0},   // shifted by the draw offset, out of the band
        {{60, 30, 110, 70}, 20, 0, 1},
    };
    // InWindow requires the box to lie strictly inside the band. A band equal to the box fails,
    // and a band one pixel wider on each side succeeds. The dx offset moves the box to 70..100,
    // which is outside the band 40..90 but inside 60..110.
    for (const Band& b : bands) {
        // The selection is set to 1 before each band, so a miss in mode 0 visibly clears it.
        box.IsSelected = 1;
        EXPECT_EQ(box.InWindow(screen.hwnd(), b.band, -1, -1, 0, b.dx, b.dy), b.result)
            << b.band.left << "," << b.band.top << "," << b.band.right << "," << b.band.bottom << " dx " << b.dx;
        EXPECT_EQ(box.IsSelected, unsigned(b.result));
    }
    box.IsSelected = 1;
    // In mode 1 even a one-pixel band away from the box returns 1 for an object that is already
    // selected.
    EXPECT_EQ(box.InWindow(screen.hwnd(), RECT{0, 0, 1, 1}, -1, -1, 1, 0, 0), 1) << "mode 1 keeps";

    struct Run {
        int x, y, dx, dy, current, layer;
        bool locked;
        int result;
    };
    const Run runs[] = {
        {80, 60, 0, 0, -1, -1, false, 1},   // right and bottom edges included
        {81, 60, 0, 0, -1, -1, false, 0},
        {100, 60, 20, 0, -1, -1, false, 1}, // with the draw offset
        {55, 45, 20, 0, -1, -1, false, 0},
        {60, 50, 0, 0, -1, -1, true, 1},    // a locked object is activated
        {60, 50, 0, 0, 4, 2, false, 0},     // hidden layer
        {60, 50, 0, 0, 4, 4, false, 1},
    };
    // ActiveSel includes the right and bottom edges and tests the box moved by the draw offset.
    // With dx 20 the box spans 70..100, so x=100 hits and x=55 misses. A locked box still
    // responds, and a box on layer 2 while layer 4 is current gives 0.
    for (const Run& r : runs) {
        LayerScope layer(r.current);
        TestBox o(screen.hwnd(), 50, 40, 30, 20);
        o.Layer = r.layer;
        if (r.locked) o.SetLock();
        o.IsSelected = 1;
        EXPECT_EQ(o.ActiveSel(screen.hwnd(), r.x, r.y, -1, -1, 1, r.dx, r.dy), r.result)
            << r.x << "," << r.y << " dx " << r.dx << " layer " << r.layer;
        // The selection survives a plain miss on a visible layer. It is cleared only when
        // CheckLayer rejects the object's layer, as in the case of layer 2 under current layer 4.
        EXPECT_EQ(o.IsSelected, r.result || CheckLayer(r.layer) ? 1u : 0u) << "only a hidden object loses its selection";
        // ActiveSel leaves the lock state as it was in every case.
        EXPECT_EQ(o.IsLocked(), r.locked);
    }
}

TEST(CanvasBase, SelectionFrameIsDrawnOnTheWindowAndRemovedByInvalidation)
{
    Screen screen;
    // The box covers x 40..90 and y 30..70 and is drawn blue.
    TestBox box(screen.hwnd(), 40, 30, 50, 40);
    box.IsSelected = 1;
    // Drawing a selected object also draws its frame and sets IsHighlighted.
    box.Draw(screen.hwnd(), 0, 0, -1, -1);
    const Dib& dib = screen.Grab();
    EXPECT_EQ(dib.pixel(60, 50), Blue) << "the box";
    // The frame lies 2 pixels outside the box, in black, and nowhere else.
    EXPECT_EQ(dib.pixel(38, 28), Black);
    EXPECT_EQ(dib.pixel(92, 72), Black);
    EXPECT_EQ(dib.pixel(60, 28), Black);
    EXPECT_EQ(dib.pixel(38, 50), Black);
    EXPECT_EQ(dib.pixel(37, 27), White);
    EXPECT_EQ(dib.pixel(39, 29), White);
    EXPECT_EQ(dib.pixel(93, 73), White);
    // The frame spans 38..92 by 28..72, which is 55 by 45 pixels. A one-pixel outline of that size
    // has 2*(55-1)+2*(45-1)=196 pixels, so any stray black pixel breaks the count.
    EXPECT_EQ(dib.count(Black), 2 * (55 - 1) + 2 * (45 - 1)) << "one closed rectangle";
    EXPECT_EQ(box.IsHighlighted, 1u);

    // Drawn once: a second HighLite is a no-op even after the screen was cleaned.
    screen.Settle();
    // IsHighlighted is still 1, so HighLite draws nothing, and the window cleaned by Settle stays
    // free of black.
    box.HighLite(screen.hwnd(), -1, -1, 0, 0);
    EXPECT_EQ(screen.Grab().count(Black), 0);

    RECT pending;
    EXPECT_FALSE(screen.Pending());
    // UnHighLite does not paint over the frame. It clears the flag and invalidates 35..95 by
    // 25..75, which reaches 5 pixels around the box and so covers the 2-pixel frame.
    box.UnHighLite(screen.hwnd(), -1, -1);
    EXPECT_EQ(box.IsHighlighted, 0u);
    ASSERT_TRUE(screen.Pending(&pending));
    EXPECT_EQ(pending.left, 35);
    EXPECT_EQ(pending.top, 25);
    EXPECT_EQ(pending.right, 95);
    EXPECT_EQ(pending.bottom, 75);
    screen.Settle();
    // With the flag already clear, nothing is invalidated.
    box.UnHighLite(screen.hwnd(), -1, -1);
    EXPECT_FALSE(screen.Pending()) << "no frame, nothing invalidated";

    // The frame follows the draw offset that the object keeps.
    box.DrawX = 10;
    box.DrawY = 5;
    // The flag was cleared above, so this call draws again.
    box.HighLite(screen.hwnd(), -1, -1, 0, 0);
    const Dib& moved = screen.Grab();
    EXPECT_EQ(moved.pixel(48, 33), Black);
    EXPECT_EQ(moved.pixel(38, 28), White);

    // DeSelect removes it; Select only marks.
    screen.Settle();
    // DeSelect returns 0, clears the selection and invalidates the frame. Select returns 1 but
    // leaves IsHighlighted clear, so nothing appears until the next Draw.
    EXPECT_EQ(box.DeSelect(screen.hwnd(), -1, -1), 0);
    EXPECT_EQ(box.IsSelected, 0u);
    EXPECT_TRUE(screen.Pending());
    EXPECT_EQ(box.Select(), 1);
    EXPECT_EQ(box.IsHighlighted, 0u);
}

TEST(CanvasBase, LockMarkAndHiddenLayerByPixels)
{
    Screen screen;
    TestBox box(screen.hwnd(), 40, 30, 50, 40);
    // A green box lets the mark's white background be told apart from the box around it.
    box.Color = RGB(0, 128, 0);
    box.SetLock();
    // With offset (10,5) the box starts at (50,35), and the 16 by 16 mark is drawn at that corner.
    box.Draw(screen.hwnd(), 10, 5, -1, -1);
    const Dib& dib = screen.Grab();
    // The 16 x 16 mark at the box's corner moved by the offset.
    EXPECT_EQ(dib.pixel(50 + 4, 35 + 12), Gold) << "lock body";
    EXPECT_EQ(dib.pixel(50 + 7, 35 + 10), Black) << "key hole";
    EXPECT_EQ(dib.pixel(50 + 5, 35 + 4), Shackle) << "shackle";
    EXPECT_EQ(dib.pixel(50 + 0, 35 + 0), White) << "the mark's own background";
    EXPECT_EQ(dib.pixel(50 + 16, 35 + 16), RGB(0, 128, 0)) << "the box beyond the mark";
    // The gold count pins the whole mark, so a shifted or scaled bitmap fails even where the
    // sampled points match.
    EXPECT_EQ(dib.count(Gold), 10 * 8 - 6);

    // On a hidden layer nothing is drawn: no box, no mark.
    screen.Settle();
    {
        // Layer 3 is current and the box is on layer 2, so both Draw and ShowLock skip it and all
        // 200 by 150 pixels stay white.
        LayerScope layer(3);
        box.Layer = 2;
        box.Draw(screen.hwnd(), 0, 0, 3, -1);
        box.ShowLock(screen.hwnd(), 0, 0, -1);
        EXPECT_EQ(screen.Grab().count(White), 200 * 150);
    }
    box.Layer = -1;
    // Clearing Flags removes the lock set earlier, so Draw paints no mark.
    box.Flags = 0;
    box.Draw(screen.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen.Grab().count(Gold), 0) << "unlocked: no mark";
}

TEST(CanvasBase, LockMarkIsSharedAndOutlivesEveryObject)
{
    // The same handle is expected before, during and after the objects' lifetimes.
    HBITMAP lock = GetLockBitmap();
    ASSERT_NE(lock, nullptr);
    {
        auto* a = new APPBase(nullptr, 0, 0, 10, 10, "a");
        auto* b = new APPOBJ(nullptr, 0, 0, 10, 10, "b");
        // A copy made by the pointer constructor is included, so copies share the one bitmap too.
        auto* c = new APPBase(static_cast<APPBase*>(a));
        EXPECT_EQ(GetLockBitmap(), lock) << "one mark for every object";
        // The objects are deleted in an order different from creation, and the bitmap must survive
        // all of them.
        delete a;
        delete c;
        delete b;
    }
    BITMAP bm = {};
    // GetObjectA returns the structure size only for a valid bitmap handle. It reads the global
    // LockBitmap directly, not through the accessor.
    ASSERT_EQ(GetObjectA(LockBitmap, sizeof bm, &bm), int(sizeof bm)) << "still a live bitmap";
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 16);

    // An object that never ran the standard constructor still draws the mark.
    Screen screen;
    TestBox copy(screen.hwnd(), 20, 20, 30, 30);
    // A box made by the pointer constructor stands for an object that skipped the standard one.
    // (24,32) is the body sample at the corner (20,20).
    TestBox loadedLike(&copy);
    loadedLike.SetLock();
    loadedLike.ShowLock(screen.hwnd(), 0, 0, -1);
    EXPECT_EQ(screen.Grab().pixel(24, 32), Gold);
}

TEST(CanvasBase, Geometry)
{
    Screen screen;
    TestBox box(screen.hwnd(), 40, 30, 50, 40);
    // Pinned values for the box 40,30,50,40 with the arguments 7 and 3.
    RECT rp = box.GetRPRect(7, 3);
    EXPECT_EQ(rp.left, 42);
    EXPECT_EQ(rp.top, 28);
    EXPECT_EQ(rp.right, 102);
    EXPECT_EQ(rp.bottom, 78);

    // Margins are stored but only the next recompute uses them.
    box.SetHighLiteRect(4, 6);
    // The margins are only stored: HitRect.left is still 40.
    EXPECT_EQ(box.HitRect.left, 40);
    box.OutlineMargin = 3;
    box.Width = 60;
    // The base ResizeTo ignores the point and recomputes from the stored values. That gives
    // 40-4=36, 30-6=24, 40+60+4=104 and 30+40+6=76, and an outline with OutlineMargin 3.
    box.ResizeTo(screen.hwnd(), 999, 999, 0, 0);
    EXPECT_EQ(box.Width, 60) << "the base ignores the point";
    EXPECT_EQ(box.HitRect.left, 36);
    EXPECT_EQ(box.HitRect.top, 24);
    EXPECT_EQ(box.HitRect.right, 104);
    EXPECT_EQ(box.HitRect.bottom, 76);
    ExpectOutline(box, 3);

    // A move with nothing pending goes where asked and marks the frame as shown.
    box.Width = -20;
    // With nothing pending the box goes to (5,8). With width -20 and margin 4 the corners come out
    // ordered: left 5-20-4=-19 and right 5+4=9.
    box.MoveToPos(screen.hwnd(), 5, 8, -1, -1, 0, 0);
    EXPECT_EQ(box.X, 5);
    EXPECT_EQ(box.Y, 8);
    EXPECT_EQ(box.HitRect.left, 5 - 20 - 4) << "corners ordered";
    EXPECT_EQ(box.HitRect.right, 5 + 4);
    EXPECT_EQ(box.HitRect.top, 8 - 6);
    EXPECT_EQ(box.HitRect.bottom, 8 + 40 + 6);
    EXPECT_EQ(box.IsHighlighted, 1u);
    ExpectOutline(box, 3);
    EXPECT_FALSE(screen.Pending()) << "a move draws and invalidates nothing";

    // Not left of or above the pending update rectangle.
    RECT pending = {30, 20, 120, 100};
    // With an update region pending from (30,20), a target left of or above it is pulled onto its
    // edge. (10,50) becomes (30,50) and (60,5) becomes (60,20). The region stays pending, so the
    // second move is clamped as well.
    InvalidateRect(screen.hwnd(), &pending, FALSE);
    box.MoveToPos(screen.hwnd(), 10, 50, -1, -1, 0, 0);
    EXPECT_EQ(box.X, 30);
    EXPECT_EQ(box.Y, 50);
    box.MoveToPos(screen.hwnd(), 60, 5, -1, -1, 0, 0);
    EXPECT_EQ(box.X, 60);
    EXPECT_EQ(box.Y, 20);
}

TEST(CanvasBase, MenuLayerAndHooks)
{
    // A null window is enough, because none of these calls draw.
    APPBase o(nullptr, 0, 0, 10, 10, "menu");
    HMENU menu = CreatePopupMenu();
    // DoMenu appends six items in a fixed order, and their ids and captions are checked by
    // position.
    o.DoMenu(menu);
    struct Item { UINT id; const char* caption; };
    const Item want[] = {{32778, "Properties"}, {40010, "Move"}, {40012, "Resize"},
                         {32847, "Layer"},      {32854, "Label"}, {32959, "Lock"}};
    ASSERT_EQ(GetMenuItemCount(menu), 6);
    for (int i = 0; i < 6; ++i) {
        char caption[32] = {};
        // MF_BYPOSITION reads the caption at index i into the zeroed 32-byte buffer.
        GetMenuStringA(menu, i, caption, sizeof caption, MF_BYPOSITION);
        EXPECT_EQ(GetMenuItemID(menu, i), want[i].id);
        EXPECT_STREQ(caption, want[i].caption);
    }
    DestroyMenu(menu);

    // SetAPClass is paired with AppClass, while GetAPClass of the base still reports -1.
    // SetAppClass writes Layer, so after SetAppClass(2) Layer is 2.
    o.SetAPClass(7);
    EXPECT_EQ(o.GetAPClass(), -1);
    EXPECT_EQ(o.AppClass(), 7);
    o.SetAppClass(2);
    EXPECT_EQ(o.Layer, 2);
    EXPECT_EQ(o.GetCDvDeviceType(), -1);
    o.AddLabel("Tank");
    EXPECT_STREQ(o.GetLabel(), "Tank");
    // EvSuspend is set first so that the call visibly clears it.
    EvSuspend = true;
    o.RunCmd(nullptr, -1, -1, 0, 0, 513);
    EXPECT_FALSE(EvSuspend);
    int flag = 5;
    // With an invalid handle, DoSave writes nothing here and returns the flag it was given, 5.
    EXPECT_EQ(o.DoSave(&o, INVALID_HANDLE_VALUE, flag), 5);

    // Every I/O operation of the base does nothing and returns.
    APPOBJ io(nullptr, 0, 0, 10, 10, "io");
    io.DefineIOMessage(nullptr, &io, nullptr, nullptr);
    io.DefineIOSetup(nullptr, &io, nullptr, nullptr);
    io.AttachIOResource(nullptr, 0, 0);
    io.TriggerIOMessage(nullptr, 1, 2);
    io.HandleIOResponse(nullptr);
    io.Toggle(nullptr, 0, 0);
    io.GetData(nullptr, 1, 0, 1);
    io.GetData(nullptr, 1, 1);
    // ObSize is unchanged after all the calls, so the no-op operations leave the record intact.
    EXPECT_EQ(io.ObSize, 212);
    WComCT comm(nullptr, 0, 0, 1, 1, "c");
    comm.Setup(nullptr);
    EXPECT_EQ(comm.ObSize, 208);
}

TEST(CanvasBase, LibraryDrawingFunctions)
{
    struct Near { int px, py, x, y, w, h; bool hit; };
    const Near cases[] = {
        {5, 5, 10, 10, 20, 20, true},    {4, 10, 10, 10, 20, 20, false},
        {35, 35, 10, 10, 20, 20, true},  {36, 20, 10, 10, 20, 20, false},
        {-5, 20, 10, 10, -20, 20, true}, {-6, 20, 10, 10, -20, 20, false},
        {5, 20, 10, 10, -20, 20, true},  {6, 20, 10, 10, -20, 20, false},
    };
    // For a box at 10,10 of size 20, the near zone reaches 5 pixels past each edge: 5 and 35 hit,
    // 4 and 36 miss. With width -20 the zone shrinks instead: -5 and 5 hit, -6 and 6 miss.
    for (const Near& c : cases)
        EXPECT_EQ(HitNear(c.px, c.py, c.x, c.y, c.w, c.h), c.hit) << c.px << "," << c.py << " w " << c.w;

    // The lock mark through a device-independent copy, as printing draws it.
    HGLOBAL dib = BitmapToDib(GetLockBitmap(), nullptr);
    ASSERT_NE(dib, nullptr);
    auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(info->biSize, 40u);
    EXPECT_EQ(info->biWidth, 16);
    EXPECT_EQ(info->biHeight, 16);
    EXPECT_EQ(info->biPlanes, 1);
    EXPECT_EQ(info->biCompression, DWORD(BI_RGB));
    GlobalUnlock(dib);
    GlobalFree(dib);
    // A null bitmap yields a null block instead of a header.
    EXPECT_EQ(BitmapToDib(nullptr, nullptr), nullptr);

    Dib page(64, 64);
    // The mark is drawn at (10,20) on the memory context, with the same sample offsets as the
    // window checks.
    PBitmap(page.dc(), GetLockBitmap(), 10, 20, 16, 16);
    EXPECT_EQ(page.pixel(10 + 4, 20 + 12), Gold);
    EXPECT_EQ(page.pixel(10 + 7, 20 + 10), Black);
    page.fill(White);
    // An 8 by 8 target draws the top-left quarter at full scale, not the whole mark shrunk. The
    // shackle at (5,4) appears, only 5 gold pixels do, and (8,8) stays white.
    PBitmap(page.dc(), GetLockBitmap(), 0, 0, 8, 8);   // the top-left quarter only
    EXPECT_EQ(page.pixel(5, 4), Shackle);
    EXPECT_EQ(page.count(Gold), 5) << "only the body's top row lies in that quarter";
    EXPECT_EQ(page.pixel(8, 8), White);
    // A null device context must be tolerated.
    PBitmap(nullptr, GetLockBitmap(), 0, 0, 16, 16);

    // A focus rectangle drawn twice is gone again.
    page.fill(White);
    RECT r = {5, 5, 25, 25};
    // The rectangle is drawn moved by (10,10), to 15..35, so (14,14) stays white. The second
    // identical call erases the first, leaving the page all white.
    DrawRelFocusRect(page.dc(), &r, 10, 10);
    EXPECT_GT(page.count(Black), 0);
    EXPECT_EQ(page.pixel(14, 14), White) << "moved by the offset";
    DrawRelFocusRect(page.dc(), &r, 10, 10);
    EXPECT_EQ(page.count(White), 64 * 64);

    // SetPDC stores the context in the global PDC. It is reset to null so the global does not keep
    // this test's context.
    SetPDC(page.dc());
    EXPECT_EQ(PDC, page.dc());
    SetPDC(nullptr);
}
