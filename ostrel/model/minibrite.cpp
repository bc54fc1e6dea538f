/*
 * Draws the two lamp kinds: a shape filled in the colour picked by the state, then the caption at
 * the shape's top-left corner over it. MiniBriteR's window overload sets up font, text colour and
 * background mode on the window's context, then calls the context overload, and the context's
 * state is restored afterwards.
 */
#include "minibrite.h"

#include <cstring>

#include "record.h"
#include "win/scoped.h"

namespace {
template <std::size_t N>
int CaptionLength(const char (&caption)[N])
{
    // The caption is measured up to its first NUL, or the whole array if there is none. "RUN" in a
    // 10-byte array gives 3.
    const void* end = std::memchr(caption, 0, N);
    return end ? static_cast<int>(static_cast<const char*>(end) - caption) : static_cast<int>(N);
}

// Any nonzero state picks the second colour: -1 and 2 both give Colors[1].
COLORREF StateColor(const uint32_t (&colors)[2], short state) { return colors[state ? 1 : 0]; }
}  // namespace

MiniBrite::MiniBrite(int x, int y, int diameter, unsigned long colour0, unsigned long colour1, const char* caption)
    : X(x), Y(y), Diameter(diameter), Colors{uint32_t(colour0), uint32_t(colour1)}
{
    CopyText(Caption, caption);
}

void MiniBrite::Draw(HDC dc, int dx, int dy, short state)
{
    win::Brush brush(CreateSolidBrush(StateColor(Colors, state)));
    {
        // The brush is selected only in this inner scope, so it is deselected before the brush
        // itself is destroyed.
        win::Select selected(dc, brush);
        Ellipse(dc, X + dx, Y + dy, X + Diameter + dx, Y + Diameter + dy);
    }
    TextOutA(dc, X + dx, Y + dy, Caption, CaptionLength(Caption));
}

MiniBriteR::MiniBriteR(int x, int y, int width, int height, unsigned long colour0, unsigned long colour1,
                       const char* caption)
    : X(x), Y(y), Width(width), Height(height), Colors{uint32_t(colour0), uint32_t(colour1)}
{
    CopyText(Caption, caption);
}

void MiniBriteR::Draw(HDC dc, int dx, int dy, short state)
{
    win::Brush brush(CreateSolidBrush(StateColor(Colors, state)));
    {
        win::Select selected(dc, brush);
        Rectangle(dc, X + dx, Y + dy, X + Width + dx, Y + Height + dy);
    }
    TextOutA(dc, X + dx, Y + dy, Caption, CaptionLength(Caption));
}

void MiniBriteR::Draw(HWND window, int dx, int dy, short state)
{
    win::WindowDC dc(window);
    if (!dc.get()) return;
    win::Font font(CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial"));
    // The selection is destroyed before the saved state is restored, and the font is released only
    // after both.
    win::SavedDC saved(dc);
    win::Select selected(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    Draw(dc.get(), dx, dy, state);
}
