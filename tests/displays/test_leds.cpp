// LEDs and event LEDs drawn on a shown window and read back by pixels; the
// state byte, Toggle and Color; the event conditions and their tools.
#include <memory>

#include "cdvtact.h"
#include "cdvterm.h"
#include "displayfixture.h"
#include "wledev.h"

using namespace disptest;

namespace {

const COLORREF Red = RGB(255, 0, 0);     // 0x000000FF
const COLORREF Blue = RGB(0, 0, 255);    // 0x00FF0000
const COLORREF White = RGB(255, 255, 255);
const COLORREF Grey = RGB(0x80, 0x80, 0x80);

template <class Led> void Colour(Led* led)
{
    led->OnColor = Red;
    led->OffColor = Blue;
}

}  // namespace

class Leds : public DisplayTest {
protected:
    Screen screen_;
    FakeDevice device_;
};

TEST_F(Leds, SquareLedShowsTheStateByteInItsColours)
{
    WLED1 led(screen_.hwnd(), 20, 20, 30, 30, "SQUARE LED");
    EXPECT_EQ(led.ObSize, 300);
    EXPECT_EQ(led.ObC, 0x2000001);
    EXPECT_NE(led.MC, nullptr);
    Colour(&led);
    Bind(&led, &device_, 5, 1);

    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    const auto& off = screen_.Grab();
    EXPECT_EQ(off.pixel(35, 35), 0x00FF0000u);
    EXPECT_EQ(off.pixel(35, 21), White);           // the inner highlight along the top
    EXPECT_EQ(off.pixel(20, 35), White);           // and the left edge
    EXPECT_EQ(off.pixel(35, 20), RGB(0, 0, 0));   // the frame in the current pen
    EXPECT_EQ(led.Status, 0);

    device_.Bytes()[5] = 2;   // any byte but 0 is on
    led.Draw(screen_.hwnd(), 10, 0, -1, -1);
    const auto& on = screen_.Grab();
    EXPECT_EQ(on.pixel(45, 35), 0x000000FFu);
    EXPECT_EQ(led.Status, 1);
    EXPECT_EQ(led.DrawX, 10);

    // Toggle writes 1 over a 2 (only a 1 becomes 0), then 0, drawing at the stored offset.
    led.Toggle(screen_.hwnd(), -1, -1);
    EXPECT_EQ(device_.Bytes()[5], 1);
    led.Toggle(screen_.hwnd(), -1, -1);
    EXPECT_EQ(device_.Bytes()[5], 0);
    EXPECT_EQ(screen_.Grab().pixel(45, 35), Blue);

    // Color while off changes the off colour only.
    led.SetColor(screen_.hwnd(), RGB(0, 255, 0), -1, -1);
    EXPECT_EQ(led.OffColor, RGB(0, 255, 0));
    EXPECT_EQ(led.OnColor, Red);
    EXPECT_EQ(screen_.Grab().pixel(45, 35), RGB(0, 255, 0));
    led.CDvTOwner = nullptr;
}

TEST_F(Leds, UnboundOrHiddenLeds)
{
    WLED1 led(screen_.hwnd(), 20, 20, 30, 30, "SQUARE LED");
    Colour(&led);
    led.Status = 1;
    led.Toggle(screen_.hwnd(), -1, -1);   // unbound: ignored, nothing drawn
    EXPECT_EQ(screen_.Grab().pixel(35, 35), White);
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(led.Status, 1);   // kept
    EXPECT_EQ(screen_.Grab().pixel(35, 35), Red);

    // A place outside the map reads nothing.
    Bind(&led, &device_, 400, 1);
    led.Toggle(screen_.hwnd(), -1, -1);
    EXPECT_EQ(led.Status, 1);

    screen_.Clear();
    led.Layer = 3;
    CurrentLayer = 2;
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen_.Grab().pixel(35, 35), White);
    CurrentLayer = 3;
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen_.Grab().pixel(35, 35), Red);
    CurrentLayer = -1;
    led.CDvTOwner = nullptr;
}

TEST_F(Leds, RoundLedFillsItsEllipse)
{
    WLED2 led(screen_.hwnd(), 80, 20, 30, 30, "anything");
    EXPECT_STREQ(led.ObDesc, "ROUND LED");
    EXPECT_EQ(led.ObC, 0x2000002);
    Colour(&led);
    Bind(&led, &device_, 0, 1);
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    const auto& off = screen_.Grab();
    EXPECT_EQ(off.pixel(95, 35), Blue);
    EXPECT_EQ(off.pixel(81, 21), White);   // outside the ellipse
    device_.Bytes()[0] = 1;
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen_.Grab().pixel(95, 35), Red);

    // Selected: the ring does not leave the frame flag cleared.
    led.IsSelected = 1;
    led.IsHighlighted = 1;
    led.ReDraw(screen_.hwnd(), 0, 0, -1, -1, true);
    EXPECT_EQ(led.IsHighlighted, 1u);
    EXPECT_EQ(screen_.Grab().pixel(95, 35), Red);
    led.CDvTOwner = nullptr;
}

TEST_F(Leds, EventLedsDrawLikeTheirBases)
{
    WLed0003 square(screen_.hwnd(), 20, 60, 30, 30, "Alarm");
    WLed0004 round(screen_.hwnd(), 80, 60, 30, 30, "Run");
    EXPECT_EQ(square.ObSize, 304);
    EXPECT_EQ(round.ObSize, 304);
    EXPECT_STREQ(round.ObDesc, "Run");
    Colour(&square);
    Colour(&round);
    Bind(&square, &device_, 0, 1);
    Bind(&round, &device_, 1, 1);
    device_.Bytes()[1] = 1;
    square.Draw(screen_.hwnd(), 0, 0, -1, -1);
    round.Draw(screen_.hwnd(), 0, 0, -1, -1);
    const auto& dib = screen_.Grab();
    EXPECT_EQ(dib.pixel(35, 75), Blue);
    EXPECT_EQ(dib.pixel(20, 75), Grey);     // the grey frame
    EXPECT_EQ(dib.pixel(95, 75), Red);
    EXPECT_EQ(dib.pixel(81, 61), White);
    square.CDvTOwner = round.CDvTOwner = nullptr;
}

TEST_F(Leds, ConditionsReportToTheirToolsWhileTheyHold)
{
    CDvTermination terminal;
    CopyText(terminal.Caption, "Alarm 1");
    CDvTermAct termAct;
    CopyText(termAct.Name, "Fuji1,7-8A");
    termAct.CDvTrm = &terminal;

    NotingEventTool tool;
    WLed0003 led(screen_.hwnd(), 20, 20, 30, 30, "Alarm");
    Bind(&led, &device_, 3, 1);
    led.CDvTAct = &termAct;
    LEDCondition& onTrue = led.EvList->Cond[LEDEvTypeList::CondTrue];
    LEDCondition& rise = led.EvList->Cond[LEDEvTypeList::CondRise];
    EXPECT_STREQ(onTrue.Name, "Condition True");
    EXPECT_STREQ(rise.Name, "Change False to True");
    onTrue.Tool = &tool;
    onTrue.EventKey = 0x105;   // the low byte goes to the tool
    rise.Tool = &tool;
    rise.EventKey = 2;

    led.Draw(screen_.hwnd(), 0, 0, -1, -1);   // off: nothing holds that has a tool
    EXPECT_TRUE(tool.Events.empty());

    device_.Bytes()[3] = 1;
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    ASSERT_EQ(tool.Events.size(), 2u);
    EXPECT_EQ(tool.Events[0].key, 5);
    EXPECT_EQ(tool.Events[0].text, "Condition True Alarm 1 ");
    EXPECT_EQ(tool.Events[1].key, 2);
    EXPECT_EQ(tool.Events[1].text, "Change False to True Alarm 1 ");

    // Still on: the condition reports again, the change does not.
    led.Layer = 4;
    CurrentLayer = 2;   // hidden: events are reported all the same
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    CurrentLayer = -1;
    ASSERT_EQ(tool.Events.size(), 3u);
    EXPECT_EQ(tool.Events[2].text, "Condition True Alarm 1 ");

    // Deleting any tool unlinks every condition; drawing goes on without tools.
    led.DeleteReference(nullptr);
    EXPECT_EQ(onTrue.Tool, nullptr);
    EXPECT_EQ(onTrue.EventKey, -1);
    device_.Bytes()[3] = 0;
    led.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(tool.Events.size(), 3u);

    // The round LED names the event by the term-act.
    WLed0004 round(screen_.hwnd(), 80, 20, 30, 30, "Run");
    Bind(&round, &device_, 3, 1);
    round.CDvTAct = &termAct;
    LEDCondition& fall = round.EvList->Cond[LEDEvTypeList::CondFall];
    fall.Tool = &tool;
    fall.EventKey = 9;
    round.Status = 1;
    round.Draw(screen_.hwnd(), 0, 0, -1, -1);
    ASSERT_EQ(tool.Events.size(), 4u);
    EXPECT_EQ(tool.Events[3].text, "Change True to False Fuji1,7-8A ");
    round.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(tool.Events.size(), 4u);

    // Unwired: named by its own description.
    WLed0003 loose(screen_.hwnd(), 20, 60, 20, 20, "Loose");
    loose.EvList->Cond[LEDEvTypeList::CondFalse].Tool = &tool;
    loose.EvList->Cond[LEDEvTypeList::CondFalse].EventKey = 1;
    loose.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(tool.Events.back().text, "Condition False Loose ");

    led.CDvTAct = round.CDvTAct = nullptr;
    led.CDvTOwner = round.CDvTOwner = nullptr;
    termAct.CDvTrm = nullptr;
}

TEST_F(Leds, MenusOfTheLeds)
{
    auto items = [](APPBase& o) {
        HMENU menu = CreatePopupMenu();
        o.DoMenu(menu);
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[40] = {};
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            out.push_back(text);
        }
        DestroyMenu(menu);
        return std::vector<std::string>(out.end() - 5, out.end());
    };
    WLED1 square(nullptr, 0, 0, 10, 10, "s");
    WLED2 round(nullptr, 0, 0, 10, 10, "r");
    EXPECT_EQ(items(square), (std::vector<std::string>{"Toggle", "Color", "Add Text", "Update Text", "Configure"}));
    EXPECT_EQ(items(round), (std::vector<std::string>{"Color", "Toggle", "Add Text", "Update Text", "Configure"}));
}
