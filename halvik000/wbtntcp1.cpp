#include <winsock2.h>  // before windows.h
#include "wbtntcp1.h"

#include "cdvtact.h"
#include "gateway_group.h"
#include "wctcp000dv.h"

const StoredForm WBTNTCP1::Stored = {int(sizeof(WBTNTCP1)), WBTNTCP1::RecordSize};

WBTNTCP1::WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label, WCTCP000Dv* gateway,
                   uint8_t kind, uint8_t value)
    : WBTN0001(window, x, y, width, height, label, gateway, kind, 0), CmdKind(kind), CmdValue(value),
      Gateway(gateway)
{
    SetType(int(Type));
    SetSize(RecordSize);
}

WBTNTCP1::WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label)
    : WBTNTCP1(window, x, y, width, height, label, nullptr, 0, 0)
{
}

WBTNTCP1::WBTNTCP1(HANDLE file, HWND window)
{
    SetType(int(Type));
    SetSize(RecordSize);
    ReadStored(this, file, Stored, int(Type), "WBTNTCP1");
    TidyLoaded();
    HWnd = window;
    Gateway = nullptr;
    CDvDev = nullptr;
    TextChain = nullptr;
    IsSelected = 0;
    IsHighlighted = 0;
    BtnState = 0;
    ComputeOutline();
    ComputeHitRect();
}

void WBTNTCP1::RunCmd(HWND window, int layerA, int layerB, int, int, unsigned int message)
{
    if (message != 513) return;   // one command per press, on button down
    BtnState = BtnState == 1 ? 0 : 1;
    Draw(window, DrawX, DrawY, layerA, layerB);
    if (TextChain) DoLink(this, window);
    // The gateway the binding names; the data is what is bound to the
    // gateway's first binding, used only when it is a unit.
    auto* gateway = dynamic_cast<WCTCP000Dv*>(CDvTOwner);
    if (!gateway) gateway = Gateway;
    if (!gateway) return;
    CDvIODevice* bound = gateway->TAct[0] ? gateway->TAct[0]->CDvIOD : nullptr;
    gateway->ExecuteCmd(window, CmdKind, BtnState, reinterpret_cast<CDvData*>(static_cast<APPOBJ*>(bound)));
}

void WBTNTCP1::NSaveToFile(HANDLE file, int mode)
{
    CDvIODevice::NSaveToFile(file, mode);
    WriteStored(this, file, Stored);
}
