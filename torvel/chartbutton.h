// Chart buttons: small command buttons on the canvas beside a chart. A
// run-mode click runs one command of the chart (pan, zoom, auto-scale,
// bitmap, properties, data view, clear or import, test data or cursor,
// auto-pan or import properties, export). WToolBTN1 is the command button of
// both chart plug-ins; WToolBTN4 the line chart's auto-pan latch.
#pragma once

#include "chart_api.h"
#include "sysled.h"

class ChartTool;

class CHART_API WToolBTN1 : public WSYSLED1 {
public:
    uint8_t Pressed = 0;
    RecordPad<3> pad249;
    uint32_t Reserved252[4] = {};
    int32_t Reserved268 = -1;
    int32_t Command = 0;
    ChartTool* Chart = nullptr;       // not owned; meaningless in a stored record

    enum { Type = 0x2000047, Size = 280, EnabledFlag = 1 };
    // Button commands (the index the setup dialog gives a button).
    enum ButtonCommand {
        PanRight = 0, PanLeft = 1, PanUp = 2, PanDown = 3, ZoomWindow = 4, ZoomAll = 5, ViewData = 6,
        PrintPreview = 7, AutoScale = 8, Properties = 9, Clear = 10, TestOrCursor = 11, AutoPanOrImport = 12,
        Export = 13,
    };

    WToolBTN1(HWND window, int x, int y, int width, int height, const char* caption, int command, ChartTool* chart);
    WToolBTN1(HANDLE file, HWND window);
    ~WToolBTN1() override;

    using WSYSLED1::BuildLink;
    void BuildLink() override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    void DeleteReference(APPBase* going) override;
    void DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND) override {}

    bool Enabled() const { return (Flags & EnabledFlag) != 0; }

protected:
    WToolBTN1(HANDLE file, HWND window, int type, const char* name);
    // The chart command of the button's index.
    void RunChartCommand(HWND window);
    void Repaint(HWND window, int layerA);
};

RECORD_SIZE(WToolBTN1, 280);
RECORD_FIELD(WToolBTN1, Pressed, 248);
RECORD_FIELD(WToolBTN1, Reserved252, 252);
RECORD_FIELD(WToolBTN1, Reserved268, 268);
RECORD_FIELD(WToolBTN1, Command, 272);
RECORD_FIELD(WToolBTN1, Chart, 276);

class CHART_API WToolBTN4 : public WToolBTN1 {
public:
    enum { Type = 0x2000064 };
    WToolBTN4(HWND window, int x, int y, int width, int height, const char* caption, int command, ChartTool* chart);
    WToolBTN4(HANDLE file, HWND window);
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
};
RECORD_SIZE(WToolBTN4, 280);
