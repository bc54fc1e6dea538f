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

// The same in `font`. Where the canvas painter lends a memory DC (a back
// buffer) that holds another font, a clipped transparent line is drawn
// through a scratch DC that keeps `font`: the pixels under the line are
// copied there, the line drawn over them and the result copied back.
// Selecting a font costs more than that, and the painter's DC keeps the
// font of the texts around this one. Otherwise `font` is selected into `dc`
// as FontInDC does.
OSTREL_API void DrawTextLine(HDC dc, const TextFont& font, const char* text, RECT& rect, UINT flags);
