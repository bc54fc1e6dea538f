// Kavrun's frame, bars, commands, status texts, command line and splash, in
// the test's own process.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ChildView.h"
#include "Splash.h"
#include "globals.h"
#include "iobase.h"
#include "kavrun_fixture.h"
#include "kavrun_process.h"
#include "menuarray.h"
#include "resource.h"
#include "rqthread.h"
#include "testsupport.h"

namespace {

// Reads an item's text by position into a zeroed 128-byte buffer, so a failed lookup gives an
// empty string and longer texts come back cut to 127 characters.
std::string MenuText(HMENU menu, int pos)
{
    char text[128] = {};
    GetMenuStringA(menu, pos, text, sizeof text, MF_BYPOSITION);
    return text;
}

// Asks the frame for the states of a popup's items as it does before showing it.
UINT ItemState(HWND frame, HMENU popup, UINT id)
{
    // WM_INITMENUPOPUP lets the frame run its update handlers and set the grayed and checked flags
    // first; without it GetMenuState would report whatever states were set last.
    SendMessageA(frame, WM_INITMENUPOPUP, WPARAM(popup), 0);
    return GetMenuState(popup, id, MF_BYCOMMAND);
}

}  // namespace

using KavrunFrame = KavrunFixture;

TEST_F(KavrunFrame, ViewIsTheHostWindow)
{
    // Both globals are zeroed first, so the values 1 and 2 checked below can only have come from
    // Start and not from an earlier test.
    AppState = 0;
    ZNEnvironment = 0;
    ASSERT_TRUE(Start());
    ASSERT_NE(viewWnd(), nullptr);
    EXPECT_EQ(hWndMain, viewWnd());
    EXPECT_EQ(ZNEnvironment, 1);
    EXPECT_EQ(AppState, 2);
    EXPECT_EQ(GetDlgCtrlID(viewWnd()), 0xE900);
    EXPECT_EQ(GetParent(viewWnd()), frameWnd());
    // The view carries the sunken client edge while the frame does not, so only one edge is drawn
    // around the canvas.
    LONG style = GetWindowLongA(viewWnd(), GWL_STYLE), ex = GetWindowLongA(viewWnd(), GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_TRUE(ex & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongA(frameWnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(IsZoomed(frameWnd())) << "the frame starts maximised";
    EXPECT_EQ(Caption(), "Kavrun");
    // The watchdog timer runs from the view's creation on.
    EXPECT_TRUE(KillTimer(viewWnd(), CCanvasView::WatchdogTimer));

    // The view fills the frame between the toolbar and the status bar.
    RECT frameClient, view, bar, tool;
    GetClientRect(frameWnd(), &frameClient);
    GetWindowRect(viewWnd(), &view);
    GetWindowRect(frame()->statusBarControl().hwnd(), &bar);
    GetWindowRect(frame()->toolBarControl().hwnd(), &tool);
    // All three rectangles are in screen coordinates. The view's top meets the toolbar's bottom
    // and its bottom meets the status bar's top. Its width equals the frame's client width because
    // a client rectangle's left is always 0.
    EXPECT_EQ(view.top, tool.bottom);
    EXPECT_EQ(view.bottom, bar.top);
    EXPECT_EQ(view.right - view.left, frameClient.right);
}

TEST_F(KavrunFrame, MenuHasItsCommands)
{
    ASSERT_TRUE(Start());
    HMENU bar = GetMenu(frameWnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    EXPECT_EQ(MenuText(bar, 0), "&File");
    EXPECT_EQ(MenuText(bar, 1), "Options");
    EXPECT_EQ(MenuText(bar, 2), "&View");
    EXPECT_EQ(MenuText(bar, 3), "&Help");

    // One row per menu entry: the popup, the position in it, the expected text and the command id.
    struct Item { HMENU menu; int pos; const char* text; UINT id; };
    HMENU file = GetSubMenu(bar, 0), options = GetSubMenu(bar, 1), view = GetSubMenu(bar, 2),
          help = GetSubMenu(bar, 3);
    ASSERT_EQ(GetMenuItemCount(options), 2);
    HMENU poll = GetSubMenu(options, 1);
    EXPECT_EQ(MenuText(options, 1), "Poll");
    // Each row is checked for both text and id, so a renamed or renumbered command fails and the
    // message names the item.
    const Item items[] = {
        {file, 0, "Open...", 32771},
        {file, 1, "E&xit", 57665},
        {options, 0, "Setup Communications...", 32772},
        {poll, 0, "Start", 32773},
        {poll, 1, "Stop", 32774},
        {view, 0, "&Toolbar", 59392},
        {view, 1, "&Status Bar", 59393},
        {help, 0, "&About Plexa Runtime...", 57664},
    };
    for (const Item& item : items) {
        EXPECT_EQ(MenuText(item.menu, item.pos), item.text);
        EXPECT_EQ(GetMenuItemID(item.menu, item.pos), item.id) << item.text;
    }
    // The counts catch extra items beyond those listed in the table.
    EXPECT_EQ(GetMenuItemCount(file), 2);
    EXPECT_EQ(GetMenuItemCount(poll), 2);
    EXPECT_EQ(GetMenuItemCount(view), 2);
    EXPECT_EQ(GetMenuItemCount(help), 1);
}

TEST_F(KavrunFrame, MenuStatesFollowTheCommands)
{
    ASSERT_TRUE(Start());
    HMENU bar = GetMenu(frameWnd());
    HMENU file = GetSubMenu(bar, 0), options = GetSubMenu(bar, 1), view = GetSubMenu(bar, 2);
    HMENU poll = GetSubMenu(options, 1);

    // Open, Exit, Start and Stop are enabled with the channel closed; Start's own refusal without
    // a channel is checked in the poll test.
    EXPECT_FALSE(ItemState(frameWnd(), file, 32771) & MF_GRAYED);
    EXPECT_FALSE(ItemState(frameWnd(), file, 57665) & MF_GRAYED);
    EXPECT_FALSE(ItemState(frameWnd(), poll, 32773) & MF_GRAYED);
    EXPECT_FALSE(ItemState(frameWnd(), poll, 32774) & MF_GRAYED);

    // Setup Communications is off while a channel is open.
    CommConnected = false;
    // CommConnected is flipped both ways to show that the item follows it. It is left false
    // afterwards so the steps below start with the channel closed.
    EXPECT_FALSE(ItemState(frameWnd(), options, 32772) & MF_GRAYED);
    CommConnected = true;
    EXPECT_TRUE(ItemState(frameWnd(), options, 32772) & MF_GRAYED);
    CommConnected = false;

    // Toolbar and status bar are shown, checked, and hidden by their commands.
    HWND toolbar = frame()->toolBarControl().hwnd(), status = frame()->statusBarControl().hwnd();
    EXPECT_TRUE(ItemState(frameWnd(), view, 59392) & MF_CHECKED);
    EXPECT_TRUE(ItemState(frameWnd(), view, 59393) & MF_CHECKED);
    RECT before;
    GetWindowRect(viewWnd(), &before);
    // Each view command toggles its bar: the first call hides it, the second at the end shows it
    // again.
    Command(59392);
    EXPECT_FALSE(IsWindowVisible(toolbar));
    EXPECT_FALSE(ItemState(frameWnd(), view, 59392) & MF_CHECKED);
    Command(59393);
    EXPECT_FALSE(IsWindowVisible(status));
    EXPECT_FALSE(ItemState(frameWnd(), view, 59393) & MF_CHECKED);
    RECT bare, frameClient;
    GetWindowRect(viewWnd(), &bare);
    GetClientRect(frameWnd(), &frameClient);
    EXPECT_LT(bare.top, before.top) << "the view takes the toolbar's room";
    EXPECT_GT(bare.bottom, before.bottom) << "the view takes the status bar's room";
    // With both bars hidden, the view's height equals the frame's whole client height.
    EXPECT_EQ(bare.bottom - bare.top, frameClient.bottom);
    Command(59392);
    Command(59393);
    EXPECT_TRUE(IsWindowVisible(toolbar));
    EXPECT_TRUE(IsWindowVisible(status));
    RECT again;
    GetWindowRect(viewWnd(), &again);
    // After both bars return, the view is back at its first rectangle, so hiding and showing leave
    // no offset.
    EXPECT_EQ(again.top, before.top);
    EXPECT_EQ(again.bottom, before.bottom);
}

TEST_F(KavrunFrame, ToolbarButtonsAndStates)
{
    ASSERT_TRUE(Start());
    HWND toolbar = frame()->toolBarControl().hwnd();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(GetDlgCtrlID(toolbar), 0xE800);
    // Command ids in button order; 0 marks a separator, which is checked only for its style.
    const int expected[] = {57635, 57634, 57637, 0, 57607, 0, 57664};
    ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 7);
    for (int i = 0; i < 7; ++i) {
        TBBUTTON b = {};
        SendMessageA(toolbar, TB_GETBUTTON, i, LPARAM(&b));
        if (expected[i] == 0) {
            EXPECT_TRUE(b.fsStyle & TBSTYLE_SEP) << "entry " << i;
        } else {
            EXPECT_EQ(b.idCommand, expected[i]) << "entry " << i;
            EXPECT_FALSE(b.fsStyle & TBSTYLE_SEP) << "entry " << i;
        }
    }
    // Button states are read only after pumping; read before this, they would be the toolbar's
    // initial states.
    Pump(50);   // idle work sets the button states
    // Only About has a handler; the others are shown disabled.
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONENABLED, 57664, 0));
    for (int id : {57635, 57634, 57637, 57607})
        EXPECT_FALSE(SendMessageA(toolbar, TB_ISBUTTONENABLED, id, 0)) << id;
}

TEST_F(KavrunFrame, StatusBarHasFourPanes)
{
    ASSERT_TRUE(Start());
    HWND bar = frame()->statusBarControl().hwnd();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetDlgCtrlID(bar), 0xE801);
    int edges[8] = {};
    // SB_GETPARTS fills up to 8 right edges and returns the pane count. The edges add up the pane
    // widths 400, 64, 200 and 200, giving 400, 464, 664 and 864.
    ASSERT_EQ(SendMessageA(bar, SB_GETPARTS, 8, LPARAM(edges)), 4);
    EXPECT_EQ(edges[0], 400);
    EXPECT_EQ(edges[1], 400 + 64);
    EXPECT_EQ(edges[2], 400 + 64 + 200);
    EXPECT_EQ(edges[3], 400 + 64 + 200 + 200);
    EXPECT_EQ(PaneText(0), "Ready");
    for (int pane = 1; pane < 4; ++pane) {
        EXPECT_EQ(PaneText(pane), "") << pane;
        // The pane's drawing type is in the high word of SB_GETTEXTLENGTH's result; panes 1 to 3
        // are raised, and pane 0 is not checked.
        EXPECT_EQ(HIWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, pane, 0)) & SBT_POPOUT, SBT_POPOUT);
    }
    for (int pane = 0; pane < 4; ++pane) {
        UINT id, style;
        int width;
        // Every pane has id 0, so no pane is tied to a command's update handler.
        frame()->statusBarControl().GetPaneInfo(pane, id, style, width);
        EXPECT_EQ(id, 0u) << "pane " << pane;
    }
    EXPECT_EQ(MainStatusBar, &frame()->statusBarControl());
}

TEST_F(KavrunFrame, MenuPromptsGoToTheMessagePane)
{
    ASSERT_TRUE(Start());
    // Selecting the Start item puts its prompt into pane 0.
    SendMessageA(frameWnd(), WM_MENUSELECT, MAKEWPARAM(32773, MF_STRING), LPARAM(GetMenu(frameWnd())));
    EXPECT_EQ(PaneText(0), "Start polling");
    // Flags of 0xFFFF with a null menu mean the menu closed, and pane 0 goes back to "Ready".
    SendMessageA(frameWnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(PaneText(0), "Ready");
}

TEST_F(KavrunFrame, PollCommandsAndStatusTexts)
{
    ASSERT_TRUE(Start());

    // Without an open channel Poll Start does nothing.
    CommConnected = false;
    // A nonzero period would choose timed polling, so this step shows that the closed channel
    // alone blocks Start.
    EvTimer = 1000;
    Command(32773);
    EXPECT_FALSE(EvTimerActive);
    // KillTimer returns FALSE when the timer does not exist, which makes it a probe. A TRUE result
    // also removes the timer, so later steps that need it must start it again.
    EXPECT_FALSE(KillTimer(viewWnd(), CCanvasView::StatusTimer));
    EXPECT_FALSE(KillTimer(viewWnd(), CCanvasView::PollTimer));

    // Timed polling.
    CommConnected = true;
    Command(32773);
    EXPECT_TRUE(EvTimerActive);
    EXPECT_FALSE(UseEvTrigger);
    EXPECT_STREQ(PollStatusText, "Poll:Active");
    EXPECT_STREQ(ConnectionStatusText, "Connected");
    // Start sets the text globals at once, but the panes change only when a timer refreshes them.
    EXPECT_EQ(PaneText(2), "") << "texts show at the next refresh";
    nPolls = 12;
    nReplies = 11;
    nTimeouts = 1;
    Tick(CCanvasView::PollTimer);
    // The poll tick writes ", P:" with a space after the comma; the status-timer and watchdog
    // refreshes below write ",P:" without it. Both forms are pinned here.
    EXPECT_EQ(PaneText(2), "Poll:Active, P:12 R:11");
    EXPECT_EQ(PaneText(3), "Connected, TO:1");
    // This probe also removes the reply timer, so it does not tick later in the test.
    EXPECT_TRUE(KillTimer(viewWnd(), CCanvasView::ReplyTimer)) << "each poll tick starts timer 2";

    // Timer 4 refreshes once and stops itself.
    nPolls = 13;
    // Timer 4 shows the new count (13) once and then kills itself, as the probe below shows.
    Tick(CCanvasView::StatusTimer);
    EXPECT_EQ(PaneText(2), "Poll:Active,P:13 R:11");
    EXPECT_FALSE(KillTimer(viewWnd(), CCanvasView::StatusTimer));

    // Poll Stop.
    Command(32774);
    // Stop writes its text to pane 2 at once, without waiting for a refresh.
    EXPECT_EQ(PaneText(2), "Poll:Stopped");
    EXPECT_FALSE(EvTimerActive);
    EXPECT_FALSE(UseEvTrigger);
    EXPECT_FALSE(KillTimer(viewWnd(), CCanvasView::PollTimer));
    EXPECT_TRUE(KillTimer(viewWnd(), CCanvasView::WatchdogTimer)) << "the watchdog goes on";
    EXPECT_EQ(PaneText(1), "") << "pane 1 stays empty";
}

TEST_F(KavrunFrame, ContinuousPollingShowsCountsOnTheWatchdog)
{
    ASSERT_TRUE(Start());
    // Only the view counts here: a running thread would start the cycle at
    // once and zero the watchdog count meanwhile.
    ASSERT_TRUE(StopRQThread());
    CommConnected = true;
    // A period of 0 selects continuous polling: UseEvTrigger is set and no poll timer is created.
    EvTimer = 0;
    Command(32773);
    EXPECT_STREQ(PollStatusText, "Poll:Continuous");
    EXPECT_TRUE(EvTimerActive);
    EXPECT_TRUE(UseEvTrigger);
    EXPECT_FALSE(KillTimer(viewWnd(), CCanvasView::PollTimer)) << "no poll timer without a period";
    nPolls = 3;
    nReplies = 2;
    nTimeouts = 0;
    // The watchdog count starts at 0, so one tick must leave it at 1.
    SysTimerValue = 0;
    Tick(CCanvasView::WatchdogTimer);
    EXPECT_EQ(SysTimerValue, 1);
    EXPECT_EQ(PaneText(2), "Poll:Active,P:3 R:2");
    EXPECT_EQ(PaneText(3), "Connected, TO:0");

    // Timed polling leaves the panes to timer 1.
    Command(32774);
    EvTimer = 1000;
    Command(32773);
    nPolls = 9;
    // In timed mode the watchdog tick does not refresh the panes, so pane 2 still shows the text
    // Stop wrote.
    Tick(CCanvasView::WatchdogTimer);
    EXPECT_EQ(PaneText(2), "Poll:Stopped");
}

// Counts the paints of a window it is attached to (a subclass).
class PaintCounter {
public:
    // The object is stored as a window property before the window procedure is replaced, because
    // Proc finds its object through that property as soon as the first message arrives. A second
    // counter on the same window would overwrite the property.
    explicit PaintCounter(HWND window) : window_(window)
    {
        SetPropA(window_, "PaintCounter", this);
        // SetWindowLongPtrA returns the previous procedure; it is kept so that every message can
        // be forwarded and the procedure restored later.
        old_ = WNDPROC(SetWindowLongPtrA(window_, GWLP_WNDPROC, LONG_PTR(&Proc)));
    }
    ~PaintCounter()
    {
        // The old procedure goes back before the property is removed, so Proc never runs without
        // finding its object. The counter must be destroyed before its window.
        SetWindowLongPtrA(window_, GWLP_WNDPROC, LONG_PTR(old_));
        RemovePropA(window_, "PaintCounter");
    }
    // Paints done so far, with any pending paint done first.
    int Paints()
    {
        // UpdateWindow sends WM_PAINT at once if part of the window is invalid, so a repaint that
        // is still pending is counted before the total is read.
        UpdateWindow(window_);
        return paints_;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = static_cast<PaintCounter*>(GetPropA(window, "PaintCounter"));
        // Only WM_PAINT is counted; every message, that one included, goes on unchanged to the old
        // procedure.
        if (msg == WM_PAINT) ++self->paints_;
        return CallWindowProcA(self->old_, window, msg, wParam, lParam);
    }
    HWND window_;
    WNDPROC old_ = nullptr;
    int paints_ = 0;
};

TEST_F(KavrunFrame, StatusPanesRepaintOnlyWhenTheirTextChanges)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StopRQThread());
    CommConnected = true;
    EvTimer = 1000;
    Command(32773);
    nPolls = 4;
    nReplies = 3;
    nTimeouts = 0;
    // The first tick sets the panes before the counter is attached, so the counts below measure
    // only later changes.
    Tick(CCanvasView::PollTimer);
    ASSERT_EQ(PaneText(2), "Poll:Active, P:4 R:3");

    PaintCounter bar(frame()->statusBarControl().hwnd());
    int paints = bar.Paints();
    Tick(CCanvasView::PollTimer);
    // A tick with unchanged counts writes the same texts and must not repaint the bar.
    EXPECT_EQ(bar.Paints(), paints) << "the same counts paint nothing";

    nPolls = 5;
    Tick(CCanvasView::PollTimer);
    EXPECT_EQ(PaneText(2), "Poll:Active, P:5 R:3") << "the counter pane follows the counts";
    EXPECT_EQ(PaneText(3), "Connected, TO:0");
    // Only pane 2's text changed, which gives exactly one paint.
    EXPECT_EQ(bar.Paints(), paints + 1);

    nTimeouts = 1;
    Tick(CCanvasView::PollTimer);
    EXPECT_EQ(PaneText(3), "Connected, TO:1");
    EXPECT_EQ(PaneText(2), "Poll:Active, P:5 R:3");
    // Now only pane 3 changed (TO:0 to TO:1), which gives one more paint.
    EXPECT_EQ(bar.Paints(), paints + 2);
    // Polling is stopped so the poll timer does not outlive the test.
    Command(32774);
}

TEST_F(KavrunFrame, TimersWithoutWorkRest)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StopRQThread());
    CCanvasView& view = frame()->canvasView();
    // Without polling, the watchdog runs at its rest period.
    EXPECT_EQ(view.watchdogPeriod(), UINT(CCanvasView::WatchdogRestPeriod)) << "no polling: the watchdog rests";

    // Continuous polling: the watchdog ticks every SysTimerFreq.
    CommConnected = true;
    EvTimer = 0;
    Command(32773);
    EXPECT_EQ(view.watchdogPeriod(), UINT(SysTimerFreq));
    Command(32774);
    EXPECT_EQ(view.watchdogPeriod(), UINT(CCanvasView::WatchdogRestPeriod));
    EXPECT_TRUE(KillTimer(viewWnd(), CCanvasView::WatchdogTimer)) << "resting, it still exists";
    // The probe above removed the watchdog, so it is started again at the rest period for the rest
    // of the test.
    SetTimer(viewWnd(), CCanvasView::WatchdogTimer, CCanvasView::WatchdogRestPeriod, nullptr);

    // Timed polling leaves the watchdog resting; timer 2 ticks once at most.
    EvTimer = 1000;
    Command(32773);
    EXPECT_EQ(view.watchdogPeriod(), UINT(CCanvasView::WatchdogRestPeriod));
    Tick(CCanvasView::PollTimer);
    Tick(CCanvasView::ReplyTimer);
    // Timer 2 is one-shot: its own tick removes it, so the probe finds nothing.
    EXPECT_FALSE(KillTimer(viewWnd(), CCanvasView::ReplyTimer)) << "its first tick stops it";
    Tick(CCanvasView::PollTimer);
    EXPECT_TRUE(KillTimer(viewWnd(), CCanvasView::ReplyTimer)) << "the next poll tick starts it again";
    Command(32774);
}

TEST_F(KavrunFrame, CommandLineSwitches)
{
    testsupport::TempDir dir;
    // The script makes good.prf with two lamps of the test driver's type, saved in the temporary
    // folder.
    std::string script = "driver 1 KavrunLamps.dll 2 lamps\n"
                         "place 0x20000E0 10 10 20 20\nplace 0x20000E0 50 10 20 20\n"
                         "save \"" + dir.file("good.prf") + "\"\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("good.txt"), std::vector<uint8_t>(script.begin(), script.end())));
    std::string output;
    // The tool runs in the temporary folder; its output is shown only if it fails.
    ASSERT_EQ(RunTool("profiletool.exe", "\"" + dir.file("good.txt") + "\"", dir.path(), &output), 0) << output;

    struct Case {
        std::vector<std::string> args;
        const char* box;          // start of the box text, null for none
        const char* boxCaption;
        std::string caption;      // frame caption afterwards
        size_t objects;           // canvas objects afterwards
    };
    // A 59-character name is accepted, and the caption then shows it plus ".prf", 63 characters.
    // The case with one more character gets the too-long box instead.
    const std::string longest(59, 'a');
    // Relative to the test's folder, as an operator's short name would be.
    const std::string good = dir.path().substr(dir.path().find_last_of('\\') + 1) + "\\good";
    // As the table shows, /prf: loads only as the first argument. After "-x" it is ignored, and a
    // second /prf: is ignored without a box. An unknown or empty name shows the error box but
    // still sets the caption to the name plus ".prf".
    const Case cases[] = {
        {{}, nullptr, nullptr, "Kavrun", 0},
        {{"plain.prf"}, nullptr, nullptr, "Kavrun", 0},
        {{"-x", "/prf:" + good}, nullptr, nullptr, "Kavrun", 0},
        {{"/prf:" + good, "/prf:second"}, nullptr, nullptr, good + ".prf", 2},
        {{"/prf:missing"}, "Cannot find profile", "Error", "missing.prf", 0},
        {{"/prf:"}, "Cannot find profile", "Error", ".prf", 0},
        {{"/prf:" + longest}, "Cannot find profile", "Error", longest + ".prf", 0},
        {{"/prf:" + longest + "b"}, "The profile name after /prf: is too long", "Kavrun", "Kavrun", 0},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the case's first argument.
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args[0]);
        // The box log is cleared so each case sees only the boxes from its own start-up.
        testsupport::ClearBoxes();
        ASSERT_TRUE(Start(c.args));
        if (c.box) {
            ASSERT_EQ(testsupport::Boxes().size(), 1u);
            EXPECT_EQ(testsupport::Boxes()[0].text.find(c.box), 0u) << testsupport::Boxes()[0].text;
            EXPECT_EQ(testsupport::Boxes()[0].caption, c.boxCaption);
        } else {
            // When no box is expected, every box that was shown fails with its text.
            for (const auto& box : testsupport::Boxes()) ADD_FAILURE() << box.text;
        }
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_EQ(::array.size(), c.objects);
        EXPECT_TRUE(IsWindow(viewWnd())) << "start-up goes on";
        // The profile loaded before the status bar existed; the bar starts clean.
        EXPECT_EQ(PaneText(2), "");
        EXPECT_EQ(PaneText(3), "");
        // Each case stops the application so the next Start begins afresh.
        Stop();
    }
}

TEST_F(KavrunFrame, FrameMenuIsRegistered)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(FrameMenu, GetMenu(frameWnd()));
}

TEST_F(KavrunFrame, SplashClosesOnAKeyAndTakesIt)
{
    ASSERT_TRUE(Start({}, true));
    HWND splash = CSplashWindow::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(IsWindowVisible(splash));
    RECT r;
    GetWindowRect(splash, &r);
    // The splash is 320 by 200 pixels in screen size.
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(r.bottom - r.top, 200);

    // The key goes to the splash test, not to the view.
    PostMessageA(viewWnd(), WM_KEYDOWN, VK_SPACE, 0);
    Pump(50);
    EXPECT_EQ(CSplashWindow::Current(), nullptr);
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_FALSE(CSplashWindow::IsShown());
}

TEST_F(KavrunFrame, SplashClosesOnAClickWithoutPassingItOn)
{
    ASSERT_TRUE(Start({}, true));
    ASSERT_TRUE(CSplashWindow::IsShown());
    HWND probe = testsupport::MakeTestWindow("probe");
    // The click goes to an unrelated window: while the splash shows, any click is taken.
    MSG click = {probe, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)};
    EXPECT_TRUE(app_->PreTranslateMessage(click)) << "the click is taken";
    EXPECT_FALSE(CSplashWindow::IsShown());
    // Once the splash has closed, the same click is no longer taken.
    EXPECT_FALSE(app_->PreTranslateMessage(click)) << "once hidden nothing is taken";
    DestroyWindow(probe);
}

TEST_F(KavrunFrame, SplashClosesByItself)
{
    ASSERT_TRUE(Start({}, true));
    HWND splash = CSplashWindow::Current();
    ASSERT_NE(splash, nullptr);
    // After 2 s the splash is still up; the loop then waits up to 100 times 100 ms for it to
    // close.
    Pump(2000);
    EXPECT_TRUE(IsWindow(splash)) << "still shown after 2 s";
    for (int i = 0; i < 100 && CSplashWindow::IsShown(); ++i) Pump(100);
    EXPECT_FALSE(CSplashWindow::IsShown());
    EXPECT_FALSE(IsWindow(splash));
}

TEST_F(KavrunFrame, NoSplashWhenEmbedded)
{
    // The application is built directly instead of through Start, so only InitInstance runs, with
    // /Embedding already parsed.
    app_ = new CRuntimeApp;
    app_->commandLine().Parse(std::vector<std::string>{"/Embedding"});
    EXPECT_FALSE(app_->commandLine().showSplash);
    ASSERT_TRUE(app_->InitInstance());
    EXPECT_FALSE(CSplashWindow::IsShown());
}

namespace {
// Filled by the timer callback, because the About box is modal and Command returns only once it
// has closed.
std::vector<std::string> g_aboutTexts;

// Runs as a thread timer inside the dialog's modal loop. Until the box exists it returns and keeps
// the timer, so it tries again every 100 ms.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindWindowA("#32770", "About Plexa Runtime");
    if (!box) return;
    KillTimer(nullptr, timer);
    // Reads the two text controls, then records whether control 1001 exists, which gives three
    // entries in all.
    for (int id : {1002, 1003}) {
        char text[128] = {};
        GetDlgItemTextA(box, id, text, sizeof text);
        g_aboutTexts.push_back(text);
    }
    g_aboutTexts.push_back(GetDlgItem(box, 1001) ? "picture" : "no picture");
    // Posting IDOK ends the modal loop, so the Command call in the test returns.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}
}  // namespace

TEST_F(KavrunFrame, AboutBox)
{
    ASSERT_TRUE(Start());
    g_aboutTexts.clear();
    // With a null window, SetTimer chooses the id; the callback receives it and kills the timer
    // with it.
    SetTimer(nullptr, 0, 100, &CloseAbout);
    Command(57664);   // returns when the box was closed
    ASSERT_EQ(g_aboutTexts.size(), 3u);
    EXPECT_EQ(g_aboutTexts[0], "Kavrun Version 1.0.24");
    EXPECT_EQ(g_aboutTexts[1].find("Built "), 0u);
    EXPECT_EQ(g_aboutTexts[2], "picture");
}

namespace {
std::string g_openPath;   // what the file-open dialog gets typed; empty: Cancel
std::string g_openTitle;

void CALLBACK AnswerOpen(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    // Walks the top-level dialog-class windows and takes the first visible one of this process, so
    // dialogs of other programs are skipped.
    for (HWND w = FindWindowA("#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w)) {
            box = w;
            break;
        }
    }
    if (!box) return;
    KillTimer(nullptr, timer);
    char title[128] = {};
    GetWindowTextA(box, title, sizeof title);
    g_openTitle = title;
    // An empty path answers Cancel; the title is recorded first so the test can tell that the
    // dialog appeared.
    if (g_openPath.empty()) {
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The same path is typed into both controls before OK is posted.
    SendMessageA(box, CDM_SETCONTROLTEXT, 0x47C, LPARAM(g_openPath.c_str()));   // file name box
    SendMessageA(box, CDM_SETCONTROLTEXT, 0x480, LPARAM(g_openPath.c_str()));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// File Open as the menu runs it, answered with `path` (empty: Cancel).
void OpenThroughDialog(KavrunFixture& f, HWND frame, const std::string& path)
{
    // The globals are set before the timer starts, because the callback reads them.
    g_openPath = path;
    g_openTitle.clear();
    SetTimer(nullptr, 0, 200, &AnswerOpen);
    // Sending WM_COMMAND runs File Open and its modal dialog before returning.
    SendMessageA(frame, WM_COMMAND, 32771, 0);   // returns when the dialog closed
}
}  // namespace

TEST_F(KavrunFrame, FileOpenLoadsTheChosenProfile)
{
    testsupport::TempDir dir;
    // A folder whose path alone is longer than 63 characters: any legal path opens.
    std::string folder = dir.file("a folder with a name long enough to pass sixty-three characters");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string profile = folder + "\\opened.prf";
    // The profile's full path is over 100 characters, well past the length of the longest name the
    // command line accepts.
    ASSERT_GT(profile.size(), 100u);
    std::string script = "driver 1 KavrunLamps.dll 2 lamps\nplace 0x20000E0 10 10 20 20\nsave \"" + profile + "\"\n";
    std::string output;
    ASSERT_EQ(RunProfileTool(dir.path(), "s.txt", script, &output), 0) << output;

    ASSERT_TRUE(Start());
    // Cancel must leave the caption and the stored profile path untouched.
    OpenThroughDialog(*this, frameWnd(), "");
    EXPECT_FALSE(g_openTitle.empty()) << "the dialog was shown";
    EXPECT_EQ(Caption(), "Kavrun") << "Cancel changes nothing";
    EXPECT_TRUE(frame()->canvasView().profilePath().empty());

    testsupport::ClearBoxes();
    OpenThroughDialog(*this, frameWnd(), profile);
    // The path is compared without regard to case.
    EXPECT_EQ(lstrcmpiA(frame()->canvasView().profilePath().c_str(), profile.c_str()), 0)
        << frame()->canvasView().profilePath();
    EXPECT_EQ(lstrcmpiA(Caption().c_str(), profile.c_str()), 0) << Caption();
    EXPECT_EQ(::array.size(), 1u);
    EXPECT_STREQ(AppName, "opened");
    EXPECT_TRUE(testsupport::Boxes().empty());
    // The test frees the loaded objects itself and empties the list before the files are removed.
    for (APPOBJ* object : ::array) delete object;
    ::array.clear();
    // The file goes first so the folder is empty and RemoveDirectoryA can remove it.
    DeleteFileA(profile.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(KavrunFrame, RequestThreadStartsAtTheEndOfStartUpWithoutSplash)
{
    ASSERT_TRUE(Start());
    EXPECT_NE(RQThread, nullptr);
    // Without a splash, the thread starts at the end of start-up, aimed at the view, with a pause
    // of 300.
    EXPECT_EQ(RQS.hWnd, viewWnd());
    EXPECT_EQ(RQS.Pause, 300);
    Stop();
    // Stopping the application ends the thread and clears its run flag.
    EXPECT_EQ(RQThread, nullptr) << "the frame stops the thread when it goes";
    EXPECT_EQ(RQS.Run.load(), 0);
}

TEST_F(KavrunFrame, RequestThreadStartsWhenTheSplashCloses)
{
    // No thread may be left over from an earlier test, or the check below would prove nothing.
    ASSERT_EQ(RQThread, nullptr);
    ASSERT_TRUE(Start({}, true));
    ASSERT_TRUE(CSplashWindow::IsShown());
    Pump(200);
    EXPECT_EQ(RQThread, nullptr) << "not while the splash is shown";
    // A key posted to the frame closes the splash; the request thread then starts, aimed at
    // hWndMain, which the first test shows is the view.
    PostMessageA(frameWnd(), WM_KEYDOWN, VK_RETURN, 0);
    Pump(100);
    EXPECT_FALSE(CSplashWindow::IsShown());
    EXPECT_NE(RQThread, nullptr);
    EXPECT_EQ(RQS.hWnd, hWndMain);
}

TEST_F(KavrunFrame, PollCommandsAndTimersMoveTheRequestThread)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StopRQThread());   // only the view writes the state here
    CommConnected = true;

    EvTimer = 0;
    // The state is forced to idle so that any change comes from the command.
    RQS.State = RQIdle;
    Command(32773);
    EXPECT_EQ(RQS.State.load(), RQSendFirst) << "continuous polling sends at once";
    Command(32774);
    EXPECT_EQ(RQS.State.load(), RQIdle);

    EvTimer = 1000;
    Command(32773);
    EXPECT_EQ(RQS.State.load(), RQIdle) << "timed polling waits for its timer";
    Tick(CCanvasView::PollTimer);
    EXPECT_EQ(RQS.State.load(), RQSendFirst);
    Command(32774);

    // Continuous polling: the watchdog restarts a silent thread on the fifth
    // tick after its last request.
    EvTimer = 0;
    // With a limit of 4 and the count starting at 0, ticks 1 to 4 leave the thread alone and tick
    // 5 sends again.
    SysTimeOutIV = 4;
    Command(32773);
    RQS.State = RQIdle;
    SysTimerValue = 0;
    for (int tick = 1; tick <= 4; ++tick) {
        Tick(CCanvasView::WatchdogTimer);
        EXPECT_EQ(RQS.State.load(), RQIdle) << "tick " << tick;
    }
    Tick(CCanvasView::WatchdogTimer);
    EXPECT_EQ(RQS.State.load(), RQSendFirst);
}

TEST_F(KavrunFrame, CommunicationMessagesGoToTheEngine)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StopRQThread());
    RQS.State = RQIdle;
    SendMessageA(viewWnd(), 1026, 2, 8);
    EXPECT_EQ(RQS.State.load(), RQReply) << "poll reply";
    RQS.State = RQIdle;
    SendMessageA(viewWnd(), 1027, 2, 8);
    EXPECT_EQ(RQS.State.load(), RQReply) << "callout reply";
    RQS.State = RQWaitReply;
    // The outstanding flag is set so that the failed-read message can be seen to clear it.
    RQOutstanding = true;
    SendMessageA(viewWnd(), 1028, 0, 0);
    EXPECT_FALSE(RQOutstanding.load()) << "read failed";
    EXPECT_EQ(RQS.State.load(), RQWaitReply) << "a failed read leaves the state";
    const char* text = "Choose an Item from menu";
    // Message 1029 is passed with a text, and the state stays as it was.
    SendMessageA(viewWnd(), 1029, 0, LPARAM(text));   // not handled by the runtime
    EXPECT_EQ(RQS.State.load(), RQWaitReply);
    // The state goes back to idle so later steps do not inherit a waiting reply.
    RQS.State = RQIdle;
}

TEST_F(KavrunFrame, PollStartDuringTheViewsCreationWaitsForTheStatusBar)
{
    testsupport::TempDir dir;
    // The lamp labelled "autostart" opens its channel and asks for polling while the profile
    // loads, before the frame's bars exist.
    std::string script = "driver 1 KavrunLamps.dll 2 lamps\nplace 0x20000E0 10 10 20 20\nlabel autostart\n"
                         "save auto.prf\n";
    std::string output;
    ASSERT_EQ(RunProfileTool(dir.path(), "s.txt", script, &output), 0) << output;
    const std::string name = dir.path().substr(dir.path().find_last_of('\\') + 1) + "\\auto";

    // Timed polling with a 60 s period, so the poll timer does not fire during the test.
    EvTimer = 60000;
    testsupport::ClearBoxes();
    ASSERT_TRUE(Start({"/prf:" + name}));
    for (const auto& box : testsupport::Boxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(::array.size(), 1u);
    // The lamp's load asked for Poll Start before the bars existed.
    EXPECT_TRUE(EvTimerActive);
    EXPECT_STREQ(PollStatusText, "Poll:Active");
    EXPECT_STREQ(ConnectionStatusText, "Connected");
    // The start happened before the status bar existed, so the panes stay empty until a refresh.
    EXPECT_EQ(PaneText(2), "");
    EXPECT_EQ(PaneText(3), "");
    Tick(CCanvasView::StatusTimer);   // the first refresh shows the counts
    EXPECT_EQ(PaneText(2), "Poll:Active,P:0 R:0");
    EXPECT_EQ(PaneText(3), "Connected, TO:0");
    // The probe also removes the poll timer, which would otherwise keep running after the test.
    EXPECT_TRUE(KillTimer(viewWnd(), CCanvasView::PollTimer));
}
