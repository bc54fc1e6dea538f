// APPOBJ: the base of every canvas object that takes part in input and
// output (LEDs, value displays, buttons, system objects, field devices, I/O
// point objects). The canvas list `array` holds APPOBJ pointers. Its I/O
// operations are empty here; each concrete class implements what it needs.
#pragma once

#include "appbase.h"

class APPTool;
class Dlg;

class OSTREL_API APPOBJ : public APPBase {
public:
    uint32_t Reserved204 = 0;
    APPTool* CaptureTool = nullptr;   // the capture tool this object feeds; meaningless in a stored record

    enum { RecordSize = 212 };

    APPOBJ();
    APPOBJ(HWND window, int x, int y, int width, int height, const char* name);
    explicit APPOBJ(void* file);
    explicit APPOBJ(APPOBJ* source);
    APPOBJ(const APPOBJ&) = default;
    APPOBJ& operator=(const APPOBJ&) = default;

    ~APPOBJ() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;

    // Slot order of the I/O operations: keep it.
    virtual void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window);
    virtual void DefineIOSetup(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window);
    virtual void AttachIOResource(HWND window, short a, short b);
    virtual void TriggerIOMessage(HWND window, unsigned char a, unsigned char b);
    virtual void HandleIOResponse(HWND window);
    virtual void Toggle(HWND window, int a, int b);
    // A capture tool asks for the value (command 1: hand it over through the
    // tool's PutData with the set number and the sample count).
    virtual void GetData(APPTool* tool, short command, short set, unsigned long count);
    virtual void GetData(APPTool* tool, short command, unsigned long count);

    // Run-mode hit test: the box moved by (dx, dy) and grown by the selection
    // margins, bounds included; no lock test, no change but the layer case.
    int ActiveSel(HWND window, int x, int y, int layer, int b, int mode, int dx, int dy);

protected:
    void TidyLoaded();
};

RECORD_SIZE(APPOBJ, 212);
RECORD_FIELD(APPOBJ, Reserved204, 204);
RECORD_FIELD(APPOBJ, CaptureTool, 208);

// The property dialog over the property list, on the resource library's
// "IDD_DPROP" template.
void ShowPropertyDialog(unsigned char mask, HWND window);
