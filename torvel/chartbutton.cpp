#include "chartsetup.h"

// Chart buttons are placed once the system lamp they derive from exists.
APPBase* PlaceChartButton(ChartTool*, HWND, const char*, int, bool) { return nullptr; }

#include "chartload.h"

bool LoadChartButton(int, HANDLE, int) { return false; }
