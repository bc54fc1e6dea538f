// Single-line texts laid out by the library and drawn with ExtTextOut come
// out pixel for pixel as DrawText draws them: every justification, clipping
// at the rectangle or none, boxes smaller than the text, negative
// coordinates, empty and non-ASCII texts and prefix marks, in fonts of
// several sizes, weights and slants, on memory DCs and on a real window.
// Value displays painted in one pass (their values drawn through a scratch
// DC that holds the value font) match each display drawn alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "apotext.h"
#include "fonts.h"
#include "globals.h"
#include "render.h"
#include "testsupport.h"
#include "textline.h"
#include "wiobindisp.h"

namespace {

const int W = 160, H = 64;
const COLORREF Ink = RGB(20, 30, 140);

using testsupport::LogFont;

const LOGFONTA Fonts[] = {
    LogFont(-11, FW_NORMAL, false, "Arial"),          LogFont(-13, FW_BOLD, false, "Arial"),
    LogFont(-15, FW_NORMAL, true, "Times New Roman"), LogFont(-20, FW_BOLD, false, "Courier New"),
    LogFont(-12, FW_BOLD, false, "MS Sans Serif"),    LogFont(-13, FW_NORMAL, false, "Arial", RUSSIAN_CHARSET),
    LogFont(-14, FW_NORMAL, false, "Symbol", SYMBOL_CHARSET),
};

const UINT Formats[] = {
    0x20, 0x21, 0x22, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A,    // the nine justifications
    0x125, 0x129, 0x120,                                     // unclipped
    0x23, 0x2C,                                              // centre and right, centre and bottom
    0x825,                                                   // no prefix
};

struct Sample {
    const char* text;
    RECT box;
};

const Sample Samples[] = {
    {"Ag8", {10, 10, 70, 30}},
    {"20.0", {90, 7, 131, 20}},                        // odd height, lower than the text
    {"Wider than its box", {20, 36, 60, 49}},          // clipped both sides when centred
    {"x", {-6, 40, 8, 57}},                            // partly left of the DC
    {"", {100, 30, 150, 60}},
    {"\xB0" "C \xE9t\xE9", {80, 38, 150, 62}},         // bytes above 0x7F: the ANSI code page
    {"A&B", {4, 2, 44, 16}},                           // a prefix mark: DrawText's own path
};

// Coloured stripes, so that smoothed glyph edges blend with varied pixels.
void Background(HDC dc, int w, int h)
{
    for (int x = 0; x < w; x += 7) {
        HBRUSH brush = CreateSolidBrush(RGB((x * 37) & 255, 200 - (x & 127), (x * 5) & 255));
        RECT r = {x, 0, x + 7, h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
}

using Pixels = std::vector<COLORREF>;

int Differing(const Pixels& a, const Pixels& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// One case drawn on `dc` by DrawText or by the layout, with the font
// selected the way each caller of the library selects it.
void DrawCase(HDC dc, HFONT font, const Sample& s, UINT flags, bool laidOut)
{
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, Ink);
    SetBkMode(dc, TRANSPARENT);
    RECT r = s.box;
    if (laidOut) DrawTextLine(dc, s.text, r, flags);
    else DrawTextA(dc, s.text, -1, &r, flags);
    SelectObject(dc, old);
}

std::string Name(const LOGFONTA& f, const Sample& s, UINT flags)
{
    char text[160];
    wsprintfA(text, "font %s %ld/%ld%s cs%d, text \"%s\", flags 0x%X", f.lfFaceName, f.lfHeight, f.lfWeight,
              f.lfItalic ? " italic" : "", f.lfCharSet, s.text, flags);
    return text;
}

}  // namespace

TEST(TextLine, EqualsDrawTextOnAMemoryDC)
{
    testsupport::Dib expected(W, H), actual(W, H);
    int drawn = 0;
    for (const LOGFONTA& settings : Fonts) {
        HFONT font = SharedFont(settings);
        ASSERT_NE(font, nullptr);
        for (UINT flags : Formats)
            for (const Sample& s : Samples) {
                Background(expected.dc(), W, H);
                Pixels blank = expected.pixels();
                DrawCase(expected.dc(), font, s, flags, false);
                Background(actual.dc(), W, H);
                DrawCase(actual.dc(), font, s, flags, true);
                Pixels want = expected.pixels();
                EXPECT_EQ(Differing(want, actual.pixels()), 0) << Name(settings, s, flags);
                drawn += Differing(want, blank) > 0;
            }
    }
    // Every case with a text inside the DC drew something.
    EXPECT_GT(drawn, int(std::size(Fonts) * std::size(Formats) * (std::size(Samples) - 1)) * 9 / 10);
}

TEST(TextLine, EqualsDrawTextOnAWindowAndKeepsItsClipping)
{
    testsupport::TestScreen screen("text lines", W, H);
    const UINT formats[] = {0x25, 0x29, 0x22, 0x125};
    for (const LOGFONTA& settings : Fonts) {
        HFONT font = SharedFont(settings);
        for (UINT flags : formats)
            for (const Sample& s : {Samples[0], Samples[2], Samples[5]}) {
                Pixels want, got;
                for (bool laidOut : {false, true}) {
                    screen.Clear();
                    HDC dc = GetDC(screen.hwnd());
                    Background(dc, W, H);
                    IntersectClipRect(dc, 0, 0, 50, 45);   // a repaint that cuts through the texts
                    DrawCase(dc, font, s, flags, laidOut);
                    ReleaseDC(screen.hwnd(), dc);
                    (laidOut ? got : want) = screen.Grab().pixels();
                }
                EXPECT_EQ(Differing(want, got), 0) << Name(settings, s, flags);
            }
    }
}

// In a paint pass the value displays draw their values through the scratch
// DC (their font differs from the texts' font the DC holds); each drawn on
// its own takes a DC of its own and selects the font. Both must agree, also
// where the repaint rectangle cuts through a value.
TEST(TextLine, ValuesInAPaintPassAsEachDrawnAlone)
{
    const int VW = 420, VH = 160;
    testsupport::TestScreen screen("value displays", VW, VH);
    AppState = 2;
    GSnap = false;
    CurrentLayer = -1;
    const int values[] = {42, -7, 123456789, 0};
    const LOGFONTA fonts[] = {Fonts[1], Fonts[2], Fonts[3], Fonts[4], Fonts[6]};
    int i = 0;
    for (const LOGFONTA& font : fonts)
        for (int value : values) {
            int x = -6 + (i % 8) * 54, y = 4 + (i / 8) * 30;
            auto* display = new WIOBinDisp(screen.hwnd(), x, y, 46 + i % 3 * 4, 17 + i % 4 * 3, "BINARY DISPLAY", 3, value);
            display->SetFontType(font);
            display->Justify = int16_t(i % 2);
            auto* text = new APOText("PV", 0, 0);   // the texts' font between the values
            text->Attach(display);
            ::array.push_back(display);
            ++i;
        }

    screen.Clear();
    for (APPOBJ* o : ::array) o->ReDraw(screen.hwnd(), 0, 0, -1, -1, true);
    Pixels alone = screen.Grab().pixels();

    // Into a memory DC (a back buffer) and onto the window.
    const RECT paints[] = {{0, 0, VW, VH}, {13, 9, 300, 77}};
    for (const RECT& paint : paints)
        for (bool onWindow : {false, true}) {
            testsupport::Dib memory(VW, VH);
            Pixels pass;
            if (onWindow) {
                screen.Clear();
                RenderArray(screen.hwnd(), 0, 0, -1, paint);
                pass = screen.Grab().pixels();
            } else {
                PaintCanvas(screen.hwnd(), memory.dc(), 0, 0, paint);
                pass = memory.pixels();
            }
            int differing = 0, inside = 0, outside = 0;
            for (int y = 0; y < VH; ++y)
                for (int x = 0; x < VW; ++x) {
                    size_t i = size_t(y * VW + x);
                    if (x >= paint.left && x < paint.right && y >= paint.top && y < paint.bottom) {
                        differing += pass[i] != alone[i];
                        inside += alone[i] != RGB(255, 255, 255);
                    } else {
                        outside += pass[i] != RGB(255, 255, 255);
                    }
                }
            EXPECT_EQ(differing, 0) << (onWindow ? "window" : "memory") << ", paint " << paint.left << ","
                                    << paint.top << " to " << paint.right << "," << paint.bottom;
            EXPECT_EQ(outside, 0) << "nothing drawn outside the repaint";
            EXPECT_GT(inside, 1000);
        }
    for (APPOBJ* o : ::array) delete o;
    ::array.clear();
    AppState = 0;
}

TEST(TextLine, OutsideThePainterTheFontIsSelectedAndPutBack)
{
    testsupport::Dib dib(W, H);
    HFONT held = SharedFont(Fonts[0]);
    TextFont value(Fonts[3]);
    HGDIOBJ old = SelectObject(dib.dc(), held);
    RECT r = {0, 0, W, H};
    DrawTextLine(dib.dc(), value, "42", r, 0x25);
    EXPECT_EQ(GetCurrentObject(dib.dc(), OBJ_FONT), held);
    EXPECT_GT(dib.count(RGB(0, 0, 0)), 10) << "the value is drawn";
    SelectObject(dib.dc(), old);
}
