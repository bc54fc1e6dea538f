// QVXComm: the serial driver's communication object. It carries one serial
// channel inside itself and draws itself on the canvas as the port bitmap,
// with the port path across the top of its box while the channel is open.
// The library holds nine of them in the channel table `cd`; the controller
// plug-ins use the channel of the first.
#pragma once

#include <windows.h>

#include "commdev.h"
#include "mordax_api.h"
#include "wcomct.h"

class MORDAX_API QVXComm : public WComCT {
public:
    HBITMAP PortBitmap = nullptr;  // "IDB_PORTAL" of this library
    RECT LastMoved = {};           // the box after the last MoveToPos
    Commdev* Channel = nullptr;    // always the embedded channel below
    Commdev Dev;

    enum { BoxSize = 48, DefineCommand = 40015 };

    QVXComm();
    QVXComm(HWND window, int x, int y, int width, int height, const char* label);
    // A copy takes the settings of the source's channel, never its open port:
    // the copy's channel starts closed and is its own.
    QVXComm(const QVXComm& other);
    QVXComm& operator=(const QVXComm& other);

    // Slots replaced, in the base's order, then the one new operation.
    ~QVXComm() override;   // closes an open channel
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void Setup(HWND window) override;
    using APPBase::MoveToPos;
    virtual void MoveToPos(HWND window, int x, int y, int a, int b);

    void Init(HWND window, int x, int y, int width, int height, const char* label);
    bool IsOpen() const { return Dev.Running != 0; }

private:
    void InitCommon();
};

enum { ChannelTableSize = 9 };

extern "C" {
// The channel table: nine objects that live as long as the library.
MORDAX_API extern QVXComm* cd[ChannelTableSize];
// Communication-driver entry (ordinal 1): type 0x1000001 places a QVXComm.
MORDAX_API void SetupWComDrv(int typeId, HWND window);
}
