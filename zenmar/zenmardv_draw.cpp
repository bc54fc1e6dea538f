// The controller device on the canvas: its front panel (bitmap, lamps, PV
// and SV texts), moving and highlighting, its context menu, the data it hands
// to capture tools and the commands of its controller buttons.
#include "zenmardv.h"

#include <cstdio>

#include "appref.h"
#include "apptool.h"
#include "errors.h"
#include "globals.h"
#include "win/scoped.h"
#include "zenmar_dialogs.h"

ZenmarDialogHooks DeviceDialogs;

namespace {

void FocusOver(HDC dc, RECT r)
{
    if (dc) DrawFocusRect(dc, &r);
}

RECT OutlineRect(const POINT (&outline)[5]) { return RECT{outline[0].x, outline[0].y, outline[2].x, outline[2].y}; }

void CopyBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height)
{
    if (!dc || !bitmap) return;
    win::MemoryDC mem(dc);
    if (!mem.get()) return;
    win::Select use(mem, bitmap);
    BitBlt(dc, x, y, width, height, mem, 0, 0, SRCCOPY);
}

}  // namespace

void ZenmarDv::DoMenu(HMENU menu)
{
    CDvDevice::DoMenu(menu);
    AppendMenuA(menu, MF_STRING, CmdDefine, "Define");
}

void ZenmarDv::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!CheckLayer(Layer, layerA)) return;
    APPBase::Draw(window, dx, dy, layerA, layerB);
    int panelWidth = Panel.Right - Panel.Left;
    int panelHeight = Panel.Bottom - Panel.Top;
    if (PDC) PBitmap(PDC, PanelBitmap, X, Y, Width, Height);
    {
        win::WindowDC dc(window);
        if (!PDC) CopyBitmap(dc, PanelBitmap, X, Y, panelWidth, panelHeight);
        DrawX = dx;
        DrawY = dy;
        if (dc.get() && Group) {
            const ZenmarLive live = Group->Live;
            DrawLamps(dc, Lamps, live, 0);
            DrawPvSv(dc, ValueFont, Panel, live);
        }
    }
    if (IsSelected == 1) HighLite(window, layerA, layerB, dx, dy);
    DoLink(this, window);
}

void ZenmarDv::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void ZenmarDv::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy)
{
    win::WindowDC dc(window);
    FocusOver(dc, OutlineRect(Outline));
    APPBase::MoveToPos(window, x, y, layerA, layerB, dx, dy);
    // The base keeps the object inside the window's pending update: the
    // panel goes where the object went.
    PanelRect moved = {X, Y, X + Width, Y + Height, 0};
    FocusOver(dc, OutlineRect(Outline));
    X = moved.Left;
    Y = moved.Top;
    SetPanelRect(moved.Left, moved.Top, moved.Right, moved.Bottom);
    LayoutLamps(Lamps, Panel, 0);
}

void ZenmarDv::HighLite(HWND window, int, int, int, int)
{
    win::WindowDC dc(window);
    RECT r = OutlineRect(Outline);
    FocusOver(dc, r);
    InflateRect(&r, 1, 1);
    FocusOver(dc, r);
}

void ZenmarDv::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    if (command != 1 || !tool || !Group) return;
    tool->PutData(static_cast<unsigned char>(set), static_cast<float>(count), Group->Live.PV);
}

void ZenmarDv::GetData(APPTool* tool, short command, unsigned long)
{
    if (command != 1 || !tool || !Group) return;
    tool->PutData(static_cast<float>(int(Station) - 1), Group->Live.PV);
}

void ZenmarDv::RunDeviceCmd(HWND window, uint8_t command, CDvAct*, uint8_t)
{
    if (!Settings) return;
    HWND parent = GetActiveWindow();
    ZenmarDeviceDialogFn dialog = nullptr;
    switch (command) {
    case CmdPid: dialog = DeviceDialogs.Pid; break;
    case CmdDisplay: dialog = DeviceDialogs.Display; break;
    case CmdSetpoint: dialog = DeviceDialogs.Setpoint; break;
    case CmdStation:
        if (DeviceDialogs.Input && Group) {
            int station = Group->Live.Station;
            if (DeviceDialogs.Input(parent, "Station No", &station) == 1) {
                // The request frames carry the station in one byte, and
                // station 0 (broadcast) is never answered.
                if (station >= 1 && station <= 255) {
                    Group->Live.Station = station;
                } else {
                    char text[64];
                    std::snprintf(text, sizeof text, "Station No %d is not 1 to 255", station);
                    ShowMessageBox(window, text, "Error", MB_OK);
                }
            }
        }
        break;
    default: break;
    }
    if (dialog) dialog(this, window, parent);
    RECT panel = {Panel.Left, Panel.Top, Panel.Right, Panel.Bottom};
    if (window) InvalidateRect(window, &panel, TRUE);
}
