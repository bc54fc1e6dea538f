// The remote unit on the canvas: rectangle, lamps, faceplate, menu selector.
#include <winsock2.h>  // before windows.h
#include "callout.h"
#include "fujipanel.h"
#include "gateway_dialogs.h"
#include "minibrite.h"
#include "qvx2remdv.h"
#include "win/scoped.h"

// Nothing is drawn when DrawPlaced refuses. The rectangle is filled with BkColor and shifted by
// dx, dy.
void QVX2RemDv::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!window || !DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::WindowDC dc(window);
        if (!dc) return;
        win::Brush back(CreateSolidBrush(BkColor));
        win::Select brush(dc, back);
        Rectangle(dc, IORect.left + dx, IORect.top + dy, IORect.right + dx, IORect.bottom + dy);
    }
    for (int i = 0; i < LampCount; ++i)
        if (Lamps[i]) Lamps[i]->Draw(window, X + dx, Y + dy, short((UnitStatus >> i) & 1));
    if (Faceplate) Faceplate->Draw(window);
    if (APC) APC->Draw(window, dx, dy, -1, -1);
    // ReDraw and ResizeTo reuse these offsets.
    DrawX = dx;
    DrawY = dy;
}

// clearFrame is ignored. A redraw is a full Draw, followed by the linked texts when there are any.
void QVX2RemDv::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    Draw(window, dx, dy, layerA, layerB);
    if (TextChain) DoLink(this, window);
}

void QVX2RemDv::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy)
{
    RECT outline = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
    if (window) {
        win::WindowDC dc(window);
        // The focus rectangle is drawn at the old outline before the move and at the new outline
        // after it.
        DrawRelFocusRect(dc, &outline, dx, dy);
    }
    APPBase::MoveToPos(window, x, y, layerA, layerB, 0, 0);
    // The faceplate stays 10, 10 from the unit's new position.
    if (Faceplate) Faceplate->MoveToPos(window, x + 10, y + 10);
    if (window) {
        win::WindowDC dc(window);
        RECT moved = {Outline[0].x, Outline[0].y, Outline[2].x, Outline[2].y};
        DrawRelFocusRect(dc, &moved, dx, dy);
    }
    // The rectangle and X sit 2 pixels left of the requested x, and the callout follows them
    // there.
    IORect = {x - 2, y, x + Width - 2, y + Height};
    X = x - 2;
    Y = y;
    if (APC) APC->MoveToPos(window, x - 2, y, -1, -1, dx, dy);
}

void QVX2RemDv::ResizeTo(HWND window, int x, int y, int layerA, int layerB)
{
    if (window) {
        win::WindowDC dc(window);
        DrawRelFocusRect(dc, &IORect, 0, 0);
    }
    APPBase::ResizeTo(window, x, y, layerA, layerB);
    // The top-left stays at the stored position plus the draw offset, and the new corner becomes
    // bottom-right. For example, X 100, DrawX 0 and x 180 give Width 80.
    IORect = {X + DrawX, Y + DrawY, x + DrawX, y + DrawY};
    if (window) {
        win::WindowDC dc(window);
        DrawRelFocusRect(dc, &IORect, 0, 0);
    }
    Width = x - IORect.left;
    Height = y - IORect.top;
}

void QVX2RemDv::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    APPBase::HighLite(window, layerA, layerB, dx, dy);
}

// Only the color is stored. It shows on the next Draw.
void QVX2RemDv::SetColor(HWND, unsigned long color, int, int) { BkColor = uint32_t(color); }

void QVX2RemDv::DoMenu(HMENU menu)
{
    APPBase::DoMenu(menu);
    // "Define" is added after the base menu items under command CmdDefine.
    AppendMenuA(menu, MF_STRING, CmdDefine, "Define");
}

void QVX2RemDv::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window) { ShowAssignStation(this, window); }
