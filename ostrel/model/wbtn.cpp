/*
 * Builds, draws and runs a two-state canvas button on top of WLED1. A button comes from a
 * placement (colours, command codes and device given), from a profile record read over the object,
 * or from another button's look. Each path stamps or checks this class's type id and 456-byte
 * size. Draw keeps the offset in DrawX and DrawY so that RunCmd can redraw in place when a press
 * flips BtnState and passes CmdCode with the new state to CDvTOwner's ExecuteCmd.
 */
#include "wbtn.h"

#include "appref.h"
#include "btnset1.h"
#include "cdvdevice.h"
#include "globals.h"
#include "win/scoped.h"

WBTN0001::WBTN0001() = default;

WBTN0001::WBTN0001(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
                   unsigned char command, unsigned char second)
    : WLED1(window, x, y, width, height, label)
{
    // Both colours start equal, so the button looks the same in either state until the define
    // dialog sets them.
    OffColor = OnColor = 0xC0C0C0;
    Reserved328 = 0;
    DrawX = DrawY = 0;
    CmdCode = command;
    CmdCode2 = second;
    CDvDev = device;
    SetType(Type);
    SetSize(RecordSize);
    // Left, top, right, bottom: x 10, y 20, width 30 and height 15 give {10, 20, 40, 35}.
    LEDRect = {x, y, x + width, y + height};
    BtnState = 0;
}

WBTN0001::WBTN0001(void* file, HWND window)
{
    // The stored image is read over this object and checked against this class's size and type id.
    // Its pointers and window handle come from the saving process, hence TidyLoaded and the fresh
    // HWnd, and a loaded button starts with state 0 whatever was saved.
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WBTN0001");
    TidyLoaded();
    HWnd = window;
    Reserved328 = 0;
    BtnState = 0;
}

// Captions, command codes and device are not taken from the other button, and a null pointer
// leaves the look at its defaults.
WBTN0001::WBTN0001(WBTN0001*& other)
{
    if (other) CopyLook(*other);
    CopyText(ObDesc, "SQUARE BTN");
    SetType(Type);
    SetSize(RecordSize);
    BtnState = 0;
    Reserved328 = 0;
}

void WBTN0001::CopyLook(const WBTN0001& other)
{
    DrawX = other.DrawX;
    DrawY = other.DrawY;
    Width = other.Width;
    Height = other.Height;
    OffColor = other.OffColor;
    OnColor = other.OnColor;
    LEDRect = other.LEDRect;
    Layer = other.Layer;
}

void WBTN0001::TidyLoaded()
{
    WLED1::TidyLoaded();
    CDvDev = nullptr;
    // Each text field gets a NUL in its last byte, so reads of a stored record stop inside the
    // field.
    TerminateText(AText1);
    TerminateText(AText2);
    TerminateText(FontFace);
}

WBTN0001::~WBTN0001() = default;

void WBTN0001::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        win::WindowDC dc(window);
        if (dc.get()) {
            int oldMode = SetBkMode(dc, TRANSPARENT);
            RECT r = {LEDRect.left + dx, LEDRect.top + dy, LEDRect.right + dx, LEDRect.bottom + dy};
            {
                win::Brush brush(CreateSolidBrush(BtnState == 1 ? OnColor : OffColor));
                win::Pen black(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
                win::Select useBrush(dc, brush);
                win::Select usePen(dc, black);
                Rectangle(dc, r.left, r.top, r.right, r.bottom);
            }
            const char* caption = BtnState == 1 ? AText1 : AText2;
            DrawTextA(dc, caption, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            win::Pen white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
            win::Select usePen(dc, white);
            // A white highlight one pixel inside the top edge, then down the left edge: with
            // LEDRect {10, 20, 40, 35} and no offset, it runs from (39, 21) to (10, 21) to (10,
            // 34).
            MoveToEx(dc, LEDRect.right + dx - 1, LEDRect.top + dy + 1, nullptr);
            LineTo(dc, LEDRect.left + dx, LEDRect.top + dy + 1);
            LineTo(dc, LEDRect.left + dx, LEDRect.bottom + dy - 1);
            SetBkMode(dc, oldMode);
        }
    }
    // Kept so that RunCmd redraws at this offset; when DrawPlaced refuses, the old offset stays.
    DrawX = dx;
    DrawY = dy;
    DoLink(this, window);
}

void WBTN0001::RunCmd(HWND window, int layerA, int layerB, int, int, unsigned int)
{
    // 1 becomes 0 and any other value becomes 1; without a CDvTOwner a press only redraws.
    BtnState = BtnState == 1 ? 0 : 1;
    Draw(window, DrawX, DrawY, layerA, layerB);
    if (CDvTOwner) CDvTOwner->ExecuteCmd(window, CmdCode, BtnState, nullptr);
}

void WBTN0001::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    CBtnset1 dialog(nullptr, this, window, OnColor, OffColor);
    if (dialog.DoModal(GetActiveWindow()) != 0) Draw(window, 0, 0, -1, -1);
}

void WBTN0001::GetMember()
{
    CDvIODevice::GetMember();
    ClaimTexts();
}

// Numbers this object, then goes straight to APPBase::BuildId instead of a nearer base's version.
void WBTN0001::BuildId()
{
    NSetId();
    APPBase::BuildId();
}

void WBTN0001::BuildLink() { CDvIODevice::BuildLink(); }

void WBTN0001::NSaveToFile(HANDLE file, int mode)
{
    // The base's save runs first, then this object's whole 456-byte image.
    CDvIODevice::NSaveToFile(file, mode);
    WriteImage(file);
}

void WBTN0001::Export()
{
    WLED1::Export();
    ExpFile << std::hex << "AText1:" << AText1 << "\n"
            << "AText2:" << AText2 << "\n"
            << "BTNState:" << unsigned(BtnState) << "\n"
            << "justification:" << unsigned(Justification) << "\n"
            << "pF:" << FontFace << "\n"
            << "PtSize:" << PtSize << "\n"
            << "slen:" << SLen << "\n"
            << "tr.top:" << TextRect.top << "\n"
            << "tr.bottom:" << TextRect.bottom << "\n"
            << "tr.left:" << TextRect.left << "\n"
            << "tr.right:" << TextRect.right << "\n"
            << "x:" << TextX << "\n"
            << "y:" << TextY << "\n"
            << "***end***\n"
            << std::dec;
}
