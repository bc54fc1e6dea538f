// The controller's front panel as drawing on a device context: the five
// round lamps (two alarms, two outputs, communication) and the PV and SV
// texts. The device calls these with its window's context; they keep no
// state of their own.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "zenmar_regs.h"

// One lamp as the device record holds it (20 bytes).
struct LampRecord {
    int32_t HitFlag;      // copied from the panel, always 0
    int32_t ColourKind;   // when on: 0 red, 1 green, 2 blue
    int32_t X, Y;         // canvas coordinates
    int32_t Diameter;
};
static_assert(sizeof(LampRecord) == 20, "LampRecord size");

enum { LampAlarm1, LampAlarm2, LampOutput1, LampOutput2, LampComm, LampCount };

// The panel rectangle as the device record holds it.
struct PanelRect {
    int32_t Left, Top, Right, Bottom;
    int32_t HitFlag;      // always 0
};
static_assert(sizeof(PanelRect) == 20, "PanelRect size");

// What differs between the two controller models' front panels.
struct PanelModel {
    int Width, Height;
    const char* Bitmap;          // of the plug-in
    struct Place {
        int Kind, X, Y, Diameter;
    } Lamps[LampCount];          // from the panel's top-left corner
    bool ShowsSv;                // Zenmar3 shows the PV alone
    int PvX, PvY;                // where the PV text ends and its top lies
    int FontHeight, FontWidth, FontWeight;
    bool FontItalic;
    const char* FontFace;
};
extern const PanelModel Zenmar4Panel;   // 200 by 200
extern const PanelModel Zenmar3Panel;   // 80 by 39

// The lamps' places on the panel of the model, from the panel's top-left
// corner; `offset` moves them down.
void LayoutLamps(LampRecord (&lamps)[LampCount], const PanelRect& panel, int offset,
                 const PanelModel& model = Zenmar4Panel);

// Grey when off, else red, green or blue by colour kind.
COLORREF LampColour(int colourKind, bool on);

void DrawLamp(HDC dc, const LampRecord& lamp, bool on, int offset);
// Alarm 1, alarm 2, output 1, output 2, communication, lit by the live flags.
void DrawLamps(HDC dc, const LampRecord (&lamps)[LampCount], const ZenmarLive& values, int offset);

// The value text: a blank, then the value with `places` decimals ("%d" of
// RoundValue for 0 places); "UUUU" above 1.04 times the range high, "LLLL"
// below 0.96 times the range low (the second wins). No text (false) for more
// than 2 places.
bool PanelValueText(float value, int places, float rangeLow, float rangeHigh, char* text, size_t size);

// Offsets of the value texts on the panel; each text ends at panel left + x.
enum { PvTextX = 160, PvTextY = 40, SvTextX = 160, SvTextY = 90 };

// Draws the value text in `font` on a black background, ending at
// panel.Left + dx with its top at panel.Top + dy; red for colour kind 1 and
// green for 2 when the context's text colour is black. The context's font and
// background colour are restored and its text colour is left black.
// With `background` (the panel bitmap, drawn at the panel's left and top) the
// band the widest value of the range can cover is first copied back from the
// bitmap, so a shorter text drawn over a longer one leaves no digit behind.
void DrawValue(HDC dc, HFONT font, const PanelRect& panel, float value, int colourKind, int dx, int dy,
               int places, float rangeLow, float rangeHigh, HBITMAP background = nullptr);

// The PV (colour kind 1) and SV (colour kind 2) texts at their places, with
// the live decimal places and range.
void DrawPvSv(HDC dc, HFONT font, const PanelRect& panel, const ZenmarLive& values, HBITMAP background = nullptr);

// The model's value texts: the PV, and the SV where the model shows it.
void DrawPanelValues(HDC dc, HFONT font, const PanelRect& panel, const ZenmarLive& values, const PanelModel& model,
                     HBITMAP background = nullptr);
// Whether the value texts of `a` and `b` are drawn alike (the values, the
// decimal places and the range).
bool SamePanelValues(const ZenmarLive& a, const ZenmarLive& b);

// Zenmar4: "Arial", height -40, width 15, normal weight, italic, ANSI;
// Zenmar3: "Small", height -11, bold.
HFONT CreateValueFont(const PanelModel& model = Zenmar4Panel);
