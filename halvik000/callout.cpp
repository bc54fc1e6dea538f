/*
 * Draws and runs a remote unit's callout menu. APCalloutFrame owns a singly linked list of APCMenu
 * items, newest first through LastItem and Next, and frees them in its destructor. The frame's
 * Draw shows only the selector bitmap. RunCmd draws the menu box with its items and sets AppState
 * 3, and CheckCallout highlights the item under the pointer. RunCallout executes hit items through
 * the unit's gateway, then hides the menu and sets AppState 2. Item rectangles are computed only
 * as items are drawn, so hit tests depend on the menu having been drawn first.
 */
#include <winsock2.h>  // before windows.h
#include "callout.h"

#include <cstring>

#include "cdvact.h"
#include "cdvdevice.h"
#include "firmware.h"
#include "gateway_group.h"
#include "globals.h"
#include "halvik_plugin.h"
#include "qvx2remdv.h"
#include "wctcp000dv.h"
#include "win/scoped.h"

// ---------------------------------------------------------------------------
// Items.

APCMenu::APCMenu(int index, APCalloutFrame* frame, APCMenu* previous, int height, const char* text,
                 uint32_t line, uint32_t fill, CDvAct* action, int station, QVX2RemDv* unit)
    : Next(previous), Frame(frame), Index(index), ItemHeight(int16_t(height)), LineColor(line), FillColor(fill),
      Action(action), Station(station), Unit(unit)
{
    CopyText(Text, text);
}

// Without an action the command is 0xFF; otherwise only the low 8 bits of IBMsgId are kept, e.g.
// 0x1234 gives 0x34.
uint8_t APCMenu::Command() const { return Action ? uint8_t(Action->IBMsgId & 0xFF) : 0xFF; }

void APCMenu::Draw(HDC dc, int dx, int dy, const RECT& frame)
{
    // Stores the item's rectangle for later hit tests: item n sits n * ItemHeight below the frame
    // top plus a 5-pixel margin, shifted by the offset. E.g. frame top 100, dy 0, height 16, index
    // 2 gives top 137, bottom 153.
    Item.left = frame.left + dx + 5;
    Item.top = frame.top + dy + Index * ItemHeight + 5;
    Item.right = frame.right + dx;
    Item.bottom = Item.top + ItemHeight + dy;
    win::Brush fill(CreateSolidBrush(FillColor));
    {
        win::Select brush(dc, fill);
        Rectangle(dc, Item.left + dx - 2, Item.top + dy - 1, Item.right + dx - 3, Item.bottom + dy + 1);
    }
    RECT text = Item;
    // Transparent mode lets the filled background show behind the text; DT_NOCLIP lets a long text
    // run past the rectangle instead of being cut.
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, Text, -1, &text, DT_SINGLELINE | DT_NOCLIP);
}

void APCMenu::BackLite(HDC dc, int dx, int dy, bool active)
{
    SetBkMode(dc, TRANSPARENT);
    // Active items are drawn inverted: the fill takes the line colour and the text the fill
    // colour, and the previous text colour is put back afterwards.
    win::Brush fill(CreateSolidBrush(active ? LineColor : FillColor));
    win::Pen line(CreatePen(PS_SOLID, 1, LineColor));
    win::Select brush(dc, fill);
    win::Select pen(dc, line);
    Rectangle(dc, Item.left + dx - 2, Item.top + dy - 1, Item.right + dx - 3, Item.bottom + dy + 1);
    COLORREF colour = active ? SetTextColor(dc, FillColor) : GetTextColor(dc);
    TextOutA(dc, Item.left + dx, Item.top + dy, Text, lstrlenA(Text));
    SetTextColor(dc, colour);
}

bool APCMenu::CheckActiveStatus(int x, int y, int dx, int dy)
{
    // The point is taken as unsigned 16-bit values, like a mouse message's packed position, then
    // shifted by the offset to match the stored rectangle; the result is also kept in Active.
    int px = int(uint16_t(x)) + dx, py = int(uint16_t(y)) + dy;
    Active = Item.left <= px && px <= Item.right && Item.top <= py && py <= Item.bottom;
    return Active != 0;
}

// ---------------------------------------------------------------------------
// The frame.

APCalloutFrame::APCalloutFrame(HWND window, int x, int y, const char*, uint32_t line, uint32_t fill)
{
    ObC = Type;
    HWnd = window;
    Layer = -1;
    BuildMenuFont(MenuLogFont);
    MenuFont = CreateFontIndirectA(&MenuLogFont);
    // Without the resource module there is no selector bitmap, and DrawSelector then draws
    // nothing.
    Selector = hHalvikRes ? LoadBitmapA(hHalvikRes, "IDB_CMS") : nullptr;
    {
        // With no window, GetDC(nullptr) gives the screen's DC for measuring.
        HWND measured = window ? window : nullptr;
        HDC dc = GetDC(measured);
        SIZE extent = {};
        // A run of 30 capitals sets the item height and the text width, which fix the initial
        // frame size: TextWidth + 10 wide, one item plus 10 high.
        GetTextExtentPoint32A(dc, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 30, &extent);
        ReleaseDC(measured, dc);
        ItemHeight = int16_t(extent.cy);
        TextWidth = int16_t(extent.cx);
    }
    Width = TextWidth + 10;
    Height = ItemHeight + 10;
    FrameRect = {x, y, x + Width, y + Height};
    X = x;
    Y = y;
    LineColor = line;
    FillColor = fill;
    ComputeOutline();
    ComputeHitRect();
}

APCalloutFrame::~APCalloutFrame()
{
    // LastItem is cleared first, then the list is walked from the newest item through Next,
    // deleting each.
    APCMenu* item = LastItem;
    LastItem = nullptr;
    while (item) {
        APCMenu* next = item->Next;
        delete item;
        item = next;
    }
    if (MenuFont) DeleteObject(MenuFont);
    if (Selector) DeleteObject(Selector);
}

void APCalloutFrame::BuildMenuFont(LOGFONTA& font) const
{
    font = {};
    font.lfHeight = FontSpec.height;
    font.lfWidth = FontSpec.width;
    font.lfOrientation = FontSpec.orientation;
    font.lfWeight = FontSpec.weight;
    font.lfItalic = FontSpec.italic;
    font.lfCharSet = FontSpec.charset;
    lstrcpynA(font.lfFaceName, FontSpec.face, LF_FACESIZE);
}

APCMenu* APCalloutFrame::AddMenuItem(int, APCMenu* previous, int, const char* text, CDvAct* action, int station,
                                     QVX2RemDv* unit)
{
    // The frame grows to fit one more item plus a 10-pixel margin; e.g. with ItemHeight 16, the
    // third item (ItemCount 2) makes the frame 58 high.
    FrameRect.bottom = FrameRect.top + (ItemCount + 1) * ItemHeight + 10;
    Height = FrameRect.bottom - FrameRect.top;
    Width = FrameRect.right - FrameRect.left;
    // The new item becomes LastItem and links to `previous`, so walking from LastItem reaches
    // every item only when `previous` is the item added just before; its index is the count before
    // it, and the station keeps only its low 16 bits.
    LastItem = new APCMenu(ItemCount, this, previous, ItemHeight, text, LineColor, FillColor, action,
                           int(uint16_t(station)), unit);
    ++ItemCount;
    return LastItem;
}

// Counts the list, then fills `out` from the back so index 0 holds the oldest item; positions at
// max or beyond are skipped, so with 5 items and max 3 the oldest three are returned.
int APCalloutFrame::Items(APCMenu** out, int max) const
{
    int n = 0;
    for (APCMenu* item = LastItem; item; item = item->Next) ++n;
    int i = n;
    for (APCMenu* item = LastItem; item; item = item->Next)
        if (--i < max) out[i] = item;
    return n < max ? n : max;
}

void APCalloutFrame::DrawSelector(HWND window, int x, int y)
{
    if (!window || !Selector) return;
    win::WindowDC dc(window);
    win::MemoryDC memory(dc);
    win::Select picture(memory, Selector);
    BitBlt(dc, x, y, SelectorSize, SelectorSize, memory, 0, 0, SRCCOPY);
}

void APCalloutFrame::DrawMenuFrame(HWND window, int dx, int dy, int, int)
{
    if (window) {
        win::WindowDC dc(window);
        win::Brush fill(CreateSolidBrush(FillColor));
        win::Pen line(CreatePen(PS_SOLID, 1, LineColor));
        win::Select brush(dc, fill);
        SetBkMode(dc, TRANSPARENT);
        // Two rectangles, the second inset 3 pixels on each side, give the menu its double border.
        Rectangle(dc, FrameRect.left + dx, FrameRect.top + dy, FrameRect.right + dx, FrameRect.bottom + dy);
        Rectangle(dc, FrameRect.left + dx + 3, FrameRect.top + dy + 3, FrameRect.right + dx - 3,
                  FrameRect.bottom + dy - 3);
        win::Select font(dc, MenuFont);
        win::Select pen(dc, line);
        // Each item computes its rectangle as it draws, and later hit tests use that rectangle.
        for (APCMenu* item = LastItem; item; item = item->Next) item->Draw(dc, dx, dy, FrameRect);
    }
    // The offset is kept even without a window, so ResizeTo repaints the frame where it was last
    // drawn.
    DrawX = dx;
    DrawY = dy;
}

void APCalloutFrame::HideMenuFrame(HWND window, int, int, int, int)
{
    if (!window) return;
    // Invalidates the frame area, one pixel wider at the left and top, so the window repaints what
    // the menu covered.
    RECT r = {FrameRect.left - 1, FrameRect.top - 1, FrameRect.right, FrameRect.bottom};
    InvalidateRect(window, &r, TRUE);
}

// The selector sits just above and to the left of the tool's position X, Y.
void APCalloutFrame::Draw(HWND window, int, int, int, int) { DrawSelector(window, X - SelectorSize, Y - SelectorSize); }

void APCalloutFrame::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    Draw(window, dx, dy, layerA, layerB);
}

int APCalloutFrame::ActiveSel(HWND, int px, int py, int, int, int, int, int)
{
    // Only the selector square counts as a hit, from X-16, Y-16 to X, Y inclusive.
    return X - SelectorSize <= px && px <= X && Y - SelectorSize <= py && py <= Y ? 1 : 0;
}

void APCalloutFrame::RunCmd(HWND window, int, int, int dx, int dy, unsigned int)
{
    DrawMenuFrame(window, dx, dy);
    AppState = 3;
}

void APCalloutFrame::CheckCallout(HWND window, int x, int y, int dx, int dy)
{
    if (!window) return;
    win::WindowDC dc(window);
    win::Select font(dc, MenuFont);
    // Every item is redrawn, highlighted only when under the point, so moving off an item brings
    // back its normal look.
    for (APCMenu* item = LastItem; item; item = item->Next)
        item->BackLite(dc, dx, dy, item->CheckActiveStatus(x, y, dx, dy));
}

void APCalloutFrame::RunCallout(HWND window, int x, int y, int dx, int dy)
{
    // Every item under the point runs; whatever is hit (or nothing), the
    // menu closes and the screen takes clicks again.
    for (APCMenu* item = LastItem; item; item = item->Next) {
        if (!item->CheckActiveStatus(x, y, dx, dy)) continue;
        // The command reaches the unit only when the action's firmware is owned by a WCTCP000Dv
        // gateway; the station is cut to its low 8 bits.
        CDvFirmware* firmware = item->Action ? item->Action->CDvOwn : nullptr;
        auto* gateway = firmware ? dynamic_cast<WCTCP000Dv*>(firmware->CDvOwn) : nullptr;
        if (gateway) gateway->ExecuteCmd(window, item->Command(), uint8_t(item->Station), item->Unit);
        HideMenuFrame(window);
        AppState = 2;
    }
    // Repeated after the loop so the menu closes even when no item was hit.
    HideMenuFrame(window);
    AppState = 2;
}

void APCalloutFrame::MoveToPos(HWND window, int x, int y, int, int, int dx, int dy)
{
    // The old outline, from corner Outline[0] to Outline[2], is drawn before the move and the
    // recomputed one after it.
    RECT outline = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
    if (window) {
        win::WindowDC dc(window);
        DrawRelFocusRect(dc, &outline, dx, dy);
    }
    // Moving keeps the current Width and Height; item rectangles follow on the next draw.
    FrameRect = {x, y, x + Width, y + Height};
    X = x;
    Y = y;
    ComputeOutline();
    ComputeHitRect();
    if (window) {
        win::WindowDC dc(window);
        RECT moved = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
        DrawRelFocusRect(dc, &moved, dx, dy);
    }
}

void APCalloutFrame::HighLite(HWND window, int, int, int dx, int dy)
{
    if (!window) return;
    win::WindowDC dc(window);
    RECT outline = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
    DrawRelFocusRect(dc, &outline, dx, dy);
}

void APCalloutFrame::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    // After the base class acts, the frame at its last drawing offset and a rectangle from X, Y to
    // the new corner are painted.
    APPBase::ResizeTo(window, x, y, layerA, layerB);
    if (window) {
        win::WindowDC dc(window);
        win::Pen line(CreatePen(PS_SOLID, 1, LineColor));
        win::Brush fill(CreateSolidBrush(FillColor));
        win::Select pen(dc, line);
        win::Select brush(dc, fill);
        Rectangle(dc, FrameRect.left + DrawX, FrameRect.top + DrawY, FrameRect.right + DrawX, FrameRect.bottom + DrawY);
        Rectangle(dc, X, Y, x, y);
    }
    // The new corner becomes the frame's bottom right, and Width and Height follow from it.
    Width = x - FrameRect.left;
    Height = y - FrameRect.top;
    FrameRect.right = x;
    FrameRect.bottom = y;
}
