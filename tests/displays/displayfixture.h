// Shared pieces of the display tests: a field device with a plain data map
// that records the commands it is given, an I/O point to own formatters, a
// shown window read back by pixels, and an event tool that notes its events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apptool.h"
#include "cdvbdata.h"
#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdviodevice.h"
#include "globals.h"
#include "testsupport.h"

namespace disptest {

// A device whose data map is one zeroed buffer of `size` bytes.
class FakeDevice : public CDvDevice {
public:
    struct Command {
        unsigned char command, state;
    };
    std::vector<Command> Commands;

    explicit FakeDevice(unsigned size = 32);
    void BuildStruct(HWND) override {}
    void ExecuteCmd(HWND window, unsigned char command, unsigned char state, CDvData* data) override;
    uint8_t* Bytes() const { return DataMap->Buffer; }
};

// Binds an I/O point to the device's map at pos (as wiring does).
void Bind(CDvIODevice* point, FakeDevice* device, int pos, unsigned length, bool keepOrder = false);

// The smallest concrete I/O point: owner of formatters in the table tests.
class Point : public CDvIODevice {
public:
    Point() : CDvIODevice(nullptr, 0, 0, 10, 10, "point") {}
    void Export() override {}
};

// An event tool that notes every event.
class NotingEventTool : public APToolEvDev {
public:
    struct Event {
        unsigned char key;
        std::string text;
    };
    std::vector<Event> Events;
    NotingEventTool() : APToolEvDev(nullptr, 0, 0, 10, 10, "events") {}
    void PutEvent(unsigned char key, char* text) override { Events.push_back({key, text ? text : ""}); }
};

// A capture tool that notes what it is handed.
class NotingCaptureTool : public APToolMultiCap {
public:
    struct Sample {
        int set;
        float x, y;
    };
    std::vector<Sample> Samples;
    NotingCaptureTool() : APToolMultiCap(nullptr, 0, 0, 10, 10, "chart", 0) {}
    void ConnectSet(APPOBJ*, short) override {}
    void NotifyAllSets(unsigned long) override {}
    void PutData(unsigned char set, float x, float y) override { Samples.push_back({set, x, y}); }
    void PutData(float x, float y) override { Samples.push_back({-1, x, y}); }
};

// A shown window whose client area is read back into a DIB.
// Starts white.
class Screen : public testsupport::TestScreen {
public:
    explicit Screen(int width = 200, int height = 120) : TestScreen("displays", width, height) { Clear(); }
};

// Deletes every canvas object, tool and pending record.
void ClearAll();

class DisplayTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace disptest
