// The runtime program's canvas view forwards its left-button and move
// messages to the mouse handling: a click on a button object reaches it as
// 513 and 514.
#include "kavrun_fixture.h"
#include "mouse_fixture.h"

#include "globals.h"

namespace {

class ViewClicks : public KavrunFixture {};

TEST_F(ViewClicks, ClickOnTheViewReachesTheObjectUnderIt)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(viewWnd(), nullptr);
    EXPECT_EQ(AppState, 2);
    auto* button = new FakeObject("button", 20, 20, 60, 30);
    ::array.push_back(button);
    auto* other = new FakeObject("other", 200, 20, 60, 30);
    ::array.push_back(other);

    SendMessageA(viewWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    SendMessageA(viewWnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 32));
    SendMessageA(viewWnd(), WM_LBUTTONUP, 0, MAKELPARAM(35, 32));
    Pump(50);
    EXPECT_EQ(button->messages, std::vector<unsigned>({513, 514}));
    EXPECT_TRUE(other->messages.empty());
    EXPECT_EQ(button->X, 20);   // running: nothing moves
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
