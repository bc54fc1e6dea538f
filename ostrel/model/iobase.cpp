/*
 * An APPBase drawing object with a capture tool, and a helper that shows the property dialog.
 * Objects are placed, loaded from a file or copied. A loaded one keeps neither its text chain nor
 * its capture tool. The I/O hooks are empty, and ActiveSel hit-tests the object against its layer
 * and its ranges.
 */
#include "iobase.h"

#include "appref.h"
#include "globals.h"
#include "wprop.h"

void ShowPropertyDialog(unsigned char mask, HWND window)
{
    // Modal, from hResLib. Its result is ignored.
    WProp dialog("IDD_DPROP", mask);
    dialog.ShowDialog(hResLib, window);
}

APPOBJ::APPOBJ() = default;

APPOBJ::APPOBJ(HWND window, int x, int y, int width, int height, const char* name)
    : APPBase(window, x, y, width, height, name)
{
    Reserved204 = 0;
    CaptureTool = nullptr;
    ResetPlaced(window, x, y, width, height, name, RecordSize);
}

APPOBJ::APPOBJ(void* file) : APPBase(file)
{
    TextChain = nullptr;
    Reserved204 = 0;
    CaptureTool = nullptr;
}

APPOBJ::APPOBJ(APPOBJ* source) : APPBase(static_cast<APPBase*>(source))
{
    // With a null source, both fields keep their defaults.
    if (!source) return;
    Reserved204 = source->Reserved204;
    CaptureTool = source->CaptureTool;
}

APPOBJ::~APPOBJ() {}

void APPOBJ::TidyLoaded()
{
    APPBase::TidyLoaded();
    CaptureTool = nullptr;
}

void APPOBJ::GetProperties(bool show, unsigned char mask, HWND window)
{
    APPBase::GetProperties(show, mask, window);
}

void APPOBJ::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND) {}
void APPOBJ::DefineIOSetup(Dlg*, APPOBJ*, HINSTANCE, HWND) {}
void APPOBJ::AttachIOResource(HWND, short, short) {}
void APPOBJ::TriggerIOMessage(HWND, unsigned char, unsigned char) {}
void APPOBJ::HandleIOResponse(HWND) {}
void APPOBJ::Toggle(HWND, int, int) {}
void APPOBJ::GetData(APPTool*, short, short, unsigned long) {}
void APPOBJ::GetData(APPTool*, short, unsigned long) {}

int APPOBJ::ActiveSel(HWND, int x, int y, int, int, int, int dx, int dy)
{
    // On a hidden layer the object is deselected and never hit.
    if (!CheckLayer(Layer)) {
        IsSelected = 0;
        return 0;
    }
    int left, right, top, bottom;
    HitRanges(dx, dy, left, right, top, bottom);
    // Edges count as inside. With left 10 and right 20, x = 20 is a hit.
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}
