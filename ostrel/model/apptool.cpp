/*
 * Implements the base tool classes. A tool is built from a window rectangle, from a file, or with
 * defaults, and each subclass fixes its own ToolKind in its constructor body. The file also holds
 * the layer-aware drawing and hit testing, and empty defaults for the plug-in contract. Selected
 * and DrawPicture both check CheckLayer before falling through to the APPBase behaviour, so a tool
 * on a hidden layer is neither drawn nor hit.
 */
#include "apptool.h"

#include <cstring>

#include "appref.h"
#include "win/scoped.h"

// ---------------------------------------------------------------------------
// APPTool

APPTool::APPTool() = default;

APPTool::APPTool(HWND window, int x, int y, int width, int height, const char* name)
    : APPBase(window, x, y, width, height, name)
{
    // ResetPlaced is given the tool's RecordSize so the header spans the tool fields. The name is
    // then cleared to all zero bytes.
    ResetPlaced(window, x, y, width, height, name, RecordSize);
    std::memset(ToolName, 0, sizeof ToolName);
    ToolKind = PlainTool;
}

// After the base read, the kind is reset to plain; the subclasses overwrite it with their own kind
// in their bodies.
APPTool::APPTool(void* file) : APPBase(file)
{
    ToolKind = PlainTool;
}

APPTool::APPTool(APPTool&) : APPBase() {}

// Assigns the base fields first, then the kind and the whole fixed name buffer, bytes past the
// terminator included.
APPTool& APPTool::operator=(const APPTool& other)
{
    if (this == &other) return *this;
    APPBase::operator=(other);
    ToolKind = other.ToolKind;
    std::memcpy(ToolName, other.ToolName, sizeof ToolName);
    return *this;
}

APPTool::~APPTool() {}

void APPTool::TidyLoaded()
{
    APPBase::TidyLoaded();
    // Terminates the loaded name so that a full 20-byte buffer read from the file is still a valid
    // string.
    TerminateText(ToolName);
}

void APPTool::DrawPicture(HWND window, int dx, int dy, int layerA, int layerB, HBITMAP picture, int width,
                          int height)
{
    // On a hidden layer nothing is drawn, and DrawX and DrawY keep their previous values.
    if (!CheckLayer(Layer, layerA)) return;
    IsHighlighted = 0;
    APPBase::Draw(window, dx, dy, layerA, layerB);
    if (picture) {
        win::DrawDC dc(window);
        BlitBitmap(dc, picture, X, Y, width, height);
    }
    DrawX = dx;
    DrawY = dy;
}

// Tools reuse the class slot to hold their layer.
int APPTool::GetAPClass() { return Layer; }
void APPTool::SetAPClass(int layer) { Layer = layer; }

int APPTool::Selected(HWND window, int x, int y, int layerA, int layerB, int mode, int dx, int dy)
{
    // Clears IsSelected so that a tool whose layer is hidden does not stay selected.
    if (!CheckLayer(Layer, layerA)) {
        IsSelected = 0;
        return 0;
    }
    return APPBase::Selected(window, x, y, layerA, layerB, mode, dx, dy);
}

void APPTool::DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND) {}
void APPTool::PutData(unsigned char, float, float) {}
void APPTool::PutData(float, float) {}
void APPTool::PutEvent(unsigned char, char*) {}

// Inclusive rectangle test over the ranges from HitRanges with the drawing offsets, so a point
// exactly on an edge counts as a hit.
int APPTool::ActiveSel(HWND, int x, int y, int, int, int, int dx, int dy)
{
    int left, right, top, bottom;
    HitRanges(dx, dy, left, right, top, bottom);
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

// ---------------------------------------------------------------------------
// APToolMultiCap

APToolMultiCap::APToolMultiCap() { ToolKind = CaptureToolKind; }

APToolMultiCap::APToolMultiCap(HWND window, int x, int y, int width, int height, const char* name, short)
    : APPTool(window, x, y, width, height, name)
{
    // The APPTool constructor sized the record at 228; this widens it to 232 so that Reserved228
    // is saved.
    SetSize(RecordSize);
    ToolKind = CaptureToolKind;
}

APToolMultiCap::APToolMultiCap(void* file) : APPTool(file) { ToolKind = CaptureToolKind; }

// As with the APPTool copy, the result is a default tool, and only Reserved228 is taken from the
// source.
APToolMultiCap::APToolMultiCap(APToolMultiCap& source) : APPTool()
{
    ToolKind = CaptureToolKind;
    Reserved228 = source.Reserved228;
}

APToolMultiCap& APToolMultiCap::operator=(const APToolMultiCap& other)
{
    if (this == &other) return *this;
    APPTool::operator=(other);
    Reserved228 = other.Reserved228;
    return *this;
}

APToolMultiCap::~APToolMultiCap() {}

void APToolMultiCap::ConnectSet(APPOBJ*, short) {}
void APToolMultiCap::NotifyAllSets(unsigned long) {}
short APToolMultiCap::GetSetNumber(APPOBJ*) { return -1; }
// Reports MaxSets, 8, so set numbers 0 to 7 are valid; the base GetSetNumber returns -1 for every
// object.
short APToolMultiCap::GetSetCount() { return MaxSets; }

// ---------------------------------------------------------------------------
// APToolEvDev

APToolEvDev::APToolEvDev() { ToolKind = EventToolKind; }

APToolEvDev::APToolEvDev(HWND window, int x, int y, int width, int height, const char* name)
    : APPTool(window, x, y, width, height, name)
{
    ToolKind = EventToolKind;
}

APToolEvDev::APToolEvDev(void* file) : APPTool(file) { ToolKind = EventToolKind; }

APToolEvDev::APToolEvDev(APToolEvDev&) : APPTool() { ToolKind = EventToolKind; }

APToolEvDev::~APToolEvDev() {}

// The base has no event classes, so both lookups report false until a plug-in overrides them.
bool APToolEvDev::SelectEventInfo(HWND, APTEv*) { return false; }
bool APToolEvDev::GetEventInfo(HWND, APTEv*, int) { return false; }
void APToolEvDev::BuildEventList(HWND, APToolEvDev*) {}
