// FUJIPanel: the front of a remote unit's controller, an 80 x 80 picture with
// PV, SV and five indicator LEDs drawn over it from the register model PYX4,
// which the panel owns. Not a canvas object and never saved: the unit makes,
// draws, moves and deletes it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "halvik_api.h"
#include "pyx4.h"

struct LEDS {
    int32_t State = 0;
    int32_t Kind = 0;   // 0 red, 1 green, 2 blue
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Size = 6;

    void SetupLEDS(const RECT& r, int state, int kind, int dx, int dy, int size, int offset);
};

class HALVIK_API FUJIPanel {
public:
    enum { PanelSize = 80, LedCount = 5 };
    enum Led { Alarm1Led, Alarm2Led, Output1Led, Output2Led, PollLed };

    RECT Panel = {};
    HBITMAP Bitmap = nullptr;
    HFONT TitleFont = nullptr;
    HFONT ValueFont = nullptr;
    int32_t State = 0;
    LEDS Leds[LedCount];
    gw::PYX4* Model = nullptr;

    FUJIPanel(HWND window, int x, int y, const char* label);
    ~FUJIPanel();
    FUJIPanel(const FUJIPanel&) = delete;
    FUJIPanel& operator=(const FUJIPanel&) = delete;

    void SetupPanel(const RECT& r);
    void SetupLEDS(const RECT& r, int dy);
    void SetupFonts(HFONT title, HFONT value);
    void Draw(HWND window, int a = 0, int b = 0, int c = 0, int d = 0);
    void Draw(HDC dc);
    void MoveToPos(HWND window, int x, int y, int a = 0, int b = 0);
    void Build(HDC dc, int dy);
    void DisplayLEDS(HDC dc, const gw::PYX4& model, int dy);
    void ShowLEDStatus(HDC dc, const LEDS& led, int on, int dy);
    void DisplayPOLL(HDC dc, int on, int dy);
    void DisplayText(HDC dc, float value, int colourKind, int x, int y, const gw::PYX4& model, int dy);
    // Value lines for other callers: a value in the model's format (the
    // float form) or as a whole number (the integer form), right-aligned at
    // panel left + x over a box in the context's colours that runs from the
    // text's left edge to 5 pixels past x; a plain text right-aligned at x.
    void DisplayInfo(HDC dc, float value, int x, int y, const gw::PYX4& model, int dy);
    void DisplayInfo(HDC dc, int value, int x, int y, const gw::PYX4& model, int dy);
    void DisplayInfo(HDC dc, const char* text, int x, int y, const gw::PYX4& model, int dy);
    void DisplayTitle(HDC dc, const gw::PYX4& model, int dy);

    // The value line's text by the model's scale and linear form.
    static void FormatValue(float value, const gw::PYX4& model, char* out, int size);

private:
    void DrawInfoBox(HDC dc, const char* text, int x, int y, int dy);

    HBRUSH brushes_[4] = {};   // red, green, blue, grey
};
