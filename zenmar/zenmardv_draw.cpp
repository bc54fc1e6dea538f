// The controller device on the canvas: its front panel (bitmap, lamps, PV
// and SV texts), moving and highlighting, its context menu, the data it hands
// to capture tools and the commands of its controller buttons.
#include "zenmardv.h"

#include <cstdio>

#include "appref.h"
#include "apptool.h"
#include "errors.h"
#include "globals.h"
#include "ctrldiag.h"
#include "dispsetl.h"
#include "idlg.h"
#include "setv.h"
#include "win/scoped.h"
#include "zenmar4def.h"
#include "zenmar_dialogs.h"
#include "zenmar_entry.h"
#include "zenmar_plugin.h"

namespace {

// DrawFocusRect inverts pixels, so drawing the same rectangle twice removes it. MoveToPos and
// HighLite rely on this. Without a device context nothing is drawn.
void FocusOver(HDC dc, RECT r)
{
    if (dc) DrawFocusRect(dc, &r);
}

// Outline points 0 and 2 are taken as opposite corners of the rectangle.
RECT OutlineRect(const POINT (&outline)[5]) { return RECT{outline[0].x, outline[0].y, outline[2].x, outline[2].y}; }

// Copies from the bitmap's origin. With no device context, no bitmap or no memory context, nothing
// is drawn.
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

// Draw records visibility in Byte404 for Zenmar3, which PanelShown reads so that replies do not
// paint a hidden panel. PanelDrawn is called so that the next DrawValues paints whatever the
// values are. DrawX and DrawY keep the offsets for ReDraw.
void ZenmarDv::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    bool shown = CheckLayer(Layer, layerA);
    if (Zenmar3) Byte404 = shown ? 1 : 0;
    if (!shown) return;
    if (Group && Group->Device) Group->Device->PanelDrawn();
    if (Zenmar3) {
        // The small panel: bitmap, lamps and the PV alone.
        {
            win::WindowDC dc(window);
            CopyBitmap(dc, PanelBitmap, X, Y, ThisModel.Panel->Width, ThisModel.Panel->Height);
            DrawX = dx;
            DrawY = dy;
            if (dc.get() && Group) {
                // A copy of the group's values, so the lamps and the texts show the same reply.
                const ZenmarLive live = Group->Live;
                DrawLamps(dc, Lamps, live, 0);
                DrawPanelValues(dc, ValueFont, Panel, live, *ThisModel.Panel);
            }
        }
        if (IsHighlighted || IsSelected == 1) HighLite(window, layerA, layerB, dx, dy);
        return;
    }
    // With a paint context the bitmap goes there at the object's size; otherwise it goes straight
    // to the window at the panel's size.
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
    // Unlike the small panel, this panel gets a frame only when selected, not when merely
    // highlighted.
    if (IsSelected == 1) HighLite(window, layerA, layerB, dx, dy);
    DoLink(this, window);
}

// The given offsets and clearFrame are ignored; the offsets of the last Draw are used.
void ZenmarDv::ReDraw(HWND window, int, int, int layerA, int layerB, bool)
{
    Draw(window, DrawX, DrawY, layerA, layerB);
}

// The first FocusOver inverts the frame at the old outline and the second draws it at the new one.
// For example, after a move to X=30, Y=40 with an object of 78 by 78, the panel becomes
// 30,40,108,118 and the lamps are laid out again inside it.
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
    LayoutLamps(Lamps, Panel, 0, *ThisModel.Panel);
}

// Draws the outline frame and, for the full panel, a second frame one pixel larger. Calling this
// again with the same outline erases both frames.
void ZenmarDv::HighLite(HWND window, int, int, int, int)
{
    win::WindowDC dc(window);
    RECT r = OutlineRect(Outline);
    FocusOver(dc, r);
    if (Zenmar3) return;   // the small panel's frame is its outline alone
    InflateRect(&r, 1, 1);
    FocusOver(dc, r);
}

void ZenmarDv::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    if (command != 1 || !tool || !Group) return;
    tool->PutData(static_cast<unsigned char>(set), static_cast<float>(count), Group->Live.PV);
}

// Station 1 is handed to the tool as 0.0.
void ZenmarDv::GetData(APPTool* tool, short command, unsigned long)
{
    if (command != 1 || !tool || !Group) return;
    tool->PutData(static_cast<float>(int(Station) - 1), Group->Live.PV);
}

// The panel is invalidated after every command, including a cancelled or unknown one.
void ZenmarDv::RunDeviceCmd(HWND window, uint8_t command, CDvAct*, uint8_t)
{
    if (!Settings || !Group) return;
    HWND parent = GetActiveWindow();
    switch (command) {
    case CmdPid: CCtrldiag(this, window).DoModal(parent); break;
    case CmdDisplay: CDispsetl(this, window).DoModal(parent); break;
    case CmdSetpoint: CSetv(this, window).DoModal(parent); break;
    case CmdStation: {
        CIdlg input(Group->Live.Station, "Station No");
        if (input.DoModal(parent) != IDOK) break;
        int station = 0;
        std::string error;
        // The request frames carry the station in one byte; 0 is broadcast
        // (never answered) and Modbus stations end at 247.
        if (StationEntry(input.Entered.c_str(), station, error)) Group->Live.Station = station;
        else ShowMessageBox(window, error.c_str(), "Error", MB_OK);
        break;
    }
    default: break;
    }
    RECT panel = {Panel.Left, Panel.Top, Panel.Right, Panel.Bottom};
    if (window) InvalidateRect(window, &panel, TRUE);
}

void ZenmarDv::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    // The dialog is modal to the active window rather than to the device's window.
    CZenmar4def dialog(this, window);
    dialog.DoModal(GetActiveWindow());
}
