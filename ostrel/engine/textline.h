// Single-line texts drawn as DrawText draws them, for less. DrawText
// measures and lays out its text at every call, where a canvas text is one
// short line in one of a few shared fonts: here the line is placed from the
// font's kept extents and drawn with the one ExtTextOut that DrawText itself
// would make (same point, same clipping rectangle), so the pixels are
// DrawText's. What this layout does not cover goes to DrawText: formats
// other than single-line left/centre/right and top/centre/bottom with or
// without clipping and prefixes, texts with control characters or (without
// DT_NOPREFIX) a prefix mark, and DCs that are not plain display DCs
// (printers, mapping modes, transforms, extra character spacing, text
// alignment other than top left).
#pragma once

#include <windows.h>

#include "ostrel_api.h"

class TextFont;

// DrawTextA(dc, text, -1, &rect, flags) in the DC's current font.
OSTREL_API void DrawTextLine(HDC dc, const char* text, RECT& rect, UINT flags);

// The same in `font`. Selecting a font costs more than drawing a short
// text, so where the canvas painter lends `dc` and it holds another font
// (the texts' font around a value display's value), the DC keeps it:
// - on a window's DC during a WindowTextPass, the line is drawn on a second
//   DC of the window, clipped alike, that keeps `font`;
// - on a memory DC (a back buffer), a clipped transparent line is drawn
//   through a scratch DC that keeps `font`: the pixels under the line are
//   copied there, the line drawn over them and the result copied back.
// Otherwise `font` is selected into `dc` as FontInDC does.
OSTREL_API void DrawTextLine(HDC dc, const TextFont& font, const char* text, RECT& rect, UINT flags);

// A paint pass on `dc`, the window's own DC (GetDC, origin at the client
// area): lines in another font than `dc` holds may be drawn on a second DC
// of the window, made at the first such line with `dc`'s clipping and
// released when the pass ends.
class OSTREL_API WindowTextPass {
public:
    WindowTextPass(HWND window, HDC dc);
    ~WindowTextPass();
    WindowTextPass(const WindowTextPass&) = delete;
    WindowTextPass& operator=(const WindowTextPass&) = delete;

    // The second DC for lines on `dc` in this thread's pass, made on first
    // use; null outside a pass on `dc` or where it cannot be made.
    static HDC SecondDC(HDC dc);

private:
    HWND window_;
    HDC dc_;
    HDC second_ = nullptr;
    HGDIOBJ secondFont_ = nullptr;   // its own font, put back before release
    WindowTextPass* outer_;
    static thread_local WindowTextPass* current_;
};
