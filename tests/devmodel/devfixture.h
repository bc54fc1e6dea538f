// Shared set-up of the device-model tests: the test-double controller
// plug-in is registered and loaded once; every test starts and ends with
// empty lists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "firmware.h"
#include "globals.h"
#include "registry.h"
#include "testctrl.h"
#include "testsupport.h"
#include "wiomsg.h"

namespace devtest {

// Deletes every canvas object, tool, request and pending record.
void ClearAll();

class DevModel : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A controller placed through the plug-in's create function.
    CDvDevice* PlaceDevice();
    // A lamp wired through the plug-in's placement: assembly hit point,
    // terminal hit point, lamp position.
    CDvIODevice* PlaceLamp(CDvDevice* device, int ax, int ay, int tx, int ty, int lx, int ly);

    static PlaceLampFn placeLamp_;
};

CDvAct* FindAct(CDvDevice* device, const char* name);
CDvTermAct* FindTermAct(CDvDevice* device, const char* name);
CDvTermination* FindTerminal(CDvDevice* device, const char* assembly, const char* terminal);
std::vector<std::string> AssemblyNames(CDvDevice* device);
std::vector<std::string> ActionNames(CDvDevice* device);

}  // namespace devtest
