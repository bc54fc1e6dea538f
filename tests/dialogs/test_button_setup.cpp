// "Button Setup", opened by the button's own Configure command.
#include <gtest/gtest.h>

#include <string>

#include "btnset1.h"
#include "record.h"
#include "dialogdriver.h"
#include "setupfixture.h"
#include "testsupport.h"
#include "wbtn.h"

using setuptest::ColorBlue;
using setuptest::ColorGreen;
using setuptest::ColorRed;
using setuptest::ControlPixel;
using testsupport::DialogDriver;

namespace {

// The colour both swatches show, and both button colours keep, while no colour has been chosen.
const COLORREF Grey = RGB(0xC0, 0xC0, 0xC0);

class ButtonSetup : public setuptest::SetupTest {
protected:
    // A button with no window, made again for each test.
    WBTN0001 button{nullptr, 10, 10, 40, 20, "button", nullptr, 1, 0};
};

// Chooses red 10, green 20, blue 30 in the colour dialog that opens next.
void ChooseColor(DialogDriver& driver)
{
    // Types red 10, green 20, blue 30 into the system colour dialog's edits, giving RGB(10, 20,
    // 30).
    driver.ExpectCaption("Color").SetText(ColorRed, "10").SetText(ColorGreen, "20").SetText(ColorBlue, "30")
        .Press(IDOK);
}

TEST_F(ButtonSetup, FreshButtonShowsItsWiringGreySwatchesAndEmptyCaptions)
{
    // The dialog's action and terminal fields come from this wiring.
    setuptest::Wiring wiring(&button, "Run", "7-8A");
    DialogDriver driver;
    std::string action, terminal, open = "x", closed = "x";
    COLORREF on = 0, off = 0;
    driver.ExpectCaption("Button Setup").ReadText(CBtnset1::ActionId, &action)
        .ReadText(CBtnset1::TerminalId, &terminal).ReadText(CBtnset1::OpenCaptionId, &open)
        .ReadText(CBtnset1::CloseCaptionId, &closed)
        .Do([&](HWND d) {
            on = ControlPixel(d, CBtnset1::OpenSwatchId);
            off = ControlPixel(d, CBtnset1::CloseSwatchId);
        })
        .Press(IDCANCEL);
    // The driver's steps are queued first; DefineIOMessage opens Button Setup, and the queued
    // steps then run against it.
    button.DefineIOMessage(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ("Run", action);
    EXPECT_EQ("7-8A", terminal);
    EXPECT_EQ("", open);
    EXPECT_EQ("", closed);
    EXPECT_EQ(Grey, on);
    EXPECT_EQ(Grey, off);
}

TEST_F(ButtonSetup, OkWritesColoursAndCaptionsCutTo24Characters)
{
    DialogDriver driver;
    COLORREF swatch = 0;
    // Pressing the open colour button opens the colour dialog, which the steps queued by
    // ChooseColor answer; the swatch is read once it has closed.
    driver.ExpectCaption("Button Setup").Press(CBtnset1::OpenColorId)
        .Do([&](HWND d) { swatch = ControlPixel(d, CBtnset1::OpenSwatchId); })
        .Type(CBtnset1::OpenCaptionId, "OPEN VALVE 1 AND START THE PUMP").Type(CBtnset1::CloseCaptionId, "SHUT")
        .Press(IDOK);
    ChooseColor(driver);
    button.DefineIOMessage(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(RGB(10, 20, 30), swatch);
    EXPECT_EQ(RGB(10, 20, 30), button.OnColor);
    EXPECT_EQ(Grey, button.OffColor);
    // The typed caption has 31 characters; only the first 24 are kept.
    EXPECT_STREQ("OPEN VALVE 1 AND START T", button.AText1);
    EXPECT_STREQ("SHUT", button.AText2);
}

TEST_F(ButtonSetup, IgnoresTheTemplateNameItIsGiven)
{
    uint32_t on = Grey, off = Grey;
    DialogDriver driver;
    driver.ExpectCaption("Button Setup").Press(IDCANCEL);
    // The dialog still opens as "Button Setup" under an unknown template name, and Cancel gives
    // IDCANCEL.
    EXPECT_EQ(IDCANCEL, CBtnset1("IDD_NO_SUCH_TEMPLATE", &button, nullptr, on, off).DoModal(nullptr));
}

TEST_F(ButtonSetup, CancelAfterChoosingLeavesTheButtonAsItWas)
{
    CopyText(button.AText1, "ON");
    DialogDriver driver;
    // Both a colour and a caption are changed before Cancel, and neither is stored.
    driver.ExpectCaption("Button Setup").Press(CBtnset1::CloseColorId).Type(CBtnset1::OpenCaptionId, "OTHER")
        .Press(IDCANCEL);
    ChooseColor(driver);
    button.DefineIOMessage(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Grey, button.OffColor);
    EXPECT_EQ(Grey, button.OnColor);
    EXPECT_STREQ("ON", button.AText1);
}

TEST_F(ButtonSetup, ColourDialogClosedWithoutAChoiceChangesNothing)
{
    DialogDriver driver;
    COLORREF swatch = 0;
    driver.ExpectCaption("Button Setup").Press(CBtnset1::CloseColorId)
        .Do([&](HWND d) { swatch = ControlPixel(d, CBtnset1::CloseSwatchId); })
        .Press(IDOK);
    // The colour dialog is cancelled after red was typed. Button Setup then closes with OK, yet
    // the swatch and OffColor stay grey.
    driver.ExpectCaption("Color").SetText(ColorRed, "10").Press(IDCANCEL);
    button.DefineIOMessage(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Grey, swatch);
    EXPECT_EQ(Grey, button.OffColor);
}

}  // namespace
