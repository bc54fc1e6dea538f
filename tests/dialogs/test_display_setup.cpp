// "Analog Display Setup" with its advanced page, reached through the value
// display's Configure, and "Define IO Bit Device".
#include <gtest/gtest.h>

#include <string>

#include "bindef.h"
#include "caplist.h"
#include "dialogdriver.h"
#include "displayfixture.h"
#include "globals.h"
#include "record.h"
#include "setupfixture.h"
#include "wiobindisp.h"

using setuptest::AddCaptureTool;
using setuptest::CaptureTool;
using testsupport::DialogDriver;

namespace {

// Fixture: a display with label "PV", input range 1.5 to 99 and raw range 10 to 4000, placed on
// the global array the set-up code reads.
class DisplaySetup : public setuptest::SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        display = new WIOBinDisp(nullptr, 10, 10, 80, 20, "BINARY DISPLAY", 3, 100);
        display->AddLabel("PV");
        display->InputLow = 1.5f;
        display->InputHigh = 99.0f;
        display->RawLow = 10;
        display->RawHigh = 4000;
        ::array.push_back(display);
    }
    // Opens the display's setup dialog through DefineIOMessage with null arguments. Scripts must
    // be queued on a driver before this is called.
    void Configure() { display->DefineIOMessage(nullptr, nullptr, nullptr, nullptr); }
    WIOBinDisp* display = nullptr;
};

// The text of each field of "Analog Display Setup", as read by the script.
struct Shown {
    std::string action, terminal, label, low, high, type, capture, set;
};

// Queues reads of all eight fields and returns the same script so the caller can chain further
// steps, such as a button press.
DialogDriver::Script& ReadShown(DialogDriver::Script& s, Shown& shown)
{
    return s.ReadText(WBindef::ActionId, &shown.action).ReadText(WBindef::TerminalId, &shown.terminal)
        .ReadText(WBindef::LabelId, &shown.label).ReadText(WBindef::InputLowId, &shown.low)
        .ReadText(WBindef::InputHighId, &shown.high).ReadText(WBindef::TypeId, &shown.type)
        .ReadText(WBindef::CaptureNameId, &shown.capture).ReadText(WBindef::SetId, &shown.set);
}

// On an unwired display the action, terminal, capture and set fields are empty. OK applies the
// typed type and range.
TEST_F(DisplaySetup, ShowsTheDisplayAndOkTakesTypeAndRange)
{
    DialogDriver driver;
    Shown shown;
    bool captureEnabled = true;
    ReadShown(driver.ExpectCaption("Analog Display Setup"), shown)
        .Do([&](HWND d) { captureEnabled = IsWindowEnabled(GetDlgItem(d, WBindef::SelectCaptureId)); })
        .SetText(WBindef::TypeId, "Word").SetText(WBindef::InputLowId, "-20.5").SetText(WBindef::InputHighId, "abc")
        .Press(IDOK);
    Configure();
    EXPECT_EQ("", shown.action);
    EXPECT_EQ("", shown.terminal);
    EXPECT_EQ("PV", shown.label);
    // The floats are shown with six decimals, as printf's %f would give.
    EXPECT_EQ("1.500000", shown.low);
    EXPECT_EQ("99.000000", shown.high);
    EXPECT_EQ(DataTypeNames[DTBinary1024], shown.type);
    EXPECT_EQ("", shown.capture);
    EXPECT_EQ("", shown.set);
    // The select-capture button is read as disabled because no capture tool exists in this
    // fixture.
    EXPECT_FALSE(captureEnabled);   // no capture tool exists
    // "Word" maps to DType 2, and the formatter is rebuilt with the same kind.
    EXPECT_EQ(2, display->DType);
    EXPECT_FLOAT_EQ(-20.5f, display->InputLow);
    // "abc" in the high field is stored as 0.0, not left at 99, so unparsable text counts as zero.
    EXPECT_FLOAT_EQ(0.0f, display->InputHigh);
    ASSERT_NE(nullptr, display->Formatter);
    EXPECT_EQ(2, display->Formatter->Kind);
}

// An unknown type name leaves DTBinary1024 in place. Cancel discards every edit, including a valid
// type and low value.
TEST_F(DisplaySetup, UnknownTypeNameKeepsTheTypeAndCancelChangesNothing)
{
    {
        DialogDriver driver;
        driver.ExpectCaption("Analog Display Setup").SetText(WBindef::TypeId, "Nonsense").Press(IDOK);
        Configure();
        EXPECT_EQ(DTBinary1024, display->DType);
    }
    DialogDriver driver;
    driver.ExpectCaption("Analog Display Setup").SetText(WBindef::TypeId, "Word")
        .SetText(WBindef::InputLowId, "7").Press(IDCANCEL);
    Configure();
    EXPECT_EQ(DTBinary1024, display->DType);
    EXPECT_FLOAT_EQ(1.5f, display->InputLow);
}

// Once the display is bound and wired it shows its action and terminal. Its capture tool and set
// are shown too: set 0 given to ConnectSet appears as "1".
TEST_F(DisplaySetup, WiredDisplayShowsItsActionTerminalAndCaptureSet)
{
    disptest::FakeDevice device;
    disptest::Bind(display, &device, 0, 2);
    setuptest::Wiring wiring(display, "Read PV", "1-2");
    CaptureTool* chart = AddCaptureTool("Trend");
    chart->ConnectSet(display, 0);
    DialogDriver driver;
    Shown shown;
    ReadShown(driver.ExpectCaption("Analog Display Setup"), shown).Press(IDCANCEL);
    Configure();
    EXPECT_EQ("Read PV", shown.action);
    EXPECT_EQ("1-2", shown.terminal);
    EXPECT_EQ("Trend", shown.capture);
    EXPECT_EQ("1", shown.set);
    display->CDvTOwner = nullptr;
}

// SelectCaptureId opens "Capture Setup" on top of the outer dialog. Its choice fills the name and
// set fields at once, but the display is connected only when the outer dialog is confirmed with
// OK.
TEST_F(DisplaySetup, CaptureChoiceConnectsTheDisplayOnlyAfterOk)
{
    CaptureTool* chart = AddCaptureTool("Trend");
    for (bool ok : {false, true}) {
        DialogDriver driver;
        std::string capture, set;
        driver.ExpectCaption("Analog Display Setup").Press(WBindef::SelectCaptureId)
            .ReadText(WBindef::CaptureNameId, &capture).ReadText(WBindef::SetId, &set).Press(ok ? IDOK : IDCANCEL);
        // The nested dialog gets its own script, matched by its caption.
        driver.ExpectCaption("Capture Setup").Select(CCapset::ListId, "Trend").Type(CCapset::SetId, "3").Press(IDOK);
        Configure();
        EXPECT_EQ("Trend", capture);
        EXPECT_EQ("3", set);
        // The first pass cancels and leaves no connection; the second confirms and adds exactly
        // one.
        EXPECT_EQ(ok ? 1u : 0u, chart->Connections.size()) << ok;
    }
    ASSERT_EQ(1u, chart->Connections.size());
    EXPECT_EQ(display, chart->Connections[0].object);
    // The typed set "3" is stored as 2: shown sets are one-based, stored sets zero-based.
    EXPECT_EQ(2, chart->Connections[0].set);
    EXPECT_EQ(chart, display->CaptureTool);
}

// Advanced is pressed twice, and each press opens the page. The first page writes 5, 2000 and 3.
// The second starts again from the display's stored 10, not 5, but shows the decimals 3, and its
// OK writes 10 and 4000 back.
TEST_F(DisplaySetup, AdvancedPageStartsFromTheStoredRangeAndOkTakesIt)
{
    DialogDriver driver;
    std::string firstLow, secondLow, secondDecimals;
    driver.ExpectCaption("Analog Display Setup").Press(WBindef::AdvancedId).Press(WBindef::AdvancedId)
        .SetText(WBindef::TypeId, "Float").Press(IDOK);
    driver.ExpectCaption("Analog Display Advanced Setup").ReadText(WBindef1::BinaryLowId, &firstLow)
        .SetText(WBindef1::BinaryLowId, "5").SetText(WBindef1::BinaryHighId, "2000").SetText(WBindef1::DecimalsId, "3")
        .Press(IDOK);
    driver.ExpectCaption("Analog Display Advanced Setup").ReadText(WBindef1::BinaryLowId, &secondLow)
        .ReadText(WBindef1::DecimalsId, &secondDecimals).Press(IDOK);
    Configure();
    EXPECT_EQ("10", firstLow);
    EXPECT_EQ("10", secondLow);      // the display's stored range again
    EXPECT_EQ("3", secondDecimals);  // the decimals confirmed the first time
    EXPECT_EQ(10, display->RawLow);  // the second page confirmed the stored range
    EXPECT_EQ(4000, display->RawHigh);
    EXPECT_EQ(3, display->DecimalPlaces);
}

// 261 is not taken as a count of decimal places, and 0 is stored instead.
TEST_F(DisplaySetup, DecimalPlacesOutOfRangeAreTakenAsZero)
{
    DialogDriver driver;
    driver.ExpectCaption("Analog Display Setup").Press(WBindef::AdvancedId).Press(IDOK);
    driver.ExpectCaption("Analog Display Advanced Setup").SetText(WBindef1::DecimalsId, "261").Press(IDOK);
    Configure();
    EXPECT_EQ(0, display->DecimalPlaces);
}

// ShowDialog returns 1 after OK and 0 after Cancel. "x" is read as 0, and the sub node typed as
// 1234567 arrives as 12345 because Type goes through the field's length limit.
TEST(BitDeviceDialog, OkReadsTheFiveNumbersAndCancelKeepsThem)
{
    WBitdef bits("WBITDEF");
    {
        DialogDriver driver;
        std::string shown;
        driver.ExpectCaption("Define IO Bit Device").ReadText(WBitdef::DeviceId, &shown)
            .SetText(WBitdef::InputLocationId, "12").SetText(WBitdef::MessagePositionId, "3")
            .SetText(WBitdef::DeviceId, "7").SetText(WBitdef::MessageId, "x").Type(WBitdef::SubNodeId, "1234567")
            .Press(IDOK);
        EXPECT_EQ(1, bits.ShowDialog(hLibMain, nullptr));
        // The device field starts at "0" on a fresh object.
        EXPECT_EQ("0", shown);
    }
    EXPECT_EQ(12, bits.InputLocation);
    EXPECT_EQ(3, bits.MessagePosition);
    EXPECT_EQ(7, bits.DeviceNumber);
    EXPECT_EQ(0, bits.MessageNumber);
    EXPECT_EQ(12345, bits.SubNode);
    DialogDriver driver;
    driver.ExpectCaption("Define IO Bit Device").SetText(WBitdef::DeviceId, "99").Press(IDCANCEL);
    EXPECT_EQ(0, bits.ShowDialog(hLibMain, nullptr));
    // Cancel keeps the 7 confirmed earlier, despite the 99 typed.
    EXPECT_EQ(7, bits.DeviceNumber);
}

}  // namespace
