// The chart setup dialog "Chart V2.0 Setup" (template 115): the chart's
// properties and the placing of chart buttons, one per click.
#pragma once

#include <windows.h>

#include "chart_api.h"

class APPBase;
class ChartTool;

// One row of the setup dialog: control id, button caption, command, latch.
struct ChartButtonRow {
    int Id;
    const char* Caption;
    int Command;
    bool Latch;   // the auto-pan latch button (WToolBTN4)
};

// The rows of this plug-in's setup dialog.
CHART_API extern const ChartButtonRow ChartSetupRows[];
CHART_API extern const int ChartSetupRowCount;

// Runs the setup dialog for the chart over `window` (the canvas on which
// buttons are placed).
CHART_API void RunChartSetup(ChartTool* chart, HWND window);
// Places one chart button at 100, 100 (60 x 30) on the canvas, as the setup
// dialog does; the button made, or null.
CHART_API APPBase* PlaceChartButton(ChartTool* chart, HWND window, const char* caption, int command, bool latch);
