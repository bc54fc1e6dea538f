// What the device-model tests know of the test-double controller plug-in.
#pragma once

#include <windows.h>

class APPOBJ;
class CDvDevice;

enum { TestCtrlDeviceType = 0x2000009, TestLampType = 0x2000065 };

typedef APPOBJ* (*PlaceLampFn)(CDvDevice* device, int ax, int ay, int tx, int ty, int lx, int ly);
