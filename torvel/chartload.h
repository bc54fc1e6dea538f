// What the two chart plug-ins' entries share: placing a new chart and
// reading the member records that both own (sets 17 to 19, buttons).
#pragma once

#include <windows.h>

class ChartTool;

// Whether the record at the file's position names a chart of `ownerType` as
// its owner (the file position is kept). Both chart plug-ins own the set and
// button type ids; each takes only the records of its own charts.
bool OwnedBy(HANDLE file, int ownerType);
// A set record (17, 18, 19) of a chart of `ownerType` goes to PersArray for
// its chart to claim; other types and other owners are left alone.
void LoadChartSet(int type, HANDLE file, int ownerType);
// A chart button record (WToolBTN1, and WToolBTN4 of the line chart) of a
// chart of `ownerType` becomes a canvas object; true when the type is a
// chart button type, whoever owns the record.
bool LoadChartButton(int type, HANDLE file, int ownerType);
// A chart placed from the menu: listed, on the current layer, then the
// properties dialog; Cancel takes it away again, OK makes its sets anew.
void PlaceChartTool(ChartTool* chart);
// What the chart libraries do on every call of their entry: the bar and
// cool controls; on process attach their menu entry and the resource
// library; on detach the log closes.
void ChartLibraryEntry(DWORD reason, int type, const char* menuCaption, HINSTANCE& resources);
