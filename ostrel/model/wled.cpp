/*
 * Provides drawing and editing helpers shared by the display objects, plus the square LED WLED1
 * and the round LED WLED2. DrawSunkenBox and DrawLampBox draw framed boxes with pens, or with
 * solid fills that give the same pixels when the box size, colour and DC allow it. MoveBoxTo,
 * ResizeBoxTo and RefillBoxTo keep an object's rectangle, size and focus frame in step. Both LEDs
 * read their on/off state from one byte of their owner's data map and draw in that state's colour.
 * They share construction, saving, properties, colour and toggle code through the LedParts
 * templates, matched by field name.
 */
#include "wled.h"

#include <algorithm>

#include "appref.h"
#include "cdvdevice.h"
#include "cdvdmap.h"
#include "globals.h"
#include "mimic.h"
#include "pens.h"
#include "win/scoped.h"
#include "wprop.h"

uint8_t* DataMapByte(const CDvIODevice* point)
{
    // Gives null when the point, its owner or the owner's data map is missing; otherwise the byte
    // at the point's map position.
    if (!point || !point->CDvTOwner || !point->CDvTOwner->DataMap) return nullptr;
    return point->CDvTOwner->DataMap->At(point->CDvDMapPos, 1);
}

void FocusOver(HWND window, const RECT& rect)
{
    win::WindowDC dc(window);
    // DrawFocusRect inverts pixels, so drawing twice over the same rectangle removes the frame;
    // MoveBoxTo and ResizeBoxTo rely on this pairing.
    if (!dc.get()) return;
    RECT r = rect;
    DrawFocusRect(dc, &r);
}

namespace {

const COLORREF Grey = RGB(0x80, 0x80, 0x80), Silver = RGB(0xC0, 0xC0, 0xC0);
const COLORREF White = RGB(255, 255, 255), Black = RGB(0, 0, 0);

// The boxes drawn with pens: a rectangle in the brush, then the shading
// lines. The fills below lay down the same pixels for every box they take.
void StrokeSunkenBox(HDC dc, int l, int t, int r, int b, COLORREF fill)
{
    // The fill brush is set for the grey-pen rectangle. The silver pen then draws the right and
    // bottom shading lines.
    win::Brush brush(CreateSolidBrush(fill));
    win::Select useBrush(dc, brush);
    PenFor grey(PS_SOLID, 2, Grey), silver(PS_SOLID, 2, Silver);
    {
        win::Select usePen(dc, grey);
        Rectangle(dc, l, t, r, b);
    }
    win::Select usePen(dc, silver);
    POINT at;
    MoveToEx(dc, r - 1, t, &at);
    LineTo(dc, r - 1, b - 1);
    LineTo(dc, l + 1, b - 1);
    // Puts the pen back at the position saved before the lines.
    MoveToEx(dc, at.x, at.y, nullptr);
}

void StrokeLampBox(HDC dc, int l, int t, int r, int b, COLORREF fill)
{
    // The rectangle uses whatever pen the DC holds. A 1-pixel white line then runs along the top
    // (one row down) and the left edge.
    win::Brush brush(CreateSolidBrush(fill));
    win::Select useBrush(dc, brush);
    Rectangle(dc, l, t, r, b);
    PenFor white(PS_SOLID, 1, White);
    win::Select usePen(dc, white);
    POINT at;
    MoveToEx(dc, r - 1, t + 1, &at);
    LineTo(dc, l, t + 1);
    LineTo(dc, l, b - 1);
    MoveToEx(dc, at.x, at.y, nullptr);
}

}  // namespace

void DrawSunkenBox(HDC dc, const RECT& box, int dx, int dy, COLORREF fill)
{
    // Example: box {10,10,50,30} at offset 0 gives a grey fill over (9,9)-(50,30), silver strips x
    // 48-50 and y 28-30, and the interior (11,11)-(48,28). Each later fill overwrites part of the
    // earlier ones.
    int l = box.left + dx, t = box.top + dy, r = box.right + dx, b = box.bottom + dy;
    // The 2-pixel pens reach one pixel above and left of the box and end on
    // its right and bottom edges. Boxes under 3 x 3 (or upside down), other
    // mix modes and palette colours keep the pens.
    if (r - l < 3 || b - t < 3 || !PlainColor(fill) || !CopiesPlainly(dc)) {
        StrokeSunkenBox(dc, l, t, r, b, fill);
        return;
    }
    SolidFills fills(dc);
    fills.Fill(l - 1, t - 1, r, b, Grey);
    fills.Fill(r - 2, t - 1, r, b, Silver);
    fills.Fill(l, b - 2, r - 2, b, Silver);
    fills.Fill(l + 1, t + 1, r - 2, b - 2, fill);
}

void DrawLampBox(HDC dc, const RECT& box, int dx, int dy, COLORREF fill)
{
    // Example: box {0,0,10,10} gives a black fill over the whole box, a white row y 1-2, a white
    // column x 0-1 from y 2 to 9, and the interior (1,2)-(9,9).
    int l = box.left + dx, t = box.top + dy, r = box.right + dx, b = box.bottom + dy;
    // The frame is the DC's pen: fills stand in for the stock black pen only.
    if (r - l < 2 || b - t < 3 || !PlainColor(fill) || !CopiesPlainly(dc) ||
        GetCurrentObject(dc, OBJ_PEN) != GetStockObject(BLACK_PEN)) {
        StrokeLampBox(dc, l, t, r, b, fill);
        return;
    }
    SolidFills fills(dc);
    fills.Fill(l, t, r, b, Black);
    fills.Fill(l, t + 1, r, t + 2, White);
    fills.Fill(l, t + 2, l + 1, b - 1, White);
    fills.Fill(l + 1, t + 2, r - 1, b - 1, fill);
}

namespace {
void GrowBoxTo(APPBase& object, RECT& box, int x, int y)
{
    // The new bottom-right corner sets the size; for example, left 20 and x 60 give width 40.
    object.Width = x - box.left;
    object.Height = y - box.top;
    box.right = x;
    box.bottom = y;
}
}  // namespace

void MoveBoxTo(APPBase& object, RECT& box, HWND window, int x, int y, int layerA, int layerB)
{
    // The frame is removed at the old HitRect, the base move runs, and the frame is drawn at
    // HitRect again. The box keeps its size at the new corner.
    FocusOver(window, object.HitRect);
    object.APPBase::MoveToPos(window, x, y, layerA, layerB, 0, 0);
    FocusOver(window, object.HitRect);
    box = {x, y, x + object.Width, y + object.Height};
    object.X = x;
    object.Y = y;
}

void ResizeBoxTo(APPBase& object, RECT& box, HWND window, int x, int y, int layerA, int layerB)
{
    // The same frame pairing as MoveBoxTo, followed by growing the box to the new corner.
    FocusOver(window, object.HitRect);
    object.APPBase::ResizeTo(window, x, y, layerA, layerB);
    FocusOver(window, object.HitRect);
    GrowBoxTo(object, box, x, y);
}

void RefillBoxTo(APPBase& object, RECT& box, COLORREF fill, HWND window, int x, int y)
{
    {
        // The old box is painted out with both pen and brush in the window colour. The new box,
        // from X, Y to x, y, is then filled with the DC's pen. The first pen and brush are
        // released before the fill brush is selected, and the DC is released before the box fields
        // change.
        win::WindowDC dc(window);
        if (dc.get()) {
            int dx = object.DrawX, dy = object.DrawY;
            COLORREF back = GetSysColor(COLOR_WINDOW);
            {
                win::Pen pen(CreatePen(PS_SOLID, 1, back));
                win::Brush brush(CreateSolidBrush(back));
                win::Select usePen(dc, pen);
                win::Select useBrush(dc, brush);
                Rectangle(dc, box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
            }
            win::Brush filled(CreateSolidBrush(fill));
            win::Select useFill(dc, filled);
            Rectangle(dc, object.X + dx, object.Y + dy, x + dx, y + dy);
        }
    }
    GrowBoxTo(object, box, x, y);
}

void InvalidateGrown(HWND window, const RECT& rect)
{
    if (!window) return;
    RECT r = rect;
    // Grows the rectangle by 5 pixels on each side, so {10,10,50,30} becomes {5,5,55,35}, so marks
    // drawn just outside it are repainted with the background erased.
    InflateRect(&r, 5, 5);
    InvalidateRect(window, &r, TRUE);
}

void AppendItems(HMENU menu, const std::initializer_list<std::pair<UINT, const char*>>& items)
{
    // Appends each item as a string entry in the order given.
    for (const auto& item : items) AppendMenuA(menu, MF_STRING, item.first, item.second);
}

// What the square and the round LED share. The two keep their colours and
// rectangle in different record orders, so the code is shared by field name
// here rather than through a common base holding the fields.
struct LedParts {
    template <class Led>
    static void Place(Led& led, int type)
    {
        // Both colours start silver-grey, and the LED rectangle starts as the placed rectangle.
        led.OffColor = led.OnColor = 0xC0C0C0;
        led.DrawX = led.DrawY = 0;
        led.MC = new MimicIOConn(0, 0, hLibMain, &led);
        led.LEDRect = {led.X, led.Y, led.X + led.Width, led.Y + led.Height};
        led.SetType(type);
        led.SetSize(Led::RecordSize);
    }

    template <class Led>
    static void Load(Led& led, void* file, HWND window, const char* name)
    {
        // After the record is read the window is set and a new mimic connector is made.
        led.NReLoad(static_cast<HANDLE>(file), Led::RecordSize, Led::Type, name);
        led.TidyLoaded();
        led.HWnd = window;
        led.MC = new MimicIOConn(0, 0, hLibMain, &led);
    }

    template <class Led>
    static void CopyFrom(Led& led, const Led* other)
    {
        // A mimic connector is made even when there is no source LED.
        if (other) {
            led.DrawX = other->DrawX;
            led.DrawY = other->DrawY;
            led.Width = other->Width;
            led.Height = other->Height;
            led.OffColor = other->OffColor;
            led.OnColor = other->OnColor;
            led.LEDRect = other->LEDRect;
            led.Layer = other->Layer;
        }
        led.MC = new MimicIOConn(0, 0, hLibMain, &led);
    }

    template <class Led>
    static void ReadStatus(Led& led)
    {
        // Any nonzero map byte means on. Without a map byte, Status stays as it was.
        if (uint8_t* state = led.StateByte()) led.Status = *state ? 1 : 0;
    }

    template <class Led>
    static void SetColor(Led& led, HWND window, unsigned long color, int layerA, int layerB)
    {
        // Only the colour of the current state changes; the other state keeps its colour.
        if (led.Status == 1) led.OnColor = color;
        else led.OffColor = color;
        led.Draw(window, led.DrawX, led.DrawY, layerA, layerB);
    }

    template <class Led>
    static void Toggle(Led& led, HWND window, int layerA, int layerB)
    {
        // Toggle writes the map byte, not Status: 1 becomes 0 and any other value becomes 1. Draw
        // then reads the byte back. Without a map byte the LED is neither changed nor redrawn.
        uint8_t* state = led.StateByte();
        if (!state) return;
        *state = *state == 1 ? 0 : 1;
        led.Draw(window, led.DrawX, led.DrawY, layerA, layerB);
    }

    template <class Led>
    static void MoveToPos(Led& led, HWND window, int x, int y, int layerA, int layerB)
    {
        MoveBoxTo(led, led.LEDRect, window, x, y, layerA, layerB);
    }

    template <class Led>
    static void GrowTo(Led& led, int x, int y)
    {
        // The same sizing rule as GrowBoxTo, applied to LEDRect.
        led.Width = x - led.LEDRect.left;
        led.Height = y - led.LEDRect.top;
        led.LEDRect.right = x;
        led.LEDRect.bottom = y;
    }

    template <class Led>
    static void GetProperties(Led& led, bool show, unsigned char mask, HWND window)
    {
        // The base is called with show false so its dialog waits until Loc and Status are added.
        led.CDvIODevice::GetProperties(false, mask, window);
        WPL.AddPropertyLocal(char(128), "Loc:", static_cast<void*>(&led));
        WPL.AddPropertyLocal(1, "Status:", int(led.Status));
        if (show) ShowPropertyDialog(mask, window);
    }

    template <class Led>
    static void GetMember(Led& led)
    {
        led.CDvIODevice::GetMember();
        led.ClaimTexts();
    }

    template <class Led>
    static void Save(Led& led, HANDLE file, int mode)
    {
        led.CDvIODevice::NSaveToFile(file, mode);
        led.WriteImage(file);
    }

    template <class Led>
    static void ExportFields(const Led& led)
    {
        // Status is cast to unsigned so it prints as a number rather than a character.
        ExpFile << std::hex << "OffColor:" << led.OffColor << "\n"
                << "OnColor:" << led.OnColor << "\n"
                << "LEDRect.top:" << led.LEDRect.top << "\n"
                << "LEDRect.left:" << led.LEDRect.left << "\n"
                << "LEDRect.bottom:" << led.LEDRect.bottom << "\n"
                << "LEDRect.right:" << led.LEDRect.right << "\n"
                << "Status:" << unsigned(led.Status) << "\n"
                << std::dec;
    }
};

// ---- WLED1 --------------------------------------------------------------------------

WLED1::WLED1() = default;

WLED1::WLED1(HWND window, int x, int y, int width, int height, const char* name)
    : CDvIODevice(window, x, y, width, height, name)
{
    InitNew(Type);
}

void WLED1::InitNew(int type) { LedParts::Place(*this, type); }

WLED1::WLED1(void* file, HWND window) { LedParts::Load(*this, file, window, "WLED1"); }

WLED1::WLED1(WLED1*& other)
{
    LedParts::CopyFrom(*this, other);
    // The pointer-copy form is the only WLED1 constructor shown that sets this description.
    CopyText(ObDesc, "SQUARE LED");
    SetType(Type);
    SetSize(RecordSize);
}

void WLED1::TidyLoaded() { CDvIODevice::TidyLoaded(); }

WLED1::~WLED1() { FreeTexts(); }

uint8_t* WLED1::StateByte() const { return DataMapByte(this); }

void WLED1::ReadStatus() { LedParts::ReadStatus(*this); }

void WLED1::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    trap(TrhWnd, "wled1::draw");
    // The state byte is read before drawing so the colour matches the map. The offsets are stored
    // only when the LED was drawn.
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    ReadStatus();
    {
        win::DrawDC dc(window);
        if (dc.get()) DrawLampBox(dc, LEDRect, dx, dy, Status == 1 ? OnColor : OffColor);
    }
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WLED1::ReDraw(HWND window, int, int, int layerA, int layerB, bool clearFrame)
{
    trap(TrhWnd, "wled1::redraw");
    if (clearFrame) IsHighlighted = 0;
    // Redrawn at the stored offsets; the offsets passed in are ignored.
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WLED1::SetColor(HWND window, unsigned long color, int layerA, int layerB)
{
    LedParts::SetColor(*this, window, color, layerA, layerB);
}

void WLED1::Toggle(HWND window, int layerA, int layerB) { LedParts::Toggle(*this, window, layerA, layerB); }

void WLED1::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    trap(TrhWnd, "wled1::movetopos");
    LedParts::MoveToPos(*this, window, x, y, layerA, layerB);
}

void WLED1::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    trap(TrhWnd, "wled1::resizeto");
    ResizeBoxTo(*this, LEDRect, window, x, y, layerA, layerB);
}

void WLED1::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    // Hands the highlight to the base class unchanged.
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

void WLED1::UnHighLite(HWND window, int, int)
{
    trap(TrhWnd, "wled1::unhighlite");
    // Removes the highlight by invalidating the LED rectangle grown by 5 pixels, so the next paint
    // clears it.
    InvalidateGrown(window, LEDRect);
}

void WLED1::DoMenu(HMENU menu)
{
    trap(TrhWnd, "wled1::domenu");
    APPBase::DoMenu(menu);
    AppendItems(menu, {{CmdToggle, "Toggle"}, {CmdColor, "Color"}, {CmdAddText, "Add Text"},
                       {CmdUpdateText, "Update Text"}, {CmdConfigure, "Configure"}});
}

void WLED1::GetProperties(bool show, unsigned char mask, HWND window)
{
    LedParts::GetProperties(*this, show, mask, window);
}

void WLED1::GetMember()
{
    trap(TrhWnd, "wled1::getmember");
    LedParts::GetMember(*this);
}

// Configure does nothing for the square LED.
void WLED1::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND) {}

void WLED1::NSaveToFile(HANDLE file, int mode) { LedParts::Save(*this, file, mode); }

void WLED1::Export()
{
    // The base export header comes first, under the name "Square LED".
    Persist::Export("Square LED");
    LedParts::ExportFields(*this);
}

// ---- WLED2 --------------------------------------------------------------------------

WLED2::WLED2() = default;

WLED2::WLED2(HWND window, int x, int y, int width, int height, const char*)
    : CDvIODevice(window, x, y, width, height, "ROUND LED")
{
    LedParts::Place(*this, Type);
}

WLED2::WLED2(void* file, HWND window) { LedParts::Load(*this, file, window, "WLED2"); }

WLED2::WLED2(WLED2*& other)
{
    LedParts::CopyFrom(*this, other);
    SetType(Type);
    SetSize(RecordSize);
}

void WLED2::TidyLoaded() { CDvIODevice::TidyLoaded(); }

WLED2::~WLED2() { FreeTexts(); }

uint8_t* WLED2::StateByte() const { return DataMapByte(this); }

void WLED2::ReadStatus() { LedParts::ReadStatus(*this); }

void WLED2::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    trap(TrhWnd, "wled1::draw");
    // Layer check and base draw stand in here for the DrawPlaced call used by WLED1.
    if (!CheckLayer(Layer, layerA)) return;
    APPBase::Draw(window, dx, dy, layerA, layerB);
    ReadStatus();
    {
        win::DrawDC dc(window);
        if (dc.get()) DrawRoundLamp(dc, dx, dy);
    }
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

// The selection ring (inverted, at the last draw offsets), then the lamp: a
// disc in the state's colour in the DC's pen with a second disc inside it.
void WLED2::DrawRoundLamp(HDC dc, int dx, int dy) const
{
    // The selection ring is drawn inverted with R2_NOTCOPYPEN at the stored DrawX, DrawY rather
    // than the offsets passed in. The previous mix mode is restored.
    if (IsSelected == 1) {
        PenFor ring(PS_SOLID, 5, Black);
        win::Select usePen(dc, ring);
        win::Select noFill(dc, GetStockObject(NULL_BRUSH));
        int mix = SetROP2(dc, R2_NOTCOPYPEN);
        Ellipse(dc, X + DrawX, Y + DrawY, X + Width + DrawX, Y + Height + DrawY);
        SetROP2(dc, mix);
    }
    // The lamp uses the offsets passed in. The inner disc is inset 3 pixels on each side, so
    // {0,0,20,20} gives {3,3,17,17}.
    RECT r = LEDRect;
    OffsetRect(&r, dx, dy);
    DrawDiscs(dc, Status == 1 ? OnColor : OffColor,
              {r, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}});
}

// The clearFrame flag is ignored, and the LED is redrawn at the stored offsets.
void WLED2::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WLED2::SetColor(HWND window, unsigned long color, int layerA, int layerB)
{
    LedParts::SetColor(*this, window, color, layerA, layerB);
}

void WLED2::Toggle(HWND window, int layerA, int layerB) { LedParts::Toggle(*this, window, layerA, layerB); }

void WLED2::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    LedParts::MoveToPos(*this, window, x, y, layerA, layerB);
}

void WLED2::ResizeTo(HWND window, int x, int y, int, int)
{
    {
        win::WindowDC dc(window);
        if (dc.get()) {
            COLORREF back = GetSysColor(COLOR_WINDOW);
            win::Pen pen(CreatePen(PS_SOLID, 1, back));
            win::Brush brush(CreateSolidBrush(back));
            win::Select usePen(dc, pen);
            {
                win::Select useBrush(dc, brush);
                Ellipse(dc, LEDRect.left + DrawX, LEDRect.top + DrawY, LEDRect.right + DrawX,
                        LEDRect.bottom + DrawY);
            }
            win::Brush off(CreateSolidBrush(OffColor));
            win::Select useOff(dc, off);
            Ellipse(dc, X + DrawX, Y + DrawY, x + DrawX, y + DrawY);
        }
    }
    LedParts::GrowTo(*this, x, y);
}

void WLED2::HighLite(HWND window, int, int, int dx, int dy)
{
    // The focus frame is drawn over HitRect relative to the offsets passed in.
    win::WindowDC dc(window);
    if (!dc.get()) return;
    RECT r = HitRect;
    DrawRelFocusRect(dc, &r, dx, dy);
}

void WLED2::UnHighLite(HWND window, int layerA, int layerB)
{
    // The base class goes first, then the grown LED rectangle is invalidated for repaint.
    APPBase::UnHighLite(window, layerA, layerB);
    InvalidateGrown(window, LEDRect);
}

void WLED2::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    // Uses WLED1's command ids, but lists Color before Toggle.
    AppendItems(menu, {{WLED1::CmdColor, "Color"}, {WLED1::CmdToggle, "Toggle"}, {WLED1::CmdAddText, "Add Text"},
                       {WLED1::CmdUpdateText, "Update Text"}, {WLED1::CmdConfigure, "Configure"}});
}

void WLED2::GetProperties(bool show, unsigned char mask, HWND window)
{
    LedParts::GetProperties(*this, show, mask, window);
}

void WLED2::GetMember() { LedParts::GetMember(*this); }

void WLED2::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND) {}

void WLED2::NSaveToFile(HANDLE file, int mode) { LedParts::Save(*this, file, mode); }

void WLED2::Export()
{
    // Writes only the LED fields, with no base export header.
    LedParts::ExportFields(*this);
}
