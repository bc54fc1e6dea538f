// The request list dialog ("View Global Action List") on the library's
// template, driven like an operator: lines, toggling and deleting, also
// while the request thread polls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cdvdevice.h"
#include "dialogdriver.h"
#include "fakes.h"
#include "globals.h"
#include "rqlist.h"
#include "rqthread.h"
#include "testsupport.h"

using testsupport::DialogDriver;

namespace {

// Each test gets a fresh engine and a plain window to own the dialog; TearDown stops any request
// thread a test started before the engine is reset.
class RequestList : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEngine();
        host = testsupport::MakeTestWindow("canvas");
    }
    void TearDown() override
    {
        StopRQThread();
        ResetEngine();
        DestroyWindow(host);
    }
    HWND host = nullptr;
};

// False when the dialog has no control with that id, since GetDlgItem then gives null.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// A device on the canvas that notes the highlighting asked of it.
class SeenDevice : public CDvDevice {
public:
    SeenDevice(HWND window, int x) : CDvDevice(window, x, 10, 40, 30, "device") {}
    void BuildStruct(HWND) override {}
    // Each highlight call adds "on" or "off", with "nowhere" when no window is given, so the order
    // of calls across devices can be compared.
    void HighLite(HWND window, int, int, int, int) override { seen.push_back(window ? "on" : "on nowhere"); }
    void UnHighLite(HWND window, int, int) override { seen.push_back(window ? "off" : "off nowhere"); }
    std::vector<std::string> seen;
};

// The icon the static control of the template shows, if any.
HICON ShownIcon(HWND dialog)
{
    // Walks every child control and returns the icon of the last icon-style static, or null when
    // there is none.
    HICON icon = nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icon = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0));
    return icon;
}

// Each line is an active mark (x, or two spaces when off), a tab, the position, the action type as
// a signed number (the -2 set here) and the action name. Both buttons stay disabled until a line
// is chosen. They are disabled again after Toggle, which switches A0 off and redraws its line.
TEST_F(RequestList, ListsTheRequestsAndTogglesTheChosenOne)
{
    FakeDevice dev(3);
    dev.acts[2]->ActType = uint8_t(-2);
    DRarray[1]->SetStatus(false);

    DialogDriver driver;
    std::vector<std::string> before, after;
    bool buttonsAtStart = true, buttonsOnChoice = false, buttonsAfter = true;
    driver.ExpectTemplate(hLibMain, "IDD_RQ")
        .ReadList(DRQList::ListId, &before)
        .Do([&](HWND d) { buttonsAtStart = Enabled(d, DRQList::DeleteId) || Enabled(d, DRQList::ToggleId); })
        .SelectIndex(DRQList::ListId, 0)
        .Do([&](HWND d) { buttonsOnChoice = Enabled(d, DRQList::DeleteId) && Enabled(d, DRQList::ToggleId); })
        .Press(DRQList::ToggleId)
        .ReadList(DRQList::ListId, &after)
        .Do([&](HWND d) { buttonsAfter = Enabled(d, DRQList::DeleteId) || Enabled(d, DRQList::ToggleId); })
        .Press(IDCANCEL);
    OnActionList(host);

    EXPECT_EQ((std::vector<std::string>{"x \t Pos:0 Type:1 A0", "  \t Pos:1 Type:1 A1", "x \t Pos:2 Type:-2 A2"}),
              before);
    EXPECT_EQ("  \t Pos:0 Type:1 A0", after.at(0));
    EXPECT_EQ(0, DRarray[0]->GetStatus());
    EXPECT_FALSE(buttonsAtStart);
    EXPECT_TRUE(buttonsOnChoice);
    EXPECT_FALSE(buttonsAfter);
}

TEST_F(RequestList, EmptyListShowsNoLinesBesideItsIcon)
{
    DialogDriver driver;
    // lines starts with an entry, so an empty result shows the list was actually read.
    std::vector<std::string> lines{"x"};
    HICON icon = nullptr;
    driver.ExpectCaption("View Global Action List")
        .ReadList(DRQList::ListId, &lines)
        .Do([&](HWND d) { icon = ShownIcon(d); })
        .Press(IDCANCEL);
    OnActionList(host);
    EXPECT_TRUE(lines.empty());
    EXPECT_NE(nullptr, icon) << "the template shows icon 165 of the library";
}

TEST_F(RequestList, ChoosingALineHighlightsItsDeviceOnTheCanvas)
{
    SeenDevice one(host, 10), two(host, 80);
    FakeDevice first(2), second(1);
    first.fw->CDvOwn = &one;
    second.fw->CDvOwn = &two;
    ::array.push_back(&one);
    ::array.push_back(&two);
    std::vector<std::string> oneAtFirst, twoAtFirst;
    DialogDriver driver;
    driver.ExpectTemplate(hLibMain, "IDD_RQ")
        .SelectIndex(DRQList::ListId, 2)   // the second device's action
        .Do([&](HWND) { oneAtFirst = one.seen, twoAtFirst = two.seen; })
        .SelectIndex(DRQList::ListId, 0)
        .Press(IDCANCEL);
    OnActionList(host);
    ::array.clear();

    EXPECT_EQ((std::vector<std::string>{"off"}), oneAtFirst);
    EXPECT_EQ((std::vector<std::string>{"off", "on"}), twoAtFirst);
    EXPECT_EQ((std::vector<std::string>{"off", "off", "on"}), one.seen);
    EXPECT_EQ((std::vector<std::string>{"off", "on", "off"}), two.seen);
}

// Deleting keeps the thread's cursor on the request it named: the one that
// was to go next still goes next.
TEST_F(RequestList, DeleteShortensTheListAndKeepsTheCursorOnItsRequest)
{
    FakeDevice dev(4);
    DRq.DRQPos = 3;
    WIOMsg* nextToSend = DRarray[3];
    std::vector<std::string> lines;
    DialogDriver driver;
    driver.ExpectTemplate(hLibMain, "IDD_RQ")
        .SelectIndex(DRQList::ListId, 1)
        .Press(DRQList::DeleteId)
        .ReadList(DRQList::ListId, &lines)
        .Press(IDCANCEL);
    OnActionList(host);

    EXPECT_EQ((std::vector<std::string>{"x \t Pos:0 Type:1 A0", "x \t Pos:1 Type:1 A2", "x \t Pos:2 Type:1 A3"}), lines);
    ASSERT_EQ(3u, DRarray.size());
    EXPECT_EQ(nextToSend, DRarray[DRq.DRQPos]);
}

// Pruning while a real request thread polls: a deleted request is never sent
// again, a switched-off one is skipped, the others keep going.
TEST_F(RequestList, PrunesWhileTheRequestThreadPolls)
{
    FakeDevice dev(4);
    // Two-millisecond waits and a one-millisecond idle sleep keep the cycle turning fast. poll
    // restarts the cycle whenever the thread falls idle and pumps messages so replies reach the
    // canvas window. Only sends after both the delete and the toggle are judged, by remembering
    // how many had gone out before the last poll.
    RQTimeOutVal = 2;
    IProcSleepTime = 1;
    SetupRQThread(host);
    RQS.Pause = 0;
    EvTimerActive = true;
    auto poll = [](HWND) {
        for (int i = 0; i < 40; ++i) {
            if (RQS.State == RQIdle) RQS.State = RQSendFirst;
            testsupport::PumpMessages(3);
        }
    };
    size_t sentBefore = 0;
    DialogDriver driver;
    driver.ExpectTemplate(hLibMain, "IDD_RQ")
        .Do(poll)
        .SelectIndex(DRQList::ListId, 1)
        .Press(DRQList::DeleteId)
        .Do(poll)
        .SelectIndex(DRQList::ListId, 2)   // A3
        .Press(DRQList::ToggleId)
        .Do([&](HWND) { sentBefore = dev.group->Sent().size(); })
        .Do(poll)
        .Press(IDCANCEL);
    OnActionList(host);
    EXPECT_TRUE(StopRQThread());

    std::vector<int> sent = dev.group->Sent();
    ASSERT_GT(sent.size(), sentBefore);
    std::vector<int> late(sent.begin() + sentBefore, sent.end());
    // Message ids go to the group as their low byte: action i sends i.
    EXPECT_EQ(0, std::count(late.begin(), late.end(), 1)) << "deleted request sent";
    EXPECT_EQ(0, std::count(late.begin(), late.end(), 3)) << "inactive request sent";
    EXPECT_GT(std::count(late.begin(), late.end(), 0), 0);
    EXPECT_GT(std::count(late.begin(), late.end(), 2), 0);
    ASSERT_EQ(3u, DRarray.size());
    EXPECT_EQ(dev.acts[3], DRarray[2]->CDvA);
}

}  // namespace
