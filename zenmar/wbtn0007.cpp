// The controller button: construction, persistence, run-mode click and
// drawing.
#include "wbtn0007.h"

#include <algorithm>

#include "appref.h"
#include "cdvtact.h"
#include "globals.h"
#include "mimic.h"
#include "win/scoped.h"
#include "zenmardv.h"

namespace {

// The button's device, when it is a controller that still lies on the
// canvas: the device its terminal is bound to, else the one it was made for.
// A stored or stale device pointer is never followed.
ZenmarDv* CommandDevice(WBTN0001& button)
{
    for (CDvDevice* candidate : {button.CDvTOwner, button.CDvDev}) {
        if (!candidate) continue;
        APPOBJ* object = candidate;
        // std::find compares addresses only, so a pointer that is no longer in ::array is skipped
        // without being dereferenced.
        if (std::find(::array.begin(), ::array.end(), object) == ::array.end()) continue;
        // A canvas object of another device class yields no command device.
        if (ZenmarDv* device = dynamic_cast<ZenmarDv*>(candidate)) return device;
    }
    return nullptr;
}

// Top and left edges of the rectangle (l, t, r, b) in a 1-pixel pen.
void TopLeftEdges(HDC dc, int l, int t, int r, int b, COLORREF colour)
{
    win::Pen pen(CreatePen(PS_SOLID, 1, colour));
    win::Select use(dc, pen);
    // LineTo leaves out its end point, so both edges stay inside the rectangle's right and bottom
    // borders.
    MoveToEx(dc, r - 1, t, nullptr);
    LineTo(dc, l, t);
    LineTo(dc, l, b - 1);
}

}  // namespace

// Passes WBTN0007's own Type; WBTN0005 passes its own Type through the same protected constructor.
WBTN0007::WBTN0007(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
                   unsigned char command, unsigned char second)
    : WBTN0007(window, x, y, width, height, label, device, command, second, Type)
{
}

WBTN0007::WBTN0007(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
                   unsigned char command, unsigned char second, uint32_t type)
    : WBTN0001(window, x, y, width, height, label, device, command, second)
{
    // Type and record size are set after the base is built, so they replace what the base
    // constructor chose.
    SetType(int(type));
    SetSize(RecordSize);
    CommandCode = command;
    CommandCode2 = second;
}

WBTN0007::WBTN0007(HANDLE file, HWND window) : WBTN0007(file, window, Type, "WBTN0007") {}

WBTN0007::WBTN0007(HANDLE file, HWND window, uint32_t type, const char* name)
{
    SetType(int(type));
    SetSize(RecordSize);
    // The I/O point's reading clears every reference of the record and puts
    // a layer outside -1..65535 on every layer (-1).
    NReLoad(file, RecordSize, int(type), name);
    TidyLoaded();
    // Pointers in the loaded record are not used: the window, a new connector and an empty text
    // chain replace them, and the button starts unpressed.
    HWnd = window;
    MC = new MimicIOConn(0, 0, hLibMain, this);
    TextChain = nullptr;
    BtnState = 0;
}

WBTN0007::WBTN0007(const WBTN0007& other)
    : WBTN0001(other), CommandCode(other.CommandCode), CommandCode2(other.CommandCode2), pad458(other.pad458),
      Reserved460(other.Reserved460)
{
    MC = new MimicIOConn(0, 0, hLibMain, this);
    TextChain = nullptr;
}

WBTN0007::WBTN0007(const WBTN0007*& other) : WBTN0007(static_cast<const WBTN0007*>(other), Type) {}

WBTN0007::WBTN0007(const WBTN0007* other, uint32_t type)
{
    // A null source leaves command 0 and the default look; the description is always set to SQUARE
    // BTN.
    if (other) {
        CommandCode = other->CommandCode;
        CopyLook(*other);
    }
    MC = new MimicIOConn(0, 0, hLibMain, this);
    CopyText(ObDesc, "SQUARE BTN");
    SetType(int(type));
    SetSize(RecordSize);
    BtnState = 0;
}

ZenmarDv* WBTN0007::Device() { return CommandDevice(*this); }

WBTN0007::~WBTN0007() = default;

void WBTN0007::NSaveToFile(HANDLE file, int mode)
{
    APPBase::NSaveToFile(file, mode);
    WriteImage(file);
    // The connector's data follows the button image only when a connector exists.
    if (MC) MC->NSaveToFile(file, mode);
}

void WBTN0007::RunCmd(HWND window, int layerA, int layerB, int, int, unsigned int message)
{
    // While polling runs the request thread owns the line: no dialogs.
    if (EvTimerActive || message == WM_LBUTTONUP) return;
    // From rest, BtnState becomes 1, so the button is drawn pressed and RunDeviceCmd receives 1;
    // afterwards it is reset to 0 and redrawn raised, whatever its state was before.
    BtnState = BtnState == 1 ? 0 : 1;
    Draw(window, DrawX, DrawY, layerA, layerB);
    if (message == WM_LBUTTONDOWN) {
        // The command goes to the device together with the owning action of the button's terminal
        // action, or null when the button has no terminal action.
        if (ZenmarDv* device = Device())
            device->RunDeviceCmd(window, CommandCode, CDvTAct ? CDvTAct->CDvOwn : nullptr, BtnState);
    }
    BtnState = 0;
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WBTN0007::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // A button that DrawPlaced refuses is not drawn and keeps its last offsets.
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::WindowDC dc(window);
        if (dc.get()) {
            int l = LEDRect.left + dx, t = LEDRect.top + dy, r = LEDRect.right + dx, b = LEDRect.bottom + dy;
            // The face is filled with OnColor when Status is 1, else with OffColor. A raised
            // button then gets a white top-left highlight; a pressed one gets a white outline and
            // a black top-left edge.
            win::Brush brush(CreateSolidBrush(Status == 1 ? OnColor : OffColor));
            {
                win::Select use(dc, brush);
                Rectangle(dc, l, t, r, b);
            }
            if (BtnState != 1) {
                TopLeftEdges(dc, l, t, r, b, RGB(255, 255, 255));
            } else {
                win::Pen white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
                win::Select usePen(dc, white);
                win::Select noFill(dc, GetStockObject(NULL_BRUSH));
                Rectangle(dc, l, t, r, b);
                TopLeftEdges(dc, l, t, r, b, RGB(0, 0, 0));
            }
        }
    }
    // Stored so that RunCmd can redraw at the same offsets.
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

WBTN0005::WBTN0005(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
                   unsigned char command, unsigned char second)
    : WBTN0007(window, x, y, width, height, label, device, command, second, Type)
{
}

WBTN0005::WBTN0005(HANDLE file, HWND window) : WBTN0007(file, window, Type, "WBTN0005") {}

WBTN0005::WBTN0005(const WBTN0005*& other) : WBTN0007(static_cast<const WBTN0007*>(other), Type) {}

void WBTN0005::RunCmd(HWND window, int layerA, int layerB, int, int, unsigned int message)
{
    // Only button down and button up are handled: down draws the button pressed and up draws it
    // raised. Only a button down outside polling runs the command, with BtnState 1.
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP) return;
    BtnState = message == WM_LBUTTONDOWN ? 1 : 0;
    Draw(window, DrawX, DrawY, layerA, layerB);
    if (message != WM_LBUTTONDOWN || EvTimerActive) return;
    if (ZenmarDv* device = Device())
        device->RunDeviceCmd(window, CommandCode, CDvTAct ? CDvTAct->CDvOwn : nullptr, BtnState);
}

WBTN0005::~WBTN0005() = default;

// Uses the base button's drawing, not WBTN0007's face and edges.
void WBTN0005::Draw(HWND window, int dx, int dy, int layerA, int layerB) { WBTN0001::Draw(window, dx, dy, layerA, layerB); }
