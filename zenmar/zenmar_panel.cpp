// Front panel drawing of the controller device.
#include "zenmar_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "win/scoped.h"

// Lamps in the order alarm 1, alarm 2, output 1, output 2, communication.
const PanelModel Zenmar4Panel = {
    200, 200, "IDB_ZENMAR4TST4",
    {{0, 102, 23, 10}, {0, 129, 23, 10}, {1, 45, 23, 10}, {1, 74, 23, 10}, {2, 38, 127, 15}},
    true, PvTextX, PvTextY, -40, 15, FW_NORMAL, true, "Arial",
};

// Same lamp order and colour kinds as the Zenmar4 panel; with ShowsSv false only the PV text is
// drawn, ending 58 right of the panel's left with its top 13 down, in a bold upright font.
const PanelModel Zenmar3Panel = {
    80, 39, "IDB_BITMAP1",
    {{0, 41, 10, 4}, {0, 52, 10, 4}, {1, 18, 10, 4}, {1, 30, 10, 4}, {2, 12, 25, 4}},
    false, 58, 13, -11, 0, FW_BOLD, false, "Small",
};

// X is panel.Left plus the model's X, and only Y takes the offset: the Zenmar4 alarm 1 lamp on a
// panel at 10,20 with offset 5 lands at 10,127.
void LayoutLamps(LampRecord (&lamps)[LampCount], const PanelRect& panel, int offset, const PanelModel& model)
{
    for (int i = 0; i < LampCount; ++i) {
        lamps[i].HitFlag = panel.HitFlag;
        lamps[i].ColourKind = model.Lamps[i].Kind;
        lamps[i].X = panel.Left + model.Lamps[i].X;
        lamps[i].Y = panel.Top + model.Lamps[i].Y + offset;
        lamps[i].Diameter = model.Lamps[i].Diameter;
    }
}

COLORREF LampColour(int colourKind, bool on)
{
    // An off lamp is grey whatever its colour kind.
    if (!on) return RGB(128, 128, 128);
    switch (colourKind) {
    case 0: return RGB(255, 0, 0);
    case 1: return RGB(0, 255, 0);
    case 2: return RGB(0, 0, 255);
    default: return CLR_INVALID;
    }
}

void DrawLamp(HDC dc, const LampRecord& lamp, bool on, int offset)
{
    // A null context draws nothing.
    if (!dc) return;
    COLORREF colour = LampColour(lamp.ColourKind, on);
    // Another colour kind keeps the context's brush.
    win::Brush brush(colour == CLR_INVALID ? nullptr : CreateSolidBrush(colour));
    // The selection lasts to the end of the function, so the ellipse below is filled with this
    // brush.
    win::Select use(dc, brush);
    // The bounding box is a square of side Diameter; the context's own offset is added again here,
    // on top of any offset LayoutLamps put into Y.
    Ellipse(dc, lamp.X, lamp.Y + offset, lamp.X + lamp.Diameter, lamp.Y + offset + lamp.Diameter);
}

void DrawLamps(HDC dc, const LampRecord (&lamps)[LampCount], const ZenmarLive& v, int offset)
{
    // Each lamp is lit when its live flag is nonzero.
    DrawLamp(dc, lamps[LampAlarm1], v.Alarm1 != 0, offset);
    DrawLamp(dc, lamps[LampAlarm2], v.Alarm2 != 0, offset);
    DrawLamp(dc, lamps[LampOutput1], v.Output1 != 0, offset);
    DrawLamp(dc, lamps[LampOutput2], v.Output2 != 0, offset);
    DrawLamp(dc, lamps[LampComm], v.CommFlag != 0, offset);
}

bool PanelValueText(float value, int places, float rangeLow, float rangeHigh, char* text, size_t size)
{
    // A null or zero-size buffer gets no text at all.
    if (!text || size == 0) return false;
    char number[64];   // room for any float with 2 decimals
    // More than 2 places have no number text, but the range marks still show.
    text[0] = '\0';
    // With 1 place, 23.46 becomes " 23.5"; the leading blank is part of the text and of its
    // measured width.
    if (FormatValue(value, places, number)) std::snprintf(text, size, " %s", number);
    // The marks overwrite the number. With a range of 0 to 100, a value of 105 exceeds 104 and
    // shows "UUUU"; when both tests hold, the later "LLLL" is what remains.
    if (double(value) > 1.04 * double(rangeHigh)) std::snprintf(text, size, "UUUU");
    if (double(value) < 0.96 * double(rangeLow)) std::snprintf(text, size, "LLLL");
    // False only when there are more than 2 places and the value is within the marks' bounds.
    return text[0] != '\0';
}

namespace {

// Width in logical units of the font selected in the context.
int TextWidth(HDC dc, const char* text)
{
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &extent);
    return extent.cx;
}

// Copies back the panel bitmap under every text the range can show, ending
// at `right`: the widest of the range's ends, the current text and the
// out-of-range marks, with a quarter of the text height for an italic slant.
void RestoreValueBand(HDC dc, HBITMAP background, const PanelRect& panel, const char* text, int right, int top,
                      int places, float rangeLow, float rangeHigh)
{
    char widest[32];
    int width = std::max(TextWidth(dc, text), std::max(TextWidth(dc, "UUUU"), TextWidth(dc, "LLLL")));
    // The range's ends are scaled by the same factors as the marks, so the widest number the range
    // can show is measured as well, together with the current text and the marks.
    for (float end : {1.04f * rangeHigh, 0.96f * rangeLow})
        if (PanelValueText(end, places, rangeLow, rangeHigh, widest, sizeof widest))
            width = std::max(width, TextWidth(dc, widest));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // The left edge never goes left of the panel. With tmHeight 40, 10 extra pixels are cleared
    // for the italic slant.
    int left = std::max<int>(panel.Left, right - width - metrics.tmHeight / 4);
    win::MemoryDC source(dc);
    // Nothing is copied without a memory context or when the band has no width.
    if (!source.get() || right <= left) return;
    win::Select use(source, background);
    // The bitmap's origin is the panel's top-left corner, so the source point is the band's place
    // relative to the panel.
    BitBlt(dc, left, top, right - left, metrics.tmHeight, source, left - panel.Left, top - panel.Top, SRCCOPY);
}

}  // namespace

void DrawValue(HDC dc, HFONT font, const PanelRect& panel, float value, int colourKind, int dx, int dy,
               int places, float rangeLow, float rangeHigh, HBITMAP background)
{
    if (!dc) return;
    char text[32];
    // Text cells get a black background; the previous colour is put back at the end.
    COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
    // The colour kind only takes effect when the text colour is black; any other text colour set
    // by the caller is used as it is.
    if (GetTextColor(dc) == RGB(0, 0, 0)) {
        if (colourKind == 1) SetTextColor(dc, RGB(255, 0, 0));
        else if (colourKind == 2) SetTextColor(dc, RGB(0, 255, 0));
    }
    {
        win::Select useFont(dc, font);
        // With no text, nothing is drawn, but the colours are still restored below.
        if (PanelValueText(value, places, rangeLow, rangeHigh, text, sizeof text)) {
            int length = int(std::strlen(text));
            SIZE extent = {};
            GetTextExtentPoint32A(dc, text, length, &extent);
            // The old text is erased before the new one is drawn; without a background bitmap,
            // leftover digits of a longer text remain.
            if (background)
                RestoreValueBand(dc, background, panel, text, panel.Left + dx, panel.Top + dy, places, rangeLow,
                                 rangeHigh);
            UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
            // The measured width is subtracted from the x position so the text is right-aligned at
            // panel.Left + dx.
            TextOutA(dc, panel.Left + dx - extent.cx, panel.Top + dy, text, length);
            SetTextAlign(dc, align);
        }
    }
    SetBkColor(dc, oldBack);
    // Leaving black makes the next call, such as the SV after the PV, choose its own colour again.
    SetTextColor(dc, RGB(0, 0, 0));
}

void DrawPvSv(HDC dc, HFONT font, const PanelRect& panel, const ZenmarLive& v, HBITMAP background)
{
    DrawValue(dc, font, panel, v.PV, 1, PvTextX, PvTextY, v.DecimalPlaces, v.RangeLow, v.RangeHigh, background);
    DrawValue(dc, font, panel, v.SV, 2, SvTextX, SvTextY, v.DecimalPlaces, v.RangeLow, v.RangeHigh, background);
}

void DrawPanelValues(HDC dc, HFONT font, const PanelRect& panel, const ZenmarLive& v, const PanelModel& model,
                     HBITMAP background)
{
    // This path uses the fixed PvText and SvText places, not the model's PvX and PvY.
    if (model.ShowsSv) {
        DrawPvSv(dc, font, panel, v, background);
        return;
    }
    DrawValue(dc, font, panel, v.PV, 1, model.PvX, model.PvY, v.DecimalPlaces, v.RangeLow, v.RangeHigh, background);
}

// Exact float comparison; the lamp flags are not part of it.
bool SamePanelValues(const ZenmarLive& a, const ZenmarLive& b)
{
    return a.PV == b.PV && a.SV == b.SV && a.DecimalPlaces == b.DecimalPlaces && a.RangeLow == b.RangeLow &&
           a.RangeHigh == b.RangeHigh;
}

HFONT CreateValueFont(const PanelModel& model)
{
    // A negative height asks GDI for that character height in logical units rather than cell
    // height.
    return CreateFontA(model.FontHeight, model.FontWidth, 0, 0, model.FontWeight, model.FontItalic, FALSE, FALSE,
                       ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, model.FontFace);
}
