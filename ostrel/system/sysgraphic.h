// Plain graphic objects for laying out a screen: WSYSBKRect, a filled
// background rectangle, and WSYSLine, a straight line of a chosen colour and
// width. Neither reacts to a press in run mode. The line keeps its layer in
// LineLayer; its canvas-object Layer stays -1.
#pragma once

#include "iobase.h"

class OSTREL_API WSYSBKRect : public APPOBJ {
public:
    uint32_t RectColor = 0xC0C0C0;   // fill and outline
    RECT RectArea = {};              // kept equal to the box
    int32_t Reserved232 = -1;

    enum { RecordSize = 236, Type = TypeId::WSYSBKRect };
    enum Command { CmdColor = 40005, CmdAddText = 40009, CmdUpdateText = 32817 };

    WSYSBKRect(HWND window, int x, int y, int width, int height, const char* name);
    WSYSBKRect(void* file, HWND window);
    WSYSBKRect();
    // Memberwise, with texts of its own.
    WSYSBKRect(const WSYSBKRect& other);
    WSYSBKRect& operator=(const WSYSBKRect& other);

    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    using APPOBJ::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WSYSBKRect() override;
    void DoMenu(HMENU menu) override;
    // Fills only the part that lies in the area being repainted (SysPaint);
    // the border only when the whole rectangle lies in it.
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    int GetAPClass() override;
    void SetAPClass(int layer) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
};

RECORD_SIZE(WSYSBKRect, 236);
RECORD_FIELD(WSYSBKRect, RectColor, 212);
RECORD_FIELD(WSYSBKRect, RectArea, 216);
RECORD_FIELD(WSYSBKRect, Reserved232, 232);

class OSTREL_API WSYSLine : public APPOBJ {
public:
    uint32_t LineColor = 0;     // black unless set
    int16_t LineWidth = 1;
    int16_t Reserved218 = 0;
    POINT LineStart = {};
    POINT LineEnd = {};
    int32_t LineLayer = -1;

    enum { RecordSize = 240, Type = TypeId::WSYSLine, EndMargin = 5 };
    enum Command { CmdColor = 40005, CmdAddText = 40009, CmdUpdateText = 32817, CmdDefine = 40015 };

    // A line from (x, y) to (x + width, y + height).
    WSYSLine(HWND window, int x, int y, int width, int height, const char* name);
    WSYSLine(void* file, HWND window);
    WSYSLine();
    WSYSLine(const WSYSLine& other);
    WSYSLine& operator=(const WSYSLine& other);

    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    using APPOBJ::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WSYSLine() override;
    void DoMenu(HMENU menu) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    // A focus rectangle round both end points; a second call removes it.
    void HighLite(HWND window, int layerA, int layerB, int dx, int dy) override;
    void UnHighLite(HWND window, int layerA, int layerB) override;
    RECT GetRPRect(int dx, int dy) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    int GetAPClass() override;
    void SetAPClass(int layer) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

    // The width and the selection margins that follow it.
    void SetLineWidth(int width);
    // The box round both end points, grown by 5 and put in order.
    RECT EndPointBox() const;
};

RECORD_SIZE(WSYSLine, 240);
RECORD_FIELD(WSYSLine, LineColor, 212);
RECORD_FIELD(WSYSLine, LineWidth, 216);
RECORD_FIELD(WSYSLine, Reserved218, 218);
RECORD_FIELD(WSYSLine, LineStart, 220);
RECORD_FIELD(WSYSLine, LineEnd, 228);
RECORD_FIELD(WSYSLine, LineLayer, 236);
