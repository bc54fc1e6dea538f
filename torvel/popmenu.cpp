/*
 * The pop-up menu's rows and the frame that holds them. The constructor measures a sample text on
 * the host window to set the row height and frame width, then builds one row per chart command
 * into a singly linked chain, newest first. Each row works out its rectangle from the frame's
 * FrameRect and its own index, so moving the frame moves every row with it. CheckMenu sets each
 * row's Active flag from the pointer position and repaints the rows. MoveToPos erases and redraws
 * an XOR focus outline, and OutlineShown records whether that outline is on the window.
 */
#include "popmenu.h"

#include "appbase.h"
#include "fonts.h"
#include "pens.h"
#include "record.h"
#include "textline.h"

extern HINSTANCE hTorvelRes;   // the resource library, loaded with the plug-in

namespace {

// A row's height and the frame's width come from this text on the host window.
const char SampleText[] = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";

// Pairs a row's caption with the chart command the row stands for.
struct MenuEntry {
    const char* caption;
    int command;
};
// Sized by CommandCount, with commands 0 to 8 in table order. Rows get their indices in this same
// order, so each row's Index equals its Command.
const MenuEntry ChartCommands[ZNPopFrame::CommandCount] = {
    {"Chart Setup", 0}, {"Pan Left", 1}, {"Pan Right", 2}, {"Pan Up", 3},   {"Pan Down", 4},
    {"Report", 5},      {"View Data", 6}, {"Zoom Window", 7}, {"Zoom All", 8},
};

}  // namespace

// ---------------------------------------------------------------------------
// Rows.

ZNPopMenu::ZNPopMenu(int index, ZNPopFrame* frame, ZNPopMenu* previous, int rowHeight, const char* caption,
                     COLORREF colorA, COLORREF colorB, int command)
    : Next(previous), Frame(frame), Index(index), RowHeight(rowHeight), ColorA(colorA), ColorB(colorB),
      Command(command)
{
    CopyText(Caption, caption);
}

RECT ZNPopMenu::Row() const
{
    // The row is inset 5 px from the frame's left, right and top, and row i starts i rows down.
    // For example, with a frame top of 100, RowHeight 14 and index 2, the row runs from 133 to
    // 147.
    RECT row = {Frame->FrameRect.left + 5, Frame->FrameRect.top + 5 + Index * RowHeight, Frame->FrameRect.right - 5,
                0};
    row.bottom = row.top + RowHeight;
    return row;
}

void ZNPopMenu::Draw(HDC dc, int dx, int dy) { BackLite(dc, dx, dy, false); }

void ZNPopMenu::BackLite(HDC dc, int dx, int dy, bool active)
{
    RECT row = Row();
    OffsetRect(&row, dx, dy);
    {
        // The outline pen and the fill exist only inside this block, so both are gone before the
        // caption is drawn.
        PenFor outline(PS_SOLID, 1, ColorA);
        win::Select pen(dc, outline);
        WithBrush(dc, active ? ColorA : ColorB, [&] { Rectangle(dc, row.left, row.top, row.right, row.bottom); });
    }
    // A highlighted row draws its caption in ColorB on a ColorA fill, and a plain row draws black
    // on ColorB. The previous text colour and background mode are put back at the end, leaving the
    // caller's DC as it was.
    COLORREF text = SetTextColor(dc, active ? ColorB : RGB(0, 0, 0));
    int mode = SetBkMode(dc, TRANSPARENT);
    RECT box = {row.left + 3, row.top, row.right - 1, row.bottom};
    DrawTextLine(dc, Caption, box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, mode);
    SetTextColor(dc, text);
}

bool ZNPopMenu::CheckActiveStatus(int x, int y, int dx, int dy)
{
    RECT row = Row();
    OffsetRect(&row, dx, dy);
    POINT at = {x, y};
    // PtInRect leaves out the right and bottom edges. One row's bottom is the next row's top, so
    // no point falls in two rows. Active is stored for CheckMenu's repaint pass.
    Active = PtInRect(&row, at) != FALSE;
    return Active;
}

// ---------------------------------------------------------------------------
// The frame.

ZNPopFrame::ZNPopFrame(HWND window, int x, int y, const char*, COLORREF colorA, COLORREF colorB)
{
    HWnd = window;
    Layer = -1;
    X = x;
    Y = y;
    ColorA = colorA;
    ColorB = colorB;
    // With no resource library the selector stays null, and DrawSelector then draws nothing.
    Selector = hTorvelRes ? SharedBitmap(hTorvelRes, "IDB_CMS") : nullptr;
    {
        // A null window gives the screen's DC. If no DC is obtained, the extent stays zero and so
        // do the row height and text width.
        HDC dc = GetDC(window);
        SIZE extent = {};
        if (dc) {
            GetTextExtentPoint32A(dc, SampleText, int(sizeof SampleText - 1), &extent);
            ReleaseDC(window, dc);
        }
        RowHeight = extent.cy;
        TextWidth = extent.cx;
    }
    // The width is the text width plus a 5 px margin on each side. The height starts at one row
    // plus margins, and each AddMenuItem resets it.
    Width = TextWidth + 10;
    Height = RowHeight + 10;
    FrameRect = {x, y, x + Width, y + Height};
    // After these nine rows the height is 9 * RowHeight + 10; for example, 136 when RowHeight is
    // 14.
    for (const MenuEntry& entry : ChartCommands) AddMenuItem(entry.caption, entry.command);
    LOGFONTA font;
    BuildMenuFont(font);
    MenuFont.reset(CreateFontIndirectA(&font));
    ComputeOutline();
    ComputeHitRect();
}

ZNPopFrame::~ZNPopFrame()
{
    // Next is read before the row is deleted, freeing the chain from newest to oldest.
    while (ZNPopMenu* item = LastItem) {
        LastItem = item->Next;
        delete item;
    }
}

ZNPopMenu* ZNPopFrame::AddMenuItem(const char* caption, int command)
{
    // The frame grows before the row is created. Items is still the new row's index, so (Items +
    // 1) counts the new row.
    FrameRect.bottom = FrameRect.top + (Items + 1) * RowHeight + 10;
    Height = FrameRect.bottom - FrameRect.top;
    // The new row links to the old head and becomes the head.
    LastItem = new ZNPopMenu(Items, this, LastItem, RowHeight, caption, ColorA, ColorB, command);
    ++Items;
    return LastItem;
}

void ZNPopFrame::BuildMenuFont(LOGFONTA& font) const
{
    font = FontSettingsOf(FontSpec.height, FontSpec.width, FontSpec.orientation, FontSpec.weight, FontSpec.italic,
                          FontSpec.charset, FontSpec.face, sizeof FontSpec.face);
}

int ZNPopFrame::Rows(ZNPopMenu** out, int max) const
{
    int n = 0;
    // The chain runs newest first; placing each row by its Index puts out[] in the order the rows
    // were added. Indices outside [0, max) are skipped and left out of the count.
    for (ZNPopMenu* item = LastItem; item; item = item->Next)
        if (item->Index >= 0 && item->Index < max) {
            out[item->Index] = item;
            ++n;
        }
    return n;
}

void ZNPopFrame::DrawSelector(HWND window, int x, int y)
{
    if (!window || !Selector) return;
    win::DrawDC dc(window);
    BlitBitmap(dc, Selector, x, y, SelectorSize, SelectorSize);
}

void ZNPopFrame::DrawMenuFrame(HWND window, int dx, int dy)
{
    // The draw offset is recorded even when no window is given.
    DrawX = dx;
    DrawY = dy;
    if (!window) return;
    win::WindowDC dc(window);
    {
        SolidFills fills(dc);
        // The whole frame is filled with ColorB before the rows draw over it.
        fills.Fill(FrameRect.left + dx, FrameRect.top + dy, FrameRect.right + dx, FrameRect.bottom + dy, ColorB);
    }
    win::Select font(dc, MenuFont);
    for (ZNPopMenu* item = LastItem; item; item = item->Next) item->Draw(dc, dx, dy);
}

void ZNPopFrame::HideMenuFrame(HWND window, int dx, int dy)
{
    if (!window) return;
    RECT frame = FrameRect;
    OffsetRect(&frame, dx, dy);
    InvalidateRect(window, &frame, TRUE);
}

ZNPopMenu* ZNPopFrame::CheckMenu(HWND window, int x, int y, int dx, int dy)
{
    ZNPopMenu* hit = nullptr;
    // Every row's Active flag is updated, not only until the first hit. Rows never overlap, so at
    // most one row matches.
    for (ZNPopMenu* item = LastItem; item; item = item->Next)
        if (item->CheckActiveStatus(x, y, dx, dy)) hit = item;
    // Without a window the flags are updated but nothing is drawn.
    if (!window) return hit;
    win::WindowDC dc(window);
    win::Select font(dc, MenuFont);
    for (ZNPopMenu* item = LastItem; item; item = item->Next) item->BackLite(dc, dx, dy, item->Active);
    return hit;
}

void ZNPopFrame::Draw(HWND window, int dx, int dy, int, int)
{
    // The selector square's bottom-right corner sits at the anchor. For example, with X = 50 and
    // dx = 0, its left edge is at 34.
    DrawSelector(window, X - SelectorSize + dx, Y - SelectorSize + dy);
    // A full draw paints over any move outline, so the flag is cleared.
    OutlineShown = false;
    DrawX = dx;
    DrawY = dy;
}

void ZNPopFrame::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    Draw(window, dx, dy, layerA, layerB);
}

int ZNPopFrame::ActiveSel(HWND, int x, int y, int, int, int, int dx, int dy)
{
    int left = X - SelectorSize + dx, top = Y - SelectorSize + dy;
    // Both bounds are inclusive, so the hit area is 17 px on each side.
    return left <= x && x <= X + dx && top <= y && y <= Y + dy ? 1 : 0;
}

void ZNPopFrame::FocusOutline(HWND window, int dx, int dy)
{
    if (!window) return;
    win::WindowDC dc(window);
    DrawRelFocusRect(dc, &FrameRect, dx, dy);
}

void ZNPopFrame::MoveToPos(HWND window, int x, int y, int, int, int dx, int dy)
{
    // The outline is drawn by XOR: drawn again where it is, it is gone.
    if (OutlineShown) FocusOutline(window, dx, dy);
    // Shifts the frame so its top-left lands on (x, y), keeping its size.
    OffsetRect(&FrameRect, x - FrameRect.left, y - FrameRect.top);
    X = x;
    Y = y;
    ComputeOutline();
    ComputeHitRect();
    FocusOutline(window, dx, dy);
    // Set only with a window, because FocusOutline draws nothing without one.
    OutlineShown = window != nullptr;
}
