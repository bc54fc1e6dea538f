// Fonts shared by everything that draws text. Creating a font is cheap, but
// selecting a new one into a device context makes the system match and
// realize it again, so every text with the same font settings draws with one
// font handle, created on first use and kept until the library unloads.
#pragma once

#include <windows.h>

#include "ostrel_api.h"

// The settings a text record keeps, as a LOGFONT (every other field zero);
// the face is read up to its first NUL, at most `faceSize` bytes.
OSTREL_API LOGFONTA FontSettingsOf(int height, int width, int orientation, int weight, BYTE italic,
                                   BYTE charSet, const char* face, size_t faceSize);

// The font for these settings (the face name is read up to its first NUL).
// Callers never delete it. Null only when the system cannot make the font or
// the table is full (see TextFont).
OSTREL_API HFONT SharedFont(const LOGFONTA& settings);

// The extent of `text` in the shared font `font` as GetTextExtentPoint32A
// gives it on `dc`, a display DC in MM_TEXT that holds the font: measured
// the first time, then kept with the font (every display DC measures a font
// alike). False, and nothing kept, when `font` is not a shared font.
OSTREL_API bool SharedTextExtent(HFONT font, HDC dc, const char* text, int length, SIZE& size);

// A font for one drawing: the shared one, or (past the table's bound of
// distinct fonts, a profile with a font per text) a font of its own that
// goes with the scope.
class OSTREL_API TextFont {
public:
    explicit TextFont(const LOGFONTA& settings);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    HFONT get() const { return font_; }
    bool shared() const { return !owned_; }

private:
    HFONT font_;
    bool owned_ = false;
};

// Puts a font into `dc` for a drawing (declare it after the TextFont).
// Selecting costs more than all the rest of a short text, so nothing happens
// when the font is already there. While the canvas painter lends `dc` a
// shared font stays for the next text (the painter restores the DC once at
// the end); otherwise the previous font comes back at the end of the scope.
class OSTREL_API FontInDC {
public:
    FontInDC(HDC dc, const TextFont& font);
    ~FontInDC();
    FontInDC(const FontInDC&) = delete;
    FontInDC& operator=(const FontInDC&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};
