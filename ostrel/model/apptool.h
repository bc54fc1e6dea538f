// Tool bases. A tool is a canvas object supplied by a tool plug-in (chart,
// chart viewer, data sheet, event recorder, callout frame). APPTool is the base
// of every tool, APToolMultiCap of the capture tools (numbered data sets fed by
// display objects), APToolEvDev of the event tools (events reported by LEDs).
// Tools live in APToolArray. The contract below is empty in the bases and is
// implemented by the plug-ins.
#pragma once

#include "appbase.h"

class APPOBJ;
class Dlg;

// Kinds of tool (APPTool::ToolKind).
enum ToolKindValue : int16_t {
    PlainTool = 0, CaptureToolKind = 1, EventToolKind = 2, ButtonMacroToolKind = 4,
};

// The event selection passed between the LED set-up and an event tool.
struct APTEv {
    char ControllerName[32];   // the event tool's ToolName
    int32_t ClassKey;          // -1: none
    char ClassName[32];
};

class OSTREL_API APPTool : public APPBase {
public:
    int16_t ToolKind = PlainTool;
    char ToolName[20] = {};
    RecordPad<2> pad226;

    enum { RecordSize = 228 };

    APPTool();
    APPTool(HWND window, int x, int y, int width, int height, const char* name);
    explicit APPTool(void* file);
    // A fresh default tool: nothing is taken from the source.
    APPTool(APPTool& source);
    APPTool& operator=(const APPTool& other);

    ~APPTool() override;
    int GetAPClass() override;                 // the layer
    void SetAPClass(int layer) override;
    // Not hit on a hidden layer (the frame is left as it is); else the canvas hit test.
    int Selected(HWND window, int x, int y, int layerA, int layerB, int mode, int dx, int dy) override;

    // Slot order of the tool contract: keep it.
    virtual void DefineProperties(Dlg* dialog, APPTool* tool, HINSTANCE module, HWND window);
    // One sample of a data set: set number, sample count, value.
    virtual void PutData(unsigned char set, float x, float y);
    // A value without a data set.
    virtual void PutData(float x, float y);
    // An event: the condition's key and the event text.
    virtual void PutEvent(unsigned char key, char* text);
    // Run-mode hit test (no layer test, no change of state).
    virtual int ActiveSel(HWND window, int x, int y, int a, int b, int c, int dx, int dy);

protected:
    void TidyLoaded();
    // How a tool shown as a fixed picture draws: when its layer is shown, the
    // base drawing (lock mark, selection frame drawn anew), the top-left
    // width x height of the picture at the tool's position (the offsets are
    // not applied to it), and (dx, dy) kept as the last drawing offsets.
    void DrawPicture(HWND window, int dx, int dy, int layerA, int layerB, HBITMAP picture, int width, int height);
};

RECORD_SIZE(APPTool, 228);
RECORD_FIELD(APPTool, ToolKind, 204);
RECORD_FIELD(APPTool, ToolName, 206);
RECORD_FIELD(APPTool, pad226, 226);

class OSTREL_API APToolMultiCap : public APPTool {
public:
    uint32_t Reserved228 = 0;

    enum { RecordSize = 232 };

    APToolMultiCap();
    APToolMultiCap(HWND window, int x, int y, int width, int height, const char* name, short unused);
    explicit APToolMultiCap(void* file);
    APToolMultiCap(APToolMultiCap& source);
    APToolMultiCap& operator=(const APToolMultiCap& other);

    ~APToolMultiCap() override;
    // Makes the object the source of data set `set` and sets its CaptureTool.
    virtual void ConnectSet(APPOBJ* object, short set) = 0;
    // Takes one sample of every connected set (count: running sample count).
    virtual void NotifyAllSets(unsigned long count) = 0;
    // The set the object feeds; -1 when none.
    virtual short GetSetNumber(APPOBJ* object);
    // How many data sets the tool takes (set numbers 0 to count - 1).
    virtual short GetSetCount();

    enum { MaxSets = 8 };   // the most a capture tool takes
};

RECORD_SIZE(APToolMultiCap, 232);
RECORD_FIELD(APToolMultiCap, Reserved228, 228);

class OSTREL_API APToolEvDev : public APPTool {
public:
    APToolEvDev();
    APToolEvDev(HWND window, int x, int y, int width, int height, const char* name);
    explicit APToolEvDev(void* file);
    APToolEvDev(APToolEvDev& source);
    APToolEvDev& operator=(const APToolEvDev& other) = default;

    ~APToolEvDev() override;
    // Lets the user choose an event class; true with the APTEv filled.
    virtual bool SelectEventInfo(HWND window, APTEv* info);
    // Fills the APTEv for a class key; true when the tool has that class.
    virtual bool GetEventInfo(HWND window, APTEv* info, int key);
    virtual void BuildEventList(HWND window, APToolEvDev* tool);
};

RECORD_SIZE(APToolEvDev, 228);
