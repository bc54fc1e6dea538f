// The gateway device on the canvas: body, counters, lamps, menu, export.
#include <winsock2.h>  // before windows.h
#include <cstdio>
#include <ostream>

#include "cdvtact.h"
#include "gateway_link.h"
#include "globals.h"
#include "minibrite.h"
#include "wctcp000dv.h"
#include "win/scoped.h"

namespace {

// Returns a new font that the caller owns; Draw wraps it in win::Font. The negative lfHeight asks
// GDI for a 12-unit character height rather than a 12-unit cell height.
HFONT MakeArial12()
{
    LOGFONTA font = {};
    font.lfHeight = -12;
    lstrcpyA(font.lfFaceName, "Arial");
    return CreateFontIndirectA(&font);
}

}  // namespace

// Does nothing without a window or when DrawPlaced refuses. Otherwise it draws the body at LEDRect
// shifted by (dx, dy), writes the frame counters on it and draws the lamps over it. It then saves
// the offset in DrawX/DrawY, which ReDraw and ResizeTo reuse.
void WCTCP000Dv::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!window || !DrawPlaced(window, dx, dy, layerA, layerB)) return;
    win::WindowDC dc(window);
    if (!dc) return;
    win::Brush body(CreateSolidBrush(OnColor));
    win::Font font(MakeArial12());
    {
        win::Select brush(dc, body);
        win::Select selectedFont(dc, font);
        RECT r = {LEDRect.left + dx, LEDRect.top + dy, LEDRect.right + dx, LEDRect.bottom + dy};
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // The inner rectangle, inset 3 pixels on every side, gives the body its double frame.
        Rectangle(dc, r.left + 3, r.top + 3, r.right - 3, r.bottom - 3);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        char counters[64];
        std::snprintf(counters, sizeof counters, "S:%d  R:%d RTO:%d", int(SentCount), int(ReplyCount),
                      int(RtoCount));
        // Standing on the body's left-bottom corner, inside the body, whose
        // fill wipes the last counters at every redraw.
        UINT align = SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
        TextOutA(dc, r.left, r.bottom, counters, lstrlenA(counters));
        SetTextAlign(dc, align);
    }
    // Lamp i shows bit i of the status. Only bits 0 to 8 are read by the nine lamps, so
    // GatewayStatus 0x105 lights lamps 0, 2 and 8.
    uint32_t status = GatewayStatus & 0x3FF;
    for (int i = 0; i < LampCount; ++i)
        if (Lamps[i]) Lamps[i]->Draw(window, X + dx, Y + dy, short((status >> i) & 1));
    // Every draw resets the hit rectangle to the body plus 10 pixels above it for the label. This
    // replaces the wider rectangle that MoveToPos sets.
    DRect = LEDRect;
    DRect.top -= 10;
    DrawX = dx;
    DrawY = dy;
}

// The given offsets and the clear flag are ignored: the gateway is redrawn at the offset of its
// last Draw, and the text chain is redrawn only when one exists.
void WCTCP000Dv::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    Draw(window, DrawX, DrawY, layerA, layerB);
    if (TextChain) DoLink(this, window);
}

// With a window, it erases the old body with the window colour and fills the band from the device
// origin to the new corner in black. The new size is measured from the body's left-top corner. For
// example, LEDRect.left 100 and x 520 give Width 420.
void WCTCP000Dv::ResizeTo(HWND window, int x, int y, int, int)
{
    if (window) {
        win::WindowDC dc(window);
        RECT old = {LEDRect.left + DrawX, LEDRect.top + DrawY, LEDRect.right + DrawX, LEDRect.bottom + DrawY};
        FillRect(dc, &old, GetSysColorBrush(COLOR_WINDOW));
        RECT band = {X + DrawX, Y + DrawY, x + DrawX, y + DrawY};
        FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    Width = x - LEDRect.left;
    Height = y - LEDRect.top;
    LEDRect.right = x;
    LEDRect.bottom = y;
}

// A focus rectangle is drawn around Outline before and after the base class moves the device. The
// body is then rebuilt at (x, y) with its old Width and Height.
void WCTCP000Dv::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy)
{
    if (window) {
        win::WindowDC dc(window);
        RECT outline = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
        DrawRelFocusRect(dc, &outline, dx, dy);
    }
    APPBase::MoveToPos(window, x, y, layerA, layerB, dx, dy);
    if (window) {
        win::WindowDC dc(window);
        RECT outline = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
        DrawRelFocusRect(dc, &outline, dx, dy);
    }
    LEDRect = {x, y, x + Width, y + Height};
    // The hit rectangle gets a 2-pixel margin and 20 pixels above for the label, until the next
    // Draw narrows it.
    DRect = {LEDRect.left - 2, LEDRect.top - 20, LEDRect.right + 2, LEDRect.bottom + 2};
    X = LEDRect.left;
    Y = LEDRect.top;
}

void WCTCP000Dv::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

// Only stores the body colour; it shows at the next Draw.
void WCTCP000Dv::SetColor(HWND, unsigned long color, int, int) { OnColor = uint32_t(color); }

void WCTCP000Dv::DoMenu(HMENU menu)
{
    CDvDevice::DoMenu(menu);
    // Define comes after the base items and carries CmdDefine (40015).
    AppendMenuA(menu, MF_STRING, CmdDefine, "Define");
}

// Writes the gateway's own fields, then the device base's fields, to the shared export stream.
// TAct entries are written as pointer values, not as their actions.
void WCTCP000Dv::Export()
{
    std::ostream& out = ExpFile;
    out << "***WCTCP000Dv***\n"
        << "DRect.top:" << DRect.top << "\nDRect.left:" << DRect.left << "\nDRect.right:" << DRect.right
        << "\nDRect.bottom:" << DRect.bottom << "\n"
        << std::hex << "OffColor:" << OffColor << "\nOnColor:" << OnColor << "\n"
        << "LEDRect.top:" << LEDRect.top << "\nLEDRect.left:" << LEDRect.left
        << "\nLEDRect.right:" << LEDRect.right << "\nLEDRect.bottom:" << LEDRect.bottom << "\n"
        << std::hex << "LocalStatus:" << LocalStatus << "\nm_IPAddress:" << unsigned(m_IPAddress[0]) << "."
        << unsigned(m_IPAddress[1]) << "." << unsigned(m_IPAddress[2]) << "." << unsigned(m_IPAddress[3])
        << "\nm_Port:" << m_Port << "\n"
        << "Ev_Timer:" << Ev_Timer << "\n"
        << std::hex << "TAct[0]:" << static_cast<const void*>(TAct[0])
        << "\nTAct[1]:" << static_cast<const void*>(TAct[1]) << "\n";
    // From "OffColor:" on the gateway's own lines are hexadecimal; the shared
    // stream is left in decimal for what follows.
    out << std::dec;
    CDvDevice::Export();
    // Decimal is set again after the base export, so the stream ends in decimal even if the base
    // section switches it.
    out << std::dec;
}
