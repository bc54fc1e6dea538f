// The value display (box, value text, formatter by data type, set-up values,
// capture tools) and the push button (captions, colours, device commands).
#include <cstring>

#include "dialogdriver.h"
#include "displayfixture.h"
#include "wbtn.h"
#include "wiobindisp.h"

using namespace disptest;

namespace {

const COLORREF Silver = RGB(0xC0, 0xC0, 0xC0);
const COLORREF Black = RGB(0, 0, 0);

// Pixels of exactly `c` in the box.
std::string Text(CDvBData* f)
{
    // For an integer formatter the raw value is read and printed in decimal first.
    // GetFormattedResult then writes the formatter's text into the same buffer, so with bytes 0x01
    // 0x2C bound the result is "300".
    char text[CDvBData::TextSize] = {};
    if (auto* i = dynamic_cast<WIOBint*>(f)) {
        i->Read();
        std::snprintf(text, sizeof text, "%d", int(*i->Value));
    }
    f->GetFormattedResult(text, sizeof text);
    return text;
}

}  // namespace

class Display : public DisplayTest {
protected:
    Screen screen_;
    FakeDevice device_;
};

TEST_F(Display, DrawsItsBoxAndTheValue)
{
    // A new display holds data type 12, Justify 1 and the text "20.0", and it gets an integer
    // formatter of kind 3.
    WIOBinDisp d(screen_.hwnd(), 20, 20, 100, 40, "BINARY DISPLAY", 3, 100);
    EXPECT_EQ(d.ObSize, 388);
    EXPECT_EQ(d.DType, 12);
    EXPECT_EQ(d.Justify, 1);
    EXPECT_EQ(d.Layer, 0);
    EXPECT_STREQ(d.BinDispText, "20.0");
    ASSERT_NE(dynamic_cast<WIOBint*>(d.Formatter), nullptr);
    EXPECT_EQ(d.Formatter->Kind, 3);
    d.DispColor = RGB(0, 255, 255);
    d.FontHeight = -16;
    Bind(&d, &device_, 0, 2);
    device_.Bytes()[0] = 0x01;
    // Two bytes at offset 0, high byte first: 0x01 * 256 + 0x2C = 300.
    device_.Bytes()[1] = 0x2C;

    d.Draw(screen_.hwnd(), 0, 0, -1, -1);
    const auto& dib = screen_.Grab();
    // The box at 20,20, sized 100 by 40, is inset by 4 on each side, giving 24..116 by 24..56.
    RECT inner = {24, 24, 116, 56};
    EXPECT_EQ(dib.pixel(25, 25), RGB(0, 255, 255));
    EXPECT_EQ(dib.pixel(20, 40), RGB(0x80, 0x80, 0x80));   // grey frame
    int ink = dib.extent(Black, inner).count;
    EXPECT_GT(ink, 10);   // "300" in black
    EXPECT_EQ(Text(d.Formatter), "300");

    // A wider value draws more ink; an unbound display shows the value held.
    device_.Bytes()[0] = 0x7F;
    // 0x7F * 256 + 0x38 = 32512 + 56.
    device_.Bytes()[1] = 0x38;   // 32568
    screen_.Clear();
    d.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_GT(screen_.Grab().extent(Black, inner).count, ink);

    // SetColor repaints by itself, so the new fill is seen without another Draw.
    d.SetColor(screen_.hwnd(), RGB(255, 255, 0), -1, -1);
    EXPECT_EQ(d.DispColor, RGB(255, 255, 0));
    EXPECT_EQ(screen_.Grab().pixel(25, 25), RGB(255, 255, 0));
    d.CDvTOwner = nullptr;
}

TEST_F(Display, WithoutFormatterDrawsTheBoxOnly)
{
    WIOBinDisp d(screen_.hwnd(), 20, 20, 100, 40, "BINARY DISPLAY", 3, 100);
    // With type DTBit no formatter is built, so the box is filled silver and no digit is drawn.
    AnalogSetup none = {DTBit, 0, 0, 0, 0, 2};
    d.ApplySetup(none);
    EXPECT_EQ(d.Formatter, nullptr);
    Bind(&d, &device_, 0, 2);
    d.Draw(screen_.hwnd(), 0, 0, -1, -1);
    const auto& dib = screen_.Grab();
    EXPECT_EQ(dib.extent(Black, RECT{24, 24, 116, 56}).count, 0);
    EXPECT_EQ(dib.pixel(25, 25), Silver);
    NotingCaptureTool tool;
    // Without a formatter, neither GetData overload passes a sample to the tool.
    d.GetData(&tool, 1, 0, 1ul);
    d.GetData(&tool, 1, 1ul);
    EXPECT_TRUE(tool.Samples.empty());
    testsupport::DialogDriver driver;   // the set-up cancelled: nothing changes
    driver.ExpectCaption("Analog Display Setup").Press(IDCANCEL);
    d.DefineIOMessage(nullptr, nullptr, nullptr, screen_.hwnd());
    EXPECT_EQ(d.Formatter, nullptr);
    d.CDvTOwner = nullptr;
}

TEST_F(Display, SetupChoosesTheFormatterAndScale)
{
    WIOBinDisp d(screen_.hwnd(), 20, 20, 100, 40, "BINARY DISPLAY", 3, 100);
    Bind(&d, &device_, 0, 2);
    device_.Bytes()[0] = 0x0F;
    device_.Bytes()[1] = 0xFF;   // 4095
    // The setup's last field, 2 here, sets the decimal places and the format "%4.2f". Raw 0..4095
    // maps to 0..100, so 4095 reads as 100.00.
    d.DecimalPlaces = 40;        // out of range: reset before use
    AnalogSetup s = {DTFloat, 0, 100, 0, 4095, 2};
    d.ApplySetup(s);
    auto* f = dynamic_cast<WIOBfloat1*>(d.Formatter);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Kind, DTFloat);
    EXPECT_EQ(f->ScaleKind, DTFloat);
    EXPECT_STREQ(f->Format, "%4.2f");
    EXPECT_EQ(Text(f), "100.00");
    EXPECT_EQ(d.GetDecimalPlaces(), 2);

    // The capture tool gets the value through the display.
    NotingCaptureTool tool;
    d.GetData(&tool, 1, 4, 12ul);
    ASSERT_EQ(tool.Samples.size(), 1u);
    EXPECT_FLOAT_EQ(tool.Samples[0].y, 100.0f);
    // DeleteReference leaves the display with no capture tool.
    d.DeleteReference(nullptr);
    EXPECT_EQ(d.CaptureTool, nullptr);

    // Code 8 gets a float formatter that prints nothing; a string an 80-byte text.
    s.DType = DTDouble;
    d.ApplySetup(s);
    ASSERT_NE(dynamic_cast<WIOBfloat1*>(d.Formatter), nullptr);
    EXPECT_EQ(Text(d.Formatter), "");
    s.DType = DTString;
    d.ApplySetup(s);
    auto* str = dynamic_cast<WIOBstring*>(d.Formatter);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->BufLen, 80);
    s.DType = DTWord;
    d.ApplySetup(s);
    // A word type prints the raw count, 4095.
    EXPECT_EQ(Text(d.Formatter), "4095");

    // SetFormat (as after a load): Justify 0, the formatter by the data type.
    d.DType = DTDouble;
    d.SetFormat(screen_.hwnd(), 0);
    // A double type gets no formatter from SetFormat, unlike from ApplySetup above.
    EXPECT_EQ(d.Formatter, nullptr);
    EXPECT_EQ(d.Justify, 0);
    // A fixed-point integer with one decimal place puts a point before the last digit, so 4095
    // becomes 409.5.
    d.DType = DTIntFixedPoint;
    d.DecimalPlaces = 1;
    d.SetFormat(screen_.hwnd(), 0);
    EXPECT_EQ(Text(d.Formatter), "409.5");
    d.DType = DTBinary1024;
    d.SetFormat(screen_.hwnd(), 0);
    EXPECT_EQ(d.Formatter->Kind, DTBinary1024);
    d.CDvTOwner = nullptr;
}

class Button : public DisplayTest {
protected:
    Screen screen_;
    FakeDevice device_;
};

TEST_F(Button, PressesFlipTheStateAndReachTheDevice)
{
    // Command code 6 is what the device receives. A new button is a 456-byte record of type
    // 0x200001E with state 0.
    WBTN0001 b(screen_.hwnd(), 20, 20, 80, 30, "Start", &device_, 6, 9);
    EXPECT_EQ(b.ObSize, 456);
    EXPECT_EQ(b.ObC, 0x200001E);
    EXPECT_EQ(b.BtnState, 0);
    CopyText(b.AText1, "OPEN");
    CopyText(b.AText2, "SHUT");
    b.OnColor = RGB(0, 255, 0);
    b.OffColor = RGB(255, 0, 0);

    b.Draw(screen_.hwnd(), 0, 0, -1, -1);
    // State 0 fills with OffColor.
    EXPECT_EQ(screen_.Grab().pixel(22, 22), RGB(255, 0, 0));
    EXPECT_EQ(screen_.Grab().pixel(60, 49), Black);   // 1-pixel black border at the bottom
    EXPECT_EQ(screen_.Grab().pixel(20, 40), RGB(255, 255, 255));   // white bevel on the left

    // Not bound: the state changes and the button redraws, no command.
    b.RunCmd(screen_.hwnd(), -1, -1, 0, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(b.BtnState, 1);
    EXPECT_TRUE(device_.Commands.empty());
    EXPECT_EQ(screen_.Grab().pixel(22, 22), RGB(0, 255, 0));

    Bind(&b, &device_, 0, 1);
    // Once bound, a press and a release each send command 6 to the device, with states 0 and then
    // 1.
    b.RunCmd(screen_.hwnd(), -1, -1, 0, 0, WM_LBUTTONDOWN);
    b.RunCmd(screen_.hwnd(), -1, -1, 0, 0, WM_LBUTTONUP);
    ASSERT_EQ(device_.Commands.size(), 2u);
    EXPECT_EQ(device_.Commands[0].command, 6);
    EXPECT_EQ(device_.Commands[0].state, 0);
    EXPECT_EQ(device_.Commands[1].command, 6);
    EXPECT_EQ(device_.Commands[1].state, 1);

    // Layers.
    screen_.Clear();
    // A button on layer 3 is skipped while CurrentLayer is 2 and drawn when it is 3. With
    // CurrentLayer -1, as set in SetUp, the layer-0 button drew above.
    b.Layer = 3;
    CurrentLayer = 2;
    b.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen_.Grab().pixel(22, 22), RGB(255, 255, 255));
    CurrentLayer = 3;
    b.Draw(screen_.hwnd(), 0, 0, -1, -1);
    EXPECT_EQ(screen_.Grab().pixel(22, 22), RGB(0, 255, 0));
    CurrentLayer = -1;

    // Configure redraws at 0, 0 after its dialog, cancelled or not.
    b.DrawX = 50;
    testsupport::DialogDriver driver;
    // Cancel is pressed, yet DrawX is still reset to 0 afterwards.
    driver.ExpectCaption("Button Setup").Press(IDCANCEL);
    b.DefineIOMessage(nullptr, nullptr, nullptr, screen_.hwnd());
    EXPECT_EQ(b.DrawX, 0);
    b.CDvTOwner = nullptr;
}

TEST_F(Display, PlainFloatFormatterScalesByItsDisplay)
{
    WIOBinDisp d(screen_.hwnd(), 20, 20, 100, 40, "BINARY DISPLAY", 3, 100);
    // Scale 0..1000 onto 0..100 with one decimal place. The first two bytes hold 0x01F4 = 500, so
    // the plain formatter, scaled through its display, hands 50 to the tool.
    d.ApplySetup(AnalogSetup{DTFloat, 0, 100, 0, 1000, 1});
    Bind(&d, &device_, 0, 4);
    device_.Bytes()[0] = 0x01;
    device_.Bytes()[1] = 0xF4;   // 500
    WIOBfloat plain(0, &d);
    NotingCaptureTool tool;
    plain.GetData(&tool, 1, 1, 3ul);
    ASSERT_EQ(tool.Samples.size(), 1u);
    EXPECT_FLOAT_EQ(tool.Samples[0].y, 50.0f);

    // IEEE float: the number read; a three-byte count keeps the last result.
    d.DType = DTIEEEFloat;
    float v = 12.25f;
    std::memcpy(device_.Bytes(), &v, 4);
    // The bytes are copied in memory order, so the IEEE type reads back exactly 12.25.
    plain.GetData(&tool, 1, 1, 4ul);
    EXPECT_FLOAT_EQ(tool.Samples.back().y, 12.25f);
    d.DType = DTHSCountFloat;
    // After the count-type call, the last sample is still 12.25.
    plain.GetData(&tool, 1, 1, 5ul);
    EXPECT_FLOAT_EQ(tool.Samples.back().y, 12.25f);
    d.CDvTOwner = nullptr;
}
