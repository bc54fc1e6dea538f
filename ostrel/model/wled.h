// The LED objects: WLED1 the square LED, WLED2 the round LED. Each shows one
// binary value of a field device: the byte of its device's data map at its
// data-map place (0 off, anything else on), filled in its on or off colour.
// Toggle flips that byte, Color recolours the current state. The event LEDs
// (wledev.h) and the push button (wbtn.h) derive from these.
#pragma once

#include <initializer_list>
#include <utility>

#include "cdviodevice.h"

struct LedParts;

class OSTREL_API WLED1 : public CDvIODevice {
public:
    uint32_t OffColor = 0xC0C0C0;
    uint32_t OnColor = 0xC0C0C0;
    RECT LEDRect = {};
    uint8_t Status = 0;             // 1 on, 0 off, as last read
    RecordPad<3> pad293;
    uint32_t Reserved296 = 0;

    enum { RecordSize = 300, Type = TypeId::WLED1 };
    enum Command { CmdColor = 40005, CmdToggle = 40006, CmdAddText = 40009, CmdUpdateText = 32817,
                   CmdConfigure = 40015 };

    WLED1(HWND window, int x, int y, int width, int height, const char* name);
    WLED1(void* file, HWND window);
    explicit WLED1(WLED1*& other);
    WLED1();
    WLED1(const WLED1&) = default;
    WLED1& operator=(const WLED1&) = default;

    using CDvIODevice::BuildId;
    using CDvIODevice::BuildLink;
    using CDvIODevice::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void Export() override;

    ~WLED1() override;
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void Toggle(HWND window, int layerA, int layerB) override;

    // The state byte in the device's data map; null when the LED is not bound
    // or its place does not lie inside the map.
    uint8_t* StateByte() const;
    // Status from the state byte when bound; unchanged otherwise.
    void ReadStatus();

protected:
    friend struct LedParts;
    void TidyLoaded();
    void InitNew(int type);
};

RECORD_SIZE(WLED1, 300);
RECORD_FIELD(WLED1, OffColor, 268);
RECORD_FIELD(WLED1, OnColor, 272);
RECORD_FIELD(WLED1, LEDRect, 276);
RECORD_FIELD(WLED1, Status, 292);
RECORD_FIELD(WLED1, pad293, 293);
RECORD_FIELD(WLED1, Reserved296, 296);

class OSTREL_API WLED2 : public CDvIODevice {
public:
    RECT LEDRect = {};
    uint32_t OffColor = 0xC0C0C0;
    uint32_t OnColor = 0xC0C0C0;
    uint8_t Status = 0;
    RecordPad<3> pad293;
    uint32_t Reserved296 = 0;

    enum { RecordSize = 300, Type = TypeId::WLED2 };

    WLED2(HWND window, int x, int y, int width, int height, const char* name);
    WLED2(void* file, HWND window);
    explicit WLED2(WLED2*& other);
    WLED2();
    WLED2(const WLED2&) = default;
    WLED2& operator=(const WLED2&) = default;

    using CDvIODevice::BuildId;
    using CDvIODevice::BuildLink;
    using CDvIODevice::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void Export() override;

    ~WLED2() override;
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void Toggle(HWND window, int layerA, int layerB) override;

    uint8_t* StateByte() const;
    void ReadStatus();

protected:
    friend struct LedParts;
    void TidyLoaded();
    void DrawRoundLamp(HDC dc, int dx, int dy) const;
};

RECORD_SIZE(WLED2, 300);
RECORD_FIELD(WLED2, LEDRect, 268);
RECORD_FIELD(WLED2, OffColor, 284);
RECORD_FIELD(WLED2, OnColor, 288);
RECORD_FIELD(WLED2, Status, 292);
RECORD_FIELD(WLED2, pad293, 293);
RECORD_FIELD(WLED2, Reserved296, 296);

// The byte of an I/O point's device data map at its place; null when the
// point is not bound to a device with a data map or the place lies outside it.
OSTREL_API uint8_t* DataMapByte(const CDvIODevice* point);
// A focus rectangle over `rect` on the window (drawn twice, it is gone).
void FocusOver(HWND window, const RECT& rect);
// A sunken box: `box` moved by dx, dy, filled in `fill` inside a grey frame,
// with a silver shade along its right and bottom edges.
OSTREL_API void DrawSunkenBox(HDC dc, const RECT& box, int dx, int dy, COLORREF fill);
// A lamp box: `box` moved by dx, dy, filled in `fill` inside a black frame
// (the DC's pen), with a white bevel along its top and left edges.
// Both boxes put back what they change in the DC, but for the DC brush that
// solid fills leave in a lent DC (see SolidFills).
OSTREL_API void DrawLampBox(HDC dc, const RECT& box, int dx, int dy, COLORREF fill);

// Objects that keep a drawing rectangle equal to their box (`box`):
// moved with the focus rectangle shown and removed round the base move,
// and sized likewise, the rectangle following the box.
void MoveBoxTo(APPBase& object, RECT& box, HWND window, int x, int y, int layerA, int layerB);
void ResizeBoxTo(APPBase& object, RECT& box, HWND window, int x, int y, int layerA, int layerB);
// Sized without a focus rectangle: the old rectangle (at the last draw
// offsets) erased in the window colour, the new one filled in `fill`.
void RefillBoxTo(APPBase& object, RECT& box, COLORREF fill, HWND window, int x, int y);
// Invalidates `rect` grown by 5 pixels on every side (with erasing).
void InvalidateGrown(HWND window, const RECT& rect);
// Menu entries (command, caption) appended in order.
void AppendItems(HMENU menu, const std::initializer_list<std::pair<UINT, const char*>>& items);
