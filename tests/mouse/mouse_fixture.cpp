/*
 * Provides the fixture shared by the mouse tests: a white canvas window whose procedure records
 * status text, WM_COMMAND ids and shown popup menus into one CanvasRecord. It also defines fake
 * object, tool and comm types that log each call into a space-separated string as "name.Method".
 * SetUp creates the canvas and installs one creation hook per table, and each hook places a fake
 * only when asked for its own type. Reset deletes everything in the global arrays and returns the
 * mouse-related globals to fixed values; it runs at both SetUp and TearDown. Press, Move, Release
 * and Right pass points straight to the mouse handlers, sharing the fixture's mode between calls.
 */
#include "mouse_fixture.h"

#include "globals.h"
#include "mouse.h"
#include "profile.h"
#include "registry.h"
#include "render.h"
#include "testsupport.h"
#include "undo.h"

namespace {

// WM_TIMER compares against this id, so only the menu-closing timer ends a menu.
const UINT_PTR MenuCloseTimer = 77;

// File-scope state returned through CallLog and Canvas; Reset clears both between tests.
std::string g_log;
CanvasRecord g_canvas;
HMENU g_openMenu = nullptr;

// Replaces the recorded items with each item's id and caption, each caption cut to 63 characters.
void RecordMenu(HMENU menu)
{
    g_canvas.menuItems.clear();
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        g_canvas.menuItems.push_back({GetMenuItemID(menu, i), text});
    }
}

LRESULT CALLBACK CanvasProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case StatusTextMessage:
        // A null lParam is stored as "<null>", so the test still sees that the message arrived.
        g_canvas.status.push_back(lp ? reinterpret_cast<const char*>(lp) : "<null>");
        return 0;
    case WM_COMMAND:
        g_canvas.commands.push_back(LOWORD(wp));
        return 0;
    case WM_INITMENUPOPUP:
        g_openMenu = HMENU(wp);
        ++g_canvas.menusShown;
        RecordMenu(g_openMenu);
        // Closed from a timer once it is up: no test waits for an operator.
        SetTimer(w, MenuCloseTimer, 150, nullptr);
        return 0;
    case WM_TIMER:
        if (wp == MenuCloseTimer) {
            KillTimer(w, MenuCloseTimer);
            // "#32768" is the system class of popup menus. Its rectangle is recorded before
            // EndMenu, so tests can check where the menu opened.
            HWND popup = FindWindowA("#32768", nullptr);
            if (popup) GetWindowRect(popup, &g_canvas.menuRect);
            EndMenu();
        }
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND MakeCanvas()
{
    // The class is registered once per process, while a new window is made for each test.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CanvasProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "MouseCanvas";
        RegisterClassA(&wc);
        registered = true;
    }
    HWND w = CreateWindowA("MouseCanvas", "canvas", WS_OVERLAPPEDWINDOW, 120, 90, 500, 400, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    UpdateWindow(w);
    return w;
}

// Each hook ignores any type but its own fake's. New fakes are named "N" and are 10 by 10.
extern "C" void FakeChildCreate(int type, POINT at)
{
    if (type == FakeObjectType) AddToarray(new FakeObject("N", at.x, at.y, 10, 10));
}
extern "C" void FakeToolCreate(int type)
{
    if (type == FakeToolType) AddToAPToolArray(new FakeTool("N", 0, 0, 10, 10));
}
extern "C" void FakeCommCreate(int type, HWND)
{
    if (type == FakeCommType) WCArray.push_back(new FakeComm("N", 0, 0, 10, 10));
}

}  // namespace

std::string& CallLog() { return g_log; }

// Entries are joined by single spaces, for example "A.Draw B.MoveToPos".
void LogCall(const std::string& who, const std::string& what)
{
    if (!g_log.empty()) g_log += ' ';
    g_log += who + "." + what;
}

CanvasRecord& Canvas() { return g_canvas; }

// ---------------------------------------------------------------------------

FakeObject::FakeObject(const char* n, int x, int y, int w, int h) : APPOBJ(nullptr, x, y, w, h, "FakeObject"), name(n)
{
    SetType(FakeObjectType);
}

void FakeObject::Draw(HWND, int, int, int, int) { LogCall(name, "Draw"); }
void FakeObject::ReDraw(HWND, int, int, int, int, bool) { LogCall(name, "ReDraw"); }

void FakeObject::MoveToPos(HWND, int x, int y, int, int, int, int)
{
    LogCall(name, "MoveToPos");
    X = x;
    Y = y;
    // The outline and hit rectangle depend on X and Y, so both are recomputed after a move.
    ComputeOutline();
    ComputeHitRect();
}

void FakeObject::ResizeTo(HWND, int x, int y, int, int)
{
    LogCall(name, "ResizeTo");
    // x and y are the new bottom-right corner: with X at 10 and x at 40, Width becomes 30.
    Width = x - X;
    Height = y - Y;
    ComputeHitRect();
}

void FakeObject::RunCmd(HWND, int, int, int, int, unsigned int message)
{
    LogCall(name, "RunCmd" + std::to_string(message));
    messages.push_back(message);
    if (onRun) {
        // Cleared before the call, so the callback fires once and may set a new onRun or run
        // another command without recursing into itself.
        auto run = onRun;
        onRun = nullptr;
        run(this);
    }
}

void FakeObject::NSaveToFile(HANDLE file, int mode)
{
    // Counts saves, then writes the image ahead of the base class's data.
    ++saves;
    WriteImage(file);
    APPOBJ::NSaveToFile(file, mode);
}

void FakeObject::DoMenu(HMENU menu)
{
    LogCall(name, "DoMenu");
    APPOBJ::DoMenu(menu);
}

FakeTool::FakeTool(const char* n, int x, int y, int w, int h) : APPTool(nullptr, x, y, w, h, "FakeTool"), name(n)
{
    SetType(FakeToolType);
}

void FakeTool::Draw(HWND, int, int, int, int) { LogCall(name, "Draw"); }
void FakeTool::ReDraw(HWND, int, int, int, int, bool) { LogCall(name, "ReDraw"); }

void FakeTool::MoveToPos(HWND, int x, int y, int, int, int, int)
{
    LogCall(name, "MoveToPos");
    X = x;
    Y = y;
    ComputeHitRect();
}

void FakeTool::ResizeTo(HWND, int x, int y, int, int)
{
    LogCall(name, "ResizeTo");
    Width = x - X;
    Height = y - Y;
    ComputeHitRect();
}

void FakeTool::RunCmd(HWND, int, int, int, int, unsigned int message)
{
    LogCall(name, "RunCmd" + std::to_string(message));
    // FakeTool sets AppState to 3 for a command and to 2 for a callout, so tests can tell which
    // path ran.
    AppState = 3;
}

void FakeTool::RunCallout(HWND, int, int, int, int)
{
    LogCall(name, "RunCallout");
    AppState = 2;
}

void FakeTool::CheckCallout(HWND, int, int, int, int) { LogCall(name, "CheckCallout"); }

FakeComm::FakeComm(const char* n, int x, int y, int w, int h) : WComCT(nullptr, x, y, w, h, "FakeComm"), name(n) {}

void FakeComm::Draw(HWND, int, int, int, int) { LogCall(name, "Draw"); }

void FakeComm::MoveToPos(HWND, int x, int y, int, int, int, int)
{
    LogCall(name, "MoveToPos");
    X = x;
    Y = y;
    // FakeComm sets its hit rectangle directly from the new position and size.
    HitRect = {X, Y, X + Width, Y + Height};
}

// ---------------------------------------------------------------------------

void MouseTest::SetUp()
{
    testsupport::ClearBoxes();
    window = MakeCanvas();
    // Lets the new window process its pending messages before a test starts.
    testsupport::PumpMessages(30);
    ChildCreateTable.assign(1, FakeChildCreate);
    ToolCreateTable.assign(1, FakeToolCreate);
    CommCreateTable.assign(1, FakeCommCreate);
    Reset();
}

void MouseTest::Reset()
{
    for (APPOBJ* o : ::array) {
        // Each object's texts are freed before the object is deleted.
        if (o) o->FreeTexts();
        delete o;
    }
    ::array.clear();
    for (APPTool* t : APToolArray) delete t;
    APToolArray.clear();
    for (WComCT* c : WCArray) delete c;
    WCArray.clear();
    SetTextFrame(nullptr);
    TextOwner = nullptr;
    PlaceText = nullptr;
    pointlist.clear();
    WCPointList.clear();
    ToolPointList.clear();
    if (GetCapture()) ReleaseCapture();
    // Dropping any pending paint lets update-region checks start empty.
    if (window) ValidateRect(window, nullptr);
    g_log.clear();
    g_canvas = CanvasRecord{};
    AppState = 0;
    AppCommand = 0;
    CurrentLayer = -1;
    SelectedLayer = -1;
    GSnap = false;
    XGridSize = YGridSize = 20;
    UndoSaved = 0;
    SCommand = 2;
    ActiveToolIndex = -1;
    mode = 0;
}

void MouseTest::TearDown()
{
    Reset();
    ChildCreateTable.clear();
    ToolCreateTable.clear();
    CommCreateTable.clear();
    DestroyWindow(window);
    window = nullptr;
    testsupport::PumpMessages(10);
}

FakeObject* MouseTest::AddObject(const char* name, int x, int y, int w, int h)
{
    // Pushed straight onto the array, whereas the creation hook goes through AddToarray.
    auto* o = new FakeObject(name, x, y, w, h);
    ::array.push_back(o);
    return o;
}

FakeTool* MouseTest::AddTool(const char* name, int x, int y, int w, int h)
{
    auto* t = new FakeTool(name, x, y, w, h);
    APToolArray.push_back(t);
    return t;
}

FakeComm* MouseTest::AddComm(const char* name, int x, int y, int w, int h)
{
    auto* c = new FakeComm(name, x, y, w, h);
    WCArray.push_back(c);
    return c;
}

void MouseTest::Press(int x, int y, unsigned flags)
{
    // mode is passed by pointer, so the state a handler sets carries over to the next Press, Move
    // or Release.
    DoLButtonDown(window, flags, POINT{x, y}, &mode, APWidget, -1, -1, 0, 0);
}

void MouseTest::Move(int x, int y, unsigned flags)
{
    DoMouseMove(window, flags, POINT{x, y}, &mode, APWidget, -1, -1, 0, 0);
}

void MouseTest::Release(int x, int y, unsigned flags)
{
    DoLButtonUp(window, flags, POINT{x, y}, &mode, APWidget, -1, -1, 0, 0);
}

void MouseTest::Right(int x, int y)
{
    // Always sends MK_RBUTTON as the key flags.
    DoRButtonDown(window, MK_RBUTTON, POINT{x, y}, &mode, APWidget, -1, -1, 0, 0);
}
