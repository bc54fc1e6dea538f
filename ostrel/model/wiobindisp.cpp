/*
 * Implements the value display. Each placing constructor picks a formatter (integer, float or
 * string) and shares its defaults through InitNew. Loading reads the record, drops the stored
 * formatter pointer and lets SetFormat build a new one from DType. The configure dialog hands its
 * confirmed values to ApplySetup, which replaces the formatter and the scale. Draw paints the
 * sunken box and then passes the value, scale and justification to the formatter. Copies clone the
 * formatter through CopyFormatter, and ReplaceFormatter deletes the old one, so each display owns
 * its own formatter.
 */
#include "wiobindisp.h"

#include <cstdio>
#include <cstring>

#include "appref.h"
#include "apptool.h"
#include "bindef.h"
#include "fonts.h"
#include "globals.h"
#include "mimic.h"
#include "win/scoped.h"
#include "wled.h"
#include "wprop.h"


namespace {

// Text written into BinDispText by the placing, loading and pointer-copy constructors; the loading
// constructor overwrites the stored text with it.
const char DefaultText[] = "20.0";

// Data types that SetFormat and ApplySetup show through the integer formatter WIOBint.
bool IsIntCode(int code)
{
    return code == DTByte || code == DTWord || code == DTInt || code == DTBinary1024 || code == DTBinary65536;
}

// DTDouble counts as a float type only when afterDialog is true. ApplySetup passes true and
// SetFormat passes false, so a display loaded with DTDouble matches no branch and gets a null
// formatter.
bool IsFloatCode(int code, bool afterDialog)
{
    switch (code) {
    case DTFloat: case DTFloat1to5V: case DTFloat0to5V: case DTHSCountFloat: case DTIEEEFloat:
    case DTIntFixedPoint:
        return true;
    case DTDouble:
        return afterDialog;
    default:
        return false;
    }
}

}  // namespace

// ---- construction -------------------------------------------------------------------

WIOBinDisp::WIOBinDisp() = default;

// Defaults shared by the placing constructors. DType is always set to DTBinary1024 here, so a
// constructor that needs another type must set it after this call. A mimic connector is created
// only when connector is true.
void WIOBinDisp::InitNew(CDvBData* formatter, int justify, bool connector)
{
    CopyText(BinDispText, DefaultText);
    DispColor = 0xC0C0C0;
    if (connector) MC = new MimicIOConn(0, 0, hLibMain, this);
    Formatter = formatter;
    Layer = 0;
    DrawX = DrawY = 0;
    // The display box starts as the placed rectangle in canvas coordinates; the draw offsets are
    // added later, in Draw.
    DispRect = {X, Y, X + Width, Y + Height};
    SetType(Type);
    SetSize(RecordSize);
    DType = DTBinary1024;
    InputLow = InputHigh = 0.0f;
    RawLow = RawHigh = 0;
    // Starts the value text in the application's font, copied field by field into the record's
    // font fields.
    SetFontType(AppLogFont);
    Justify = int16_t(justify);
}

WIOBinDisp::WIOBinDisp(HWND window, int x, int y, int width, int height, const char* name, int, int value)
    : CDvIODevice(window, x, y, width, height, name)
{
    // The integer display is the only placing form that combines Justify 1 (centred both ways)
    // with a mimic connector.
    InitNew(new WIOBint(value, this), 1, true);
}

WIOBinDisp::WIOBinDisp(HWND window, int x, int y, int width, int height, const char* name, int, float value)
    : CDvIODevice(window, x, y, width, height, name)
{
    WIOBfloat1* formatter = new WIOBfloat1(value, this);
    InitNew(formatter, 0, false);
    // The float formatter's parameters are set after InitNew, in the same argument order SetFormat
    // uses: zero scale, DTBinary1024, and 1 in the decimal-places position.
    formatter->SetParms(0, 0, 0, 0, DTBinary1024, 1);
}

WIOBinDisp::WIOBinDisp(HWND window, int x, int y, int width, int height, const char* name, int, char* text)
    : CDvIODevice(window, x, y, width, height, name)
{
    InitNew(new WIOBstring(text, 80, this), 0, true);
    // Set after InitNew, which would otherwise leave DTBinary1024 on a string display.
    DType = DTString;
}

WIOBinDisp::WIOBinDisp(void* file, HWND window, int unused)
{
    // NReLoad fills the record fields, including the stored Formatter value. That value is not a
    // live object, so it is cleared before SetFormat, whose ReplaceFormatter would otherwise
    // delete it.
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WIOBinDisp");
    TidyLoaded();
    Formatter = nullptr;
    TerminateText(BinDispText);
    TerminateText(FontFace);
    CopyText(BinDispText, DefaultText);
    SetFormat(window, unused);
}

// When other is null, only the defaults below apply. When it is set, geometry, colour, layer,
// type, input scale and font are copied, but RawLow, RawHigh, DecimalPlaces and Justify are not.
// Whatever DType is copied, the new formatter is an integer one holding 10, and Justify is 0.
WIOBinDisp::WIOBinDisp(WIOBinDisp*& other)
{
    CopyText(BinDispText, DefaultText);
    if (other) {
        DrawX = other->DrawX;
        DrawY = other->DrawY;
        Width = other->Width;
        Height = other->Height;
        DispColor = other->DispColor;
        DispRect = other->DispRect;
        Layer = other->Layer;
        DType = other->DType;
        InputLow = other->InputLow;
        InputHigh = other->InputHigh;
        FontHeight = other->FontHeight;
        FontWidth = other->FontWidth;
        FontOrientation = other->FontOrientation;
        FontWeight = other->FontWeight;
        FontItalic = other->FontItalic;
        FontCharSet = other->FontCharSet;
        std::memcpy(FontFace, other->FontFace, sizeof FontFace);
    }
    CopyText(ObDesc, "Binary Display");
    Formatter = new WIOBint(10, this);
    Justify = 0;
    SetType(Type);
    SetSize(RecordSize);
}

namespace {

// Clones a formatter by its dynamic type. The tests run in the order shown and the first match
// decides the copy's type. A null formatter, or one of none of these types, gives null. The
// clone's Owner is pointed at the new display so it does not draw for the source.
CDvBData* CopyFormatter(const CDvBData* f, CDvIODevice* owner)
{
    CDvBData* copy = nullptr;
    if (auto* s = dynamic_cast<const WIOBstring*>(f)) copy = new WIOBstring(*s);
    else if (auto* f1 = dynamic_cast<const WIOBfloat1*>(f)) copy = new WIOBfloat1(*f1);
    else if (auto* fl = dynamic_cast<const WIOBfloat*>(f)) copy = new WIOBfloat(*fl);
    else if (auto* i = dynamic_cast<const WIOBint*>(f)) copy = new WIOBint(*i);
    if (copy) copy->Owner = owner;
    return copy;
}

}  // namespace

WIOBinDisp::WIOBinDisp(const WIOBinDisp& other) : CDvIODevice(other)
{
    std::memcpy(BinDispText, other.BinDispText, reinterpret_cast<const char*>(&other.Formatter) -
                                                     reinterpret_cast<const char*>(other.BinDispText));
    Formatter = CopyFormatter(other.Formatter, this);
}

WIOBinDisp& WIOBinDisp::operator=(const WIOBinDisp& other)
{
    // Self-assignment is skipped so memcpy never runs over the same bytes.
    if (this != &other) {
        CDvIODevice::operator=(other);
        std::memcpy(BinDispText, other.BinDispText, reinterpret_cast<const char*>(&other.Formatter) -
                                                         reinterpret_cast<const char*>(other.BinDispText));
        // The clone is made before ReplaceFormatter deletes the current formatter.
        ReplaceFormatter(CopyFormatter(other.Formatter, this));
    }
    return *this;
}

WIOBinDisp::~WIOBinDisp()
{
    // Deletes the owned formatter; a null formatter is allowed.
    delete Formatter;
    Formatter = nullptr;
    FreeTexts();
}

void WIOBinDisp::ReplaceFormatter(CDvBData* formatter)
{
    // Deletes the current formatter first, so a caller must never pass the current one back in.
    // Passing null leaves the display with no formatter.
    delete Formatter;
    Formatter = formatter;
}

void WIOBinDisp::ResetDecimals()
{
    // Keeps DecimalPlaces within 0 to 15; for example, -3 or 16 become 0.
    if (DecimalPlaces < 0 || DecimalPlaces > 15) DecimalPlaces = 0;
}

void WIOBinDisp::SetFormat(HWND window, int)
{
    HWnd = window;
    Justify = 0;
    CDvBData* formatter = nullptr;
    // The integer formatter's Kind takes DType directly. The float formatter instead gets decimals
    // and the full scale, after ResetDecimals has bounded the places. A type that matches no
    // branch leaves Formatter null.
    if (IsIntCode(DType)) {
        formatter = new WIOBint(10, this);
        formatter->Kind = DType;
    } else if (IsFloatCode(DType, false)) {
        WIOBfloat1* f = new WIOBfloat1(10.0f, this);
        ResetDecimals();
        f->SetDecimals(DecimalPlaces);
        f->SetParms(InputLow, InputHigh, RawLow, RawHigh, DType, uint8_t(DecimalPlaces));
        formatter = f;
    } else if (DType == DTString) {
        formatter = new WIOBstring("100", 80, this);
    }
    ReplaceFormatter(formatter);
    // Any layer outside -1 to 0xFFFF, for example 70000, becomes -1.
    if (Layer < -1 || Layer > 0xFFFF) Layer = -1;
}

// DecimalPlaces is signed, so a negative value would come out wrapped (-1 gives 255).
// ResetDecimals and ApplySetup keep it within 0 to 15.
unsigned char WIOBinDisp::GetDecimalPlaces() { return static_cast<unsigned char>(DecimalPlaces); }

void WIOBinDisp::ApplySetup(const AnalogSetup& values)
{
    // Decimal places outside 0 to 15 are taken as 0.
    DecimalPlaces = values.DecimalPlaces >= 0 && values.DecimalPlaces <= 15 ? int8_t(values.DecimalPlaces) : 0;
    CDvBData* formatter = nullptr;
    WIOBfloat1* floating = nullptr;
    // The formatter is chosen from values.DType before the DType field changes. For an unknown
    // type it is null, and Draw then paints only the box.
    if (IsIntCode(values.DType)) {
        formatter = new WIOBint(10, this);
    } else if (IsFloatCode(values.DType, true)) {
        floating = new WIOBfloat1(10.0f, this);
        floating->SetDecimals(DecimalPlaces);
        formatter = floating;
    } else if (values.DType == DTString) {
        formatter = new WIOBstring("100", 80, this);
    }
    ReplaceFormatter(formatter);
    InputLow = values.InputLow;
    InputHigh = values.InputHigh;
    RawLow = values.RawLow;
    RawHigh = values.RawHigh;
    DType = values.DType;
    // Kind is set from the updated DType. The float scale is set last because SetParms takes the
    // fields that were just assigned.
    if (Formatter) Formatter->Kind = DType;
    if (floating) floating->SetParms(InputLow, InputHigh, RawLow, RawHigh, DType, uint8_t(DecimalPlaces));
}

void WIOBinDisp::DefineIOMessage(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    // Bounds the decimals first so the dialog never shows an out-of-range value.
    ResetDecimals();
    WBindef dialog("WBINDEF", DType, this, window);
    dialog.InputLow = InputLow;
    dialog.InputHigh = InputHigh;
    dialog.BinaryLow = RawLow;
    dialog.BinaryHigh = RawHigh;
    dialog.DisplayType = DType;
    dialog.DecimalPlaces = DecimalPlaces;
    // Any result other than 1 leaves the display unchanged.
    if (dialog.ShowDialog(hLibMain, window) != 1) return;
    ApplySetup({dialog.DisplayType, dialog.InputLow, dialog.InputHigh, dialog.BinaryLow, dialog.BinaryHigh,
                dialog.DecimalPlaces});
    // The capture tool chosen in the dialog takes the display only now.
    if (dialog.ChosenCapture) dialog.ChosenCapture->ConnectSet(this, short(dialog.ChosenSet - 1));
}

// ---- drawing ------------------------------------------------------------------------

LOGFONTA WIOBinDisp::FontSettings() const
{
    // Passes the 20-byte size of FontFace so no more than the record's face bytes are read.
    return FontSettingsOf(FontHeight, FontWidth, FontOrientation, FontWeight, FontItalic, FontCharSet, FontFace,
                          sizeof FontFace);
}

void WIOBinDisp::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    // When DrawPlaced refuses, nothing is drawn and DrawX and DrawY keep their old values.
    if (!DrawPlaced(window, dx, dy, layerA, layerB)) return;
    {
        // The box's device context is scoped so it is released before the formatter draws the
        // value.
        win::DrawDC dc(window);
        if (dc.get()) DrawSunkenBox(dc, DispRect, dx, dy, DispColor);
    }
    // The offsets are kept for ReDraw, SetColor and ResizeTo, which draw at the last position.
    DrawX = dx;
    DrawY = dy;
    // The formatter draws on its own device context, in this display's font.
    if (Formatter)
        Formatter->DispData(window, &DispRect, dx, dy, InputLow, InputHigh, RawLow, RawHigh, DType,
                            static_cast<unsigned short>(Justify));
    // DoLink runs after the box and the value are drawn.
    DoLink(this, window);
}

// The offsets passed in are ignored; the display is drawn again at the stored DrawX and DrawY.
void WIOBinDisp::ReDraw(HWND window, int, int, int layerA, int layerB, bool clearFrame)
{
    if (clearFrame) IsHighlighted = 0;
    Draw(window, DrawX, DrawY, layerA, layerB);
}

void WIOBinDisp::SetColor(HWND window, unsigned long color, int layerA, int layerB)
{
    // The colour is stored as 32 bits, then the display is redrawn at its last offsets.
    DispColor = uint32_t(color);
    Draw(window, DrawX, DrawY, layerA, layerB);
}

// The LONG font fields are narrowed to 16 bits (a weight of 700 fits). The font is taken by value,
// so setting its last face byte to nul ends the string for CopyText without touching the caller's
// structure.
void WIOBinDisp::SetFontType(LOGFONTA font)
{
    FontHeight = int16_t(font.lfHeight);
    FontWidth = int16_t(font.lfWidth);
    FontOrientation = int16_t(font.lfOrientation);
    FontWeight = int16_t(font.lfWeight);
    FontItalic = font.lfItalic;
    FontCharSet = font.lfCharSet;
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    CopyText(FontFace, font.lfFaceName);
}

void WIOBinDisp::ResizeTo(HWND window, int x, int y, int, int)
{
    // RefillBoxTo paints over the old box in the window colour, paints the new box, and then
    // updates Width, Height and DispRect. The layer arguments are not used.
    RefillBoxTo(*this, DispRect, DispColor, window, x, y);
}

void WIOBinDisp::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    // Moves the box with the focus frame redrawn, and sets DispRect and X, Y to the new position.
    MoveBoxTo(*this, DispRect, window, x, y, layerA, layerB);
}

void WIOBinDisp::DoMenu(HMENU menu)
{
    // The base items come first, then the four display commands with their Command ids.
    APPBase::DoMenu(menu);
    AppendMenuA(menu, MF_STRING, CmdBackground, "Background Color");
    AppendMenuA(menu, MF_STRING, CmdAddText, "Add Text");
    AppendMenuA(menu, MF_STRING, CmdUpdateText, "Update Text");
    AppendMenuA(menu, MF_STRING, CmdConfigure, "Configure");
}

// CaptureTool is cleared whichever object is going.
void WIOBinDisp::DeleteReference(APPBase*) { CaptureTool = nullptr; }

void WIOBinDisp::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    // Without a formatter the data is dropped.
    if (Formatter) Formatter->GetData(tool, command, set, count);
}

void WIOBinDisp::GetData(APPTool* tool, short command, unsigned long count)
{
    if (Formatter) Formatter->GetData(tool, command, count);
}

void WIOBinDisp::GetProperties(bool show, unsigned char mask, HWND window)
{
    // The base is called with show false so its dialog does not open before the Loc property is
    // added.
    CDvIODevice::GetProperties(false, mask, window);
    WPL.AddPropertyLocal(char(128), "Loc:", static_cast<void*>(this));
    if (show) ShowPropertyDialog(mask, window);
}

void WIOBinDisp::GetMember()
{
    CDvIODevice::GetMember();
    // Runs after the base member step, then calls ClaimTexts.
    ClaimTexts();
}

void WIOBinDisp::NSaveToFile(HANDLE file, int mode)
{
    CDvIODevice::NSaveToFile(file, mode);
    // The base record is written first, then WriteImage writes this object's image.
    WriteImage(file);
}

void WIOBinDisp::Export()
{
    Persist::Export("Bin Display");
    // BinDispText holds 10 bytes and may have no terminator, so it is copied into a zeroed 11-byte
    // buffer before streaming. The values are written in hex and the stream is set back to
    // decimal.
    char text[sizeof BinDispText + 1] = {};
    std::memcpy(text, BinDispText, sizeof BinDispText);
    ExpFile << std::hex << "DispColor:" << DispColor << "\n"
            << "DispRect.top:" << DispRect.top << "\n"
            << "DispRect.left:" << DispRect.left << "\n"
            << "DispRect.bottom:" << DispRect.bottom << "\n"
            << "DispRect.right:" << DispRect.right << "\n"
            << "WIO:" << static_cast<const void*>(Formatter) << "\n"
            << "BinDispText:" << text << "\n"
            << std::dec;
}
