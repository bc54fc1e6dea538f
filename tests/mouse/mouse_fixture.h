// Fake canvas objects, tools and communication objects that log the calls the
// mouse handling makes, and a canvas window that records the status texts
// (1029), the commands it receives and the pop-up menus shown over it (which
// it closes from a timer, so no test blocks in a menu).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "appbase.h"
#include "apptool.h"
#include "iobase.h"
#include "wcomct.h"

// Calls of interest, in order: "A.MoveToPos A.RunCmd513 ...".
std::string& CallLog();
void LogCall(const std::string& who, const std::string& what);

class FakeObject : public APPOBJ {
public:
    FakeObject(const char* name, int x, int y, int w, int h);
    void Draw(HWND window, int dx, int dy, int a, int b) override;
    void ReDraw(HWND window, int dx, int dy, int a, int b, bool clear) override;
    void MoveToPos(HWND window, int x, int y, int a, int b, int dx, int dy) override;
    void ResizeTo(HWND window, int x, int y, int a, int b) override;
    void RunCmd(HWND window, int a, int b, int dx, int dy, unsigned int message) override;
    void NSaveToFile(HANDLE file, int mode) override;
    void DoMenu(HMENU menu) override;
    std::string name;
    std::vector<unsigned> messages;   // RunCmd messages
    int saves = 0;
    // Called from RunCmd, once, when set (a button whose command adds objects).
    void (*onRun)(FakeObject*) = nullptr;
};

class FakeTool : public APPTool {
public:
    FakeTool(const char* name, int x, int y, int w, int h);
    void Draw(HWND window, int dx, int dy, int a, int b) override;
    void ReDraw(HWND window, int dx, int dy, int a, int b, bool clear) override;
    void MoveToPos(HWND window, int x, int y, int a, int b, int dx, int dy) override;
    void ResizeTo(HWND window, int x, int y, int a, int b) override;
    // Takes the mouse like a chart: AppState 3 until a callout press.
    void RunCmd(HWND window, int a, int b, int dx, int dy, unsigned int message) override;
    void RunCallout(HWND window, int x, int y, int dx, int dy) override;
    void CheckCallout(HWND window, int x, int y, int dx, int dy) override;
    std::string name;
};

class FakeComm : public WComCT {
public:
    FakeComm(const char* name, int x, int y, int w, int h);
    void Draw(HWND window, int dx, int dy, int a, int b) override;
    void MoveToPos(HWND window, int x, int y, int a, int b, int dx, int dy) override;
    std::string name;
};

// Type ids the fake creators answer to (as plug-in create functions do).
enum : int { FakeObjectType = 0x20000F1, FakeToolType = 0xF2, FakeCommType = 0x10000F3 };

// The canvas window and what reached it.
struct CanvasRecord {
    std::vector<std::string> status;      // texts of message 1029
    std::vector<UINT> commands;           // WM_COMMAND ids
    // The last pop-up menu seen while it was open: items and screen position.
    std::vector<std::pair<UINT, std::string>> menuItems;
    RECT menuRect = {};
    int menusShown = 0;
};
CanvasRecord& Canvas();

class MouseTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Empties the canvas and sets the shared state back (same window).
    void Reset();

    FakeObject* AddObject(const char* name, int x, int y, int w = 40, int h = 40);
    FakeTool* AddTool(const char* name, int x, int y, int w = 40, int h = 40);
    FakeComm* AddComm(const char* name, int x, int y, int w = 40, int h = 40);

    void Press(int x, int y, unsigned flags = MK_LBUTTON);
    void Move(int x, int y, unsigned flags = MK_LBUTTON);
    void Release(int x, int y, unsigned flags = 0);
    void Right(int x, int y);

    HWND window = nullptr;
    int mode = 0;
};
