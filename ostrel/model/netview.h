// The network cable of an operator screen (CDvNetView: one thick black line,
// an I/O object so it can carry texts and a connector) and a stored network
// segment (CDvNetSeg: four coordinates). A saved view comes back with its
// texts and connector (its line rebuilt from its box); the loader has no
// entry for a segment, which nothing saves.
#pragma once

#include "appline.h"
#include "cdviodevice.h"

class OSTREL_API CDvNetView : public CDvIODevice {
public:
    AppLine* ApLLast = nullptr;    // both refer to the view's one line (owned)
    AppLine* ApLFirst = nullptr;

    enum { RecordSize = 276, Type = TypeId::CDvNetView, PenWidth = 3 };

    CDvNetView();
    // A line from (x, y) to (x + width, y + height).
    CDvNetView(HWND window, int x, int y, int width, int height, const char* name);
    // An empty view named "OVANVIEW", without a line.
    explicit CDvNetView(CDvNetView*& other);
    // A saved view; its line runs over its box as a placed view's does.
    CDvNetView(void* file, HWND window);
    CDvNetView(const CDvNetView& other);              // with its own copy of the line
    CDvNetView& operator=(const CDvNetView& other);

    using CDvIODevice::Export;
    // Texts and connector, then the view's own record: a saved screen reopens
    // with every member claimed.
    void NSaveToFile(HANDLE file, int mode) override;
    void Export() override;

    ~CDvNetView() override;
    // The line at the draw offset, on every layer; the stored line stays put.
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    void GetMember() override;   // connector and texts

private:
    void DrawLine(HWND window, COLORREF color) const;
};

RECORD_SIZE(CDvNetView, 276);
RECORD_FIELD(CDvNetView, ApLLast, 268);
RECORD_FIELD(CDvNetView, ApLFirst, 272);

class OSTREL_API CDvNetSeg : public APPOBJ {
public:
    uint32_t Reserved212 = 0;
    uint32_t Reserved216 = 0;
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
    uint32_t Reserved228 = 0;
    uint32_t Reserved232 = 0;

    enum { RecordSize = 236, Type = TypeId::CDvNetSeg };

    CDvNetSeg();
    // From (x, y) to (x + width, y + height), named "Net Segment".
    CDvNetSeg(HWND window, int x, int y, int width, int height, const char* name);
    explicit CDvNetSeg(CDvNetSeg*& other);   // the source's four coordinates
    explicit CDvNetSeg(void* file);
    CDvNetSeg(const CDvNetSeg&) = default;
    CDvNetSeg& operator=(const CDvNetSeg&) = default;

    void NSaveToFile(HANDLE file, int mode) override;   // the record alone
    ~CDvNetSeg() override;
};

RECORD_SIZE(CDvNetSeg, 236);
RECORD_FIELD(CDvNetSeg, Reserved212, 212);
RECORD_FIELD(CDvNetSeg, Reserved216, 216);
RECORD_FIELD(CDvNetSeg, x1, 220);
RECORD_FIELD(CDvNetSeg, y1, 222);
RECORD_FIELD(CDvNetSeg, x2, 224);
RECORD_FIELD(CDvNetSeg, y2, 226);
RECORD_FIELD(CDvNetSeg, Reserved228, 228);
RECORD_FIELD(CDvNetSeg, Reserved232, 232);
