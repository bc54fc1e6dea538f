// Shared pieces of the canvas tests: a concrete canvas object that saves and
// loads like every real one, a shown window whose pixels can be read back, and
// a small profile reader.
#pragma once

#include <windows.h>

#include <string>

#include "apotext.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "testsupport.h"

namespace canvastest {

// A filled box: draws its box in its colour, then the base drawing.
class TestBox : public APPOBJ {
public:
    uint32_t Color = RGB(0, 0, 255);
    uint32_t Extra = 0;
    enum { RecordSize = 220, Type = 0x2000077 };

    TestBox(HWND window, int x, int y, int w, int h, const char* name = "TestBox");
    explicit TestBox(HANDLE file);
    explicit TestBox(TestBox* source) : APPOBJ(source), Color(source->Color) { SetSize(RecordSize); SetType(Type); }

    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    void BuildId() override;
    void BuildLink() override;
    void NSaveToFile(HANDLE file, int mode) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void GetMember() override;

    // Exposed for the tests.
    using APPBase::HitRanges;
};

// A capture tool with the contract left empty (the base is abstract).
class PlainCapture : public APToolMultiCap {
public:
    using APToolMultiCap::APToolMultiCap;
    void ConnectSet(APPOBJ*, short) override {}
    void NotifyAllSets(unsigned long) override {}
};

// A shown window whose client area is read back into a DIB.
class Screen : public testsupport::TestScreen {
public:
    explicit Screen(int width = 200, int height = 150) : TestScreen("canvas", width, height) {}
};

// Reads a profile written by the tests the way the loader does: texts to
// PersArray, boxes to `array`; then every object claims its members.
void LoadTestProfile(HANDLE file);
// Empties `array` and PersArray, deleting what they hold.
void ClearLists();

}  // namespace canvastest
