// What a chart plug-in library exports besides its entry points: its chart
// classes, so that tests and tools can drive a chart directly. Torvel and
// Belvane build the same chart sources; each exports its own copy.
#pragma once

#ifdef CHART_BUILD
#define CHART_API __declspec(dllexport)
#else
#define CHART_API __declspec(dllimport)
#endif

// How the two chart plug-ins differ in the shared code. Each plug-in defines
// ThisChart once.
struct ChartFlavor {
    const char* ValueFormat;   // value texts: "%3.2f" live chart, "%3.1f" viewer
    bool ClockLabels;          // x texts as clock times (live) or elapsed times (viewer)
    int ChartType;             // 40 line chart, 83 viewer
};
extern const ChartFlavor ThisChart;
