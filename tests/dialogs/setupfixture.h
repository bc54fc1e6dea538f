// Shared pieces of the set-up dialog tests: named capture and event tools in
// the tool list, an I/O object wired to a named action and terminal, and a
// fixture that empties the lists around each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apptool.h"
#include "cdvact.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "testsupport.h"

namespace setuptest {

// Edits and buttons of the system colour dialog.
enum { ColorRed = 706, ColorGreen = 707, ColorBlue = 708, AddToCustom = 712 };

// A capture tool with a name and a number of sets that notes its connections.
class CaptureTool : public APToolMultiCap {
public:
    struct Connection {
        APPOBJ* object;
        short set;
    };
    std::vector<Connection> Connections;
    short Sets;
    CaptureTool(const char* name, short sets = 8);
    void ConnectSet(APPOBJ* object, short set) override;
    void NotifyAllSets(unsigned long) override {}
    short GetSetNumber(APPOBJ* object) override;
    short GetSetCount() override { return Sets; }
};

// An event tool with named event classes. SelectEventInfo answers with the
// class queued in `answer` (or refuses when `answers` is false) and notes
// every event it is handed.
class EventTool : public APToolEvDev {
public:
    struct Class {
        int key;
        std::string name;
    };
    std::vector<Class> Classes;
    bool answers = true;
    int answer = -1;                 // the class key the "user" picks, -1: none
    int selections = 0;              // how often a choice was asked for
    std::vector<std::string> Events;
    explicit EventTool(const char* name);
    bool SelectEventInfo(HWND window, APTEv* info) override;
    bool GetEventInfo(HWND window, APTEv* info, int key) override;
    void PutEvent(unsigned char key, char* text) override;
};

// Adds an event tool to the tool list (the list owns it).
EventTool* AddEventTool(const char* name, std::vector<EventTool::Class> classes);

// Adds a capture tool to the tool list (the list owns it).
CaptureTool* AddCaptureTool(const char* name, short sets = 8);

// Wires an I/O object to an action and terminal of these names (no device).
class Wiring {
public:
    Wiring(CDvIODevice* object, const char* action, const char* terminal);
    ~Wiring();

private:
    CDvIODevice* object_;
    CDvAct action_;
    CDvTermination terminal_;
    CDvTermAct* termAct_;
};

// Empties the canvas, tool and pending lists and the recorded boxes before and after.
class SetupTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

using testsupport::ControlPixel;

}  // namespace setuptest
