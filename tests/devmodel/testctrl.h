// What the device-model tests know of the test-double controller plug-in.
#pragma once

#include <windows.h>

class APPOBJ;
class CDvDevice;

enum { TestCtrlDeviceType = 0x2000009, TestLampType = 0x2000065 };

typedef APPOBJ* (*PlaceLampFn)(CDvDevice* device, int ax, int ay, int tx, int ty, int lx, int ly);

// What the plug-in counts: its devices, lamps and message groups alive now,
// and the sends its groups were asked for, by whether the group was alive.
struct TestCtrlCounts {
    long devices, lamps, groups;
    long sends, deadSends;
};
typedef void (*CountsFn)(TestCtrlCounts* out);
