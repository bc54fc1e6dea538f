/*
 * Draws a controller front panel from its PYX4 model. The constructor loads the panel bitmap,
 * makes one brush per LED colour plus grey, and places the panel rectangle and the five LEDs from
 * a fixed table of offsets. Draw paints the bitmap, then the LEDs by the model's alarm, output and
 * lamp flags, then PV and SV as right-aligned values. MoveToPos moves the rectangle and places
 * every LED again. All positions are offsets from Panel's top-left corner, so SetupPanel comes
 * before SetupLEDS.
 */
#include <winsock2.h>  // before windows.h
#include "fujipanel.h"

#include <cstdio>

#include "halvik_plugin.h"
#include "win/scoped.h"

namespace {

// One LED's colour kind, which indexes the brush table, and its offset from the panel's top-left
// corner.
struct LedDesc {
    int kind, x, y;
};
// Alarm 1, alarm 2, output 1, output 2, poll.
const LedDesc PanelLeds[FUJIPanel::LedCount] = {{0, 64, 32}, {0, 64, 40}, {1, 64, 16}, {1, 64, 24}, {2, 12, 52}};

// The brush slot used for any LED that is off.
enum { Grey = 3 };

}  // namespace

void LEDS::SetupLEDS(const RECT& r, int state, int kind, int dx, int dy, int size, int offset)
{
    State = state;
    Kind = kind;
    Size = size;
    // Position is the panel corner plus the table offset, with `offset` added to Y; e.g. a panel
    // at 100, 200 and the poll LED at 12, 52 give 112, 252.
    X = r.left + dx;
    Y = r.top + dy + offset;
}

FUJIPanel::FUJIPanel(HWND, int x, int y, const char*)
{
    Model = new gw::PYX4;
    Bitmap = hHalvikInst ? LoadBitmapA(hHalvikInst, "IDB_PYX4A") : nullptr;
    // COLORREF is 0x00BBGGRR, so these are red, green and blue, matching LED kinds 0, 1 and 2.
    brushes_[0] = CreateSolidBrush(0x0000FF);
    brushes_[1] = CreateSolidBrush(0x00FF00);
    brushes_[2] = CreateSolidBrush(0xFF0000);
    brushes_[Grey] = CreateSolidBrush(0x808080);
    RECT r = {x, y, x + PanelSize, y + PanelSize};
    SetupPanel(r);
    SetupLEDS(r, 0);
}

FUJIPanel::~FUJIPanel()
{
    // Each brush is deleted and its slot cleared; the bitmap and the model are released with the
    // panel.
    for (HBRUSH& b : brushes_) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    if (Bitmap) DeleteObject(Bitmap);
    delete Model;
}

void FUJIPanel::SetupPanel(const RECT& r)
{
    Panel = r;
    State = 0;
}

void FUJIPanel::SetupLEDS(const RECT& r, int dy)
{
    // Every LED takes the panel's current State and a size of 6.
    for (int i = 0; i < LedCount; ++i)
        Leds[i].SetupLEDS(r, State, PanelLeds[i].kind, PanelLeds[i].x, PanelLeds[i].y, 6, dy);
}

void FUJIPanel::SetupFonts(HFONT title, HFONT value)
{
    TitleFont = title;
    ValueFont = value;
}

void FUJIPanel::Draw(HWND window, int, int, int, int)
{
    if (!window) return;
    win::WindowDC dc(window);
    if (dc) Draw(dc);
}

void FUJIPanel::Draw(HDC dc)
{
    // The bitmap goes first so the LEDs and values are painted over it; no title is drawn here.
    Build(dc, 0);
    DisplayLEDS(dc, *Model, 0);
    DisplayText(dc, Model->PV, 1, 58, 13, *Model, 0);
    DisplayText(dc, Model->SV, 2, 58, 30, *Model, 0);
}

void FUJIPanel::Build(HDC dc, int dy)
{
    if (!Bitmap) return;
    win::MemoryDC memory(dc);
    win::Select picture(memory, Bitmap);
    BitBlt(dc, Panel.left, Panel.top + dy, PanelSize, PanelSize, memory, 0, 0, SRCCOPY);
}

void FUJIPanel::MoveToPos(HWND window, int x, int y, int, int)
{
    if (window) {
        win::WindowDC dc(window);
        // Focus rectangles mark the old and new squares, then the rectangle and LEDs are rebuilt
        // at the new corner.
        DrawFocusRect(dc, &Panel);
        RECT moved = {x, y, x + PanelSize, y + PanelSize};
        DrawFocusRect(dc, &moved);
    }
    RECT r = {x, y, x + PanelSize, y + PanelSize};
    SetupPanel(r);
    SetupLEDS(r, 0);
}

void FUJIPanel::DisplayLEDS(HDC dc, const gw::PYX4& model, int dy)
{
    // Output 2 shows LampFlag1 and the poll LED shows LampFlag2.
    ShowLEDStatus(dc, Leds[Alarm1Led], model.Alarm1, dy);
    ShowLEDStatus(dc, Leds[Alarm2Led], model.Alarm2, dy);
    ShowLEDStatus(dc, Leds[Output1Led], model.Output, dy);
    ShowLEDStatus(dc, Leds[Output2Led], model.LampFlag1, dy);
    DisplayPOLL(dc, model.LampFlag2, dy);
}

void FUJIPanel::ShowLEDStatus(HDC dc, const LEDS& led, int on, int dy)
{
    // Kinds outside 0 to 2 draw nothing; an LED that is off is grey whatever its kind.
    if (led.Kind < 0 || led.Kind > 2) return;
    win::Select brush(dc, brushes_[on ? led.Kind : Grey]);
    Ellipse(dc, led.X, led.Y + dy, led.X + led.Size, led.Y + dy + led.Size);
}

void FUJIPanel::DisplayPOLL(HDC dc, int on, int dy) { ShowLEDStatus(dc, Leds[PollLed], on, dy); }

void FUJIPanel::FormatValue(float value, const gw::PYX4& model, char* out, int size)
{
    // The checks do not exclude each other: each match overwrites the text, so a linear form with
    // 1 or 2 decimals wins over the scale, e.g. 1234 with Decimals 2 prints 12.34; with no match
    // nothing is written.
    int rounded = gw::RoundValue(value);
    if (model.Scale == 1.0f) std::snprintf(out, size_t(size), "%d", rounded);
    if (model.Scale == 10.0f) std::snprintf(out, size_t(size), "%.1f", value);
    if (model.Linear && model.Decimals == 1) std::snprintf(out, size_t(size), "%.1f", value / 10);
    if (model.Linear && model.Decimals == 2) std::snprintf(out, size_t(size), "%.2f", value / 100);
}

void FUJIPanel::DisplayText(HDC dc, float value, int colourKind, int x, int y, const gw::PYX4& model, int dy)
{
    // Eight bytes hold at most 7 characters; snprintf cuts anything longer.
    char text[8] = {};
    FormatValue(value, model, text, sizeof text);
    COLORREF background = SetBkColor(dc, RGB(0, 0, 0));
    // Only a black text colour is replaced, red for kind 1 and green otherwise; it is set back to
    // black at the end, so the next call picks its colour again.
    if (GetTextColor(dc) == RGB(0, 0, 0)) SetTextColor(dc, colourKind == 1 ? 0x0000FF : 0x00FF00);
    win::Select font(dc, ValueFont);
    // TA_RIGHT makes panel left + x the right edge of the number, so values line up on the right.
    UINT align = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOutA(dc, Panel.left + x, Panel.top + y + dy, text, lstrlenA(text));
    SetTextAlign(dc, align);
    SetBkColor(dc, background);
    SetTextColor(dc, RGB(0, 0, 0));
}

void FUJIPanel::DisplayInfo(HDC dc, float value, int x, int y, const gw::PYX4& model, int dy)
{
    char text[8] = {};
    FormatValue(value, model, text, sizeof text);
    DrawInfoBox(dc, text, x, y, dy);
}

void FUJIPanel::DisplayInfo(HDC dc, int value, int x, int y, const gw::PYX4&, int dy)
{
    char text[12] = {};
    std::snprintf(text, sizeof text, "%d", value);
    DrawInfoBox(dc, text, x, y, dy);
}

void FUJIPanel::DisplayInfo(HDC dc, const char* text, int x, int y, const gw::PYX4&, int dy)
{
    if (!text) return;
    UINT align = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOutA(dc, Panel.left + x, Panel.top + y + dy, text, lstrlenA(text));
    SetTextAlign(dc, align);
}

void FUJIPanel::DrawInfoBox(HDC dc, const char* text, int x, int y, int dy)
{
    int length = lstrlenA(text);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text, length, &extent);
    int right = Panel.left + x, top = Panel.top + y + dy;
    // The opaque box spans the measured text width left of the right edge plus 5 pixels past it;
    // e.g. 20-pixel text at right 150 fills 130 to 155.
    RECT box = {right - extent.cx, top, right + 5, top + extent.cy};
    UINT align = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    ExtTextOutA(dc, right, top, ETO_OPAQUE, &box, text, UINT(length), nullptr);
    SetTextAlign(dc, align);
}

void FUJIPanel::DisplayTitle(HDC dc, const gw::PYX4& model, int dy)
{
    win::Select font(dc, TitleFont);
    COLORREF background = GetBkColor(dc);
    // With State 0 the title is white on dark grey; otherwise it is black on the current
    // background. Only the background colour is restored.
    if (State == 0) {
        SetBkColor(dc, 0x353535);
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        SetTextColor(dc, RGB(0, 0, 0));
    }
    // The buffer is one byte larger than the model's field, so the copy ends with a zero even when
    // the field is full.
    char title[sizeof model.Title + 1] = {};
    lstrcpynA(title, model.Title, sizeof title);
    TextOutA(dc, Panel.left, Panel.top + dy + 2, title, lstrlenA(title));
    SetBkColor(dc, background);
}
