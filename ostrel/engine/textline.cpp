#include "textline.h"

#include <algorithm>

#include "fonts.h"
#include "globals.h"
#include "win/scoped.h"

namespace {

const UINT LaidOutFormats = DT_SINGLELINE | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_NOCLIP | DT_NOPREFIX;

// The length of `text` where the layout covers it with `flags`, or -1. The
// text goes to ExtTextOutA as it would to DrawTextA: both widen it in the
// code page of the DC's font.
int LaidOutLength(const char* text, UINT flags)
{
    if (!(flags & DT_SINGLELINE) || (flags & ~LaidOutFormats)) return -1;
    int n = 0;
    for (; text[n]; ++n) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        if (c < 0x20 || (c == '&' && !(flags & DT_NOPREFIX))) return -1;
    }
    return n;
}

// Where a display DC measures as every other one, and DrawText's own
// ExtTextOut places the text by its top left corner.
bool PlainDisplayDC(HDC dc)
{
    return GetMapMode(dc) == MM_TEXT && GetGraphicsMode(dc) == GM_COMPATIBLE && GetTextCharacterExtra(dc) == 0 &&
           GetTextAlign(dc) == (TA_LEFT | TA_TOP | TA_NOUPDATECP) && GetLayout(dc) == 0 &&
           GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}

// `dc` holds `font`.
bool Measure(HDC dc, HFONT font, const char* text, int length, SIZE& size)
{
    return SharedTextExtent(font, dc, text, length, size) || GetTextExtentPoint32A(dc, text, length, &size);
}

// DrawText's placement of one line of `size` in `rect`.
POINT Place(const RECT& rect, UINT flags, SIZE size)
{
    POINT at = {rect.left, rect.top};
    if (flags & DT_CENTER) at.x = (rect.left + rect.right - size.cx) / 2;
    else if (flags & DT_RIGHT) at.x = rect.right - size.cx;
    if (flags & DT_VCENTER) at.y = rect.top + (rect.bottom - rect.top) / 2 - size.cy / 2;
    else if (flags & DT_BOTTOM) at.y = rect.bottom - size.cy;
    return at;
}

UINT ClipOption(UINT flags) { return (flags & DT_NOCLIP) ? 0 : ETO_CLIPPED; }

// ---- the scratch DC ----------------------------------------------------------------

// A memory DC like the display's, with the font of the last line drawn
// through it still selected, and a bitmap as large as the largest line yet.
struct Scratch {
    win::CriticalSection lock;   // texts are also drawn from the request thread
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ firstBitmap = nullptr, firstFont = nullptr;
    int width = 0, height = 0, bitsPerPixel = 0;
};

// A line's pixels copied there and back stay small.
const int ScratchMaxWidth = 1024, ScratchMaxHeight = 256;

Scratch& TheScratch()
{
    static Scratch* scratch = new Scratch;
    return *scratch;
}

void ReleaseScratch()
{
    Scratch& s = TheScratch();
    win::ReleaseUnlessLocked(s.lock, [&s] {
        if (s.dc) {
            SelectObject(s.dc, s.firstFont);
            SelectObject(s.dc, s.firstBitmap);
            DeleteDC(s.dc);
        }
        if (s.bitmap) DeleteObject(s.bitmap);
        s.dc = nullptr;
        s.bitmap = nullptr;
        s.width = s.height = 0;
    });
}

// Under the scratch's lock: a scratch DC with room for w x h.
bool Prepare(Scratch& s, int w, int h)
{
    if (!s.dc) {
        HDC screen = GetDC(nullptr);
        s.dc = CreateCompatibleDC(screen);
        s.bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
        if (!s.dc) return false;
        s.firstFont = GetCurrentObject(s.dc, OBJ_FONT);
        SetBkMode(s.dc, TRANSPARENT);
        AddShutdownHook(ReleaseScratch);
    }
    if (w <= s.width && h <= s.height) return true;
    int width = std::max(w, s.width), height = std::max(h, s.height);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!bitmap) return false;
    HGDIOBJ previous = SelectObject(s.dc, bitmap);
    if (!s.firstBitmap) s.firstBitmap = previous;
    if (s.bitmap) DeleteObject(s.bitmap);
    s.bitmap = bitmap;
    s.width = width;
    s.height = height;
    return true;
}

// A memory DC whose pixels copy to the scratch bitmap and back unchanged:
// the same bits per pixel, in a plain (not a bit-field or palette) format.
// Not a window's DC: reading a window's pixels makes the system first
// bring the window up to date, which costs more than the font selection.
bool SameFormat(HDC dc, int bitsPerPixel)
{
    if (bitsPerPixel < 24 || GetObjectType(dc) != OBJ_MEMDC) return false;
    DIBSECTION dib = {};
    int got = GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof dib, &dib);
    if (got == int(sizeof dib)) return dib.dsBmih.biCompression == BI_RGB && dib.dsBm.bmBitsPixel == bitsPerPixel;
    return got >= int(sizeof(BITMAP)) && dib.dsBm.bmBitsPixel == bitsPerPixel;
}

// A clipped transparent line on a plain display DC through the scratch DC;
// false (nothing drawn) where that does not hold.
bool DrawThroughScratch(HDC dc, HFONT font, const char* text, int length, const RECT& rect, UINT flags)
{
    if ((flags & DT_NOCLIP) || GetBkMode(dc) != TRANSPARENT || rect.left > rect.right || rect.top > rect.bottom)
        return false;
    Scratch& s = TheScratch();
    // Another thread drawing through it: this line is drawn the plain way.
    if (!s.lock.try_lock()) return false;
    struct Unlock {
        win::CriticalSection& lock;
        ~Unlock() { lock.unlock(); }
    } unlock{s.lock};
    if (!Prepare(s, 1, 1) || !SameFormat(dc, s.bitsPerPixel)) return false;
    if (GetCurrentObject(s.dc, OBJ_FONT) != font) SelectObject(s.dc, font);
    SIZE size;
    if (!Measure(s.dc, font, text, length, size)) return false;
    POINT at = Place(rect, flags, size);
    // What the line can touch: its cell, with room for overhanging glyphs,
    // inside the clipping rectangle.
    int margin = size.cy;
    RECT cell = {at.x - margin, at.y - margin, at.x + size.cx + margin, at.y + size.cy + margin}, area;
    if (!IntersectRect(&area, &cell, &rect)) return true;
    int w = area.right - area.left, h = area.bottom - area.top;
    if (w > ScratchMaxWidth || h > ScratchMaxHeight || !Prepare(s, w, h)) return false;
    SetTextColor(s.dc, GetTextColor(dc));
    RECT clip = rect;
    OffsetRect(&clip, -area.left, -area.top);
    BitBlt(s.dc, 0, 0, w, h, dc, area.left, area.top, SRCCOPY);
    ExtTextOutA(s.dc, at.x - area.left, at.y - area.top, ETO_CLIPPED, &clip, text, UINT(length), nullptr);
    BitBlt(dc, area.left, area.top, w, h, s.dc, 0, 0, SRCCOPY);
    return true;
}

// The second DC of a window pass in the state of `dc` that a line draws
// with, holding `font`.
void Mirror(HDC second, HDC dc, HFONT font)
{
    if (GetCurrentObject(second, OBJ_FONT) != font) SelectObject(second, font);
    SetTextColor(second, GetTextColor(dc));
    SetBkMode(second, GetBkMode(dc));
    SetBkColor(second, GetBkColor(dc));
    SetTextAlign(second, GetTextAlign(dc));
}

}  // namespace

// ---- window passes ------------------------------------------------------------------

thread_local WindowTextPass* WindowTextPass::current_ = nullptr;

WindowTextPass::WindowTextPass(HWND window, HDC dc) : window_(window), dc_(dc), outer_(current_)
{
    current_ = this;
}

WindowTextPass::~WindowTextPass()
{
    current_ = outer_;
    if (!second_) return;
    SelectObject(second_, secondFont_);
    SelectClipRgn(second_, nullptr);
    ReleaseDC(window_, second_);
}

HDC WindowTextPass::SecondDC(HDC dc)
{
    WindowTextPass* pass = current_;
    while (pass && pass->dc_ != dc) pass = pass->outer_;
    if (!pass || !pass->window_) return nullptr;
    if (pass->second_) return pass->second_;
    // Laid out like `dc`: the client area's origin, no mapping.
    POINT viewport = {}, origin = {};
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &origin);
    if (viewport.x || viewport.y || origin.x || origin.y || GetMapMode(dc) != MM_TEXT ||
        GetGraphicsMode(dc) != GM_COMPATIBLE)
        return nullptr;
    HDC second = GetDC(pass->window_);
    if (second == dc) pass->window_ = nullptr;   // a window with a DC of its own: not again in this pass
    if (!second || second == dc) return nullptr;
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    int clipped = clip ? GetClipRgn(dc, clip) : -1;
    if (clipped < 0 || (clipped == 1 && SelectClipRgn(second, clip) == ERROR)) {
        if (clip) DeleteObject(clip);
        ReleaseDC(pass->window_, second);
        pass->window_ = nullptr;   // not again in this pass
        return nullptr;
    }
    DeleteObject(clip);
    pass->second_ = second;
    pass->secondFont_ = GetCurrentObject(second, OBJ_FONT);
    return second;
}

// ---- drawing ------------------------------------------------------------------------

void DrawTextLine(HDC dc, const char* text, RECT& rect, UINT flags)
{
    if (!dc || !text) return;
    int length = LaidOutLength(text, flags);
    if (length == 0) return;   // DrawText draws nothing either
    SIZE size;
    HFONT font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    if (length < 0 || !PlainDisplayDC(dc) || !Measure(dc, font, text, length, size)) {
        DrawTextA(dc, text, -1, &rect, flags);
        return;
    }
    POINT at = Place(rect, flags, size);
    ExtTextOutA(dc, at.x, at.y, ClipOption(flags), &rect, text, UINT(length), nullptr);
}

void DrawTextLine(HDC dc, const TextFont& font, const char* text, RECT& rect, UINT flags)
{
    if (!dc || !text) return;
    if (font.get() && font.shared() && GetCurrentObject(dc, OBJ_FONT) != font.get() && win::PaintDCLoan::Lends(dc)) {
        if (HDC second = WindowTextPass::SecondDC(dc)) {
            Mirror(second, dc, font.get());
            DrawTextLine(second, text, rect, flags);
            return;
        }
        int length = LaidOutLength(text, flags);
        if (length == 0) return;
        if (length > 0 && PlainDisplayDC(dc) && DrawThroughScratch(dc, font.get(), text, length, rect, flags)) return;
    }
    FontInDC useFont(dc, font);
    DrawTextLine(dc, text, rect, flags);
}
