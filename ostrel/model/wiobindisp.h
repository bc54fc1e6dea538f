// WIOBinDisp: the value display of a screen, a framed box that shows one
// value of a field device as text through a value formatter chosen by its
// data type, with its scaling and decimal places.
#pragma once

#include "cdvbdata.h"
#include "cdviodevice.h"

class WIOBinDisp;

// What the analog display set-up confirms with OK.
struct AnalogSetup {
    int32_t DType;
    float InputLow, InputHigh;
    int32_t RawLow, RawHigh;
    int32_t DecimalPlaces;
};

class OSTREL_API WIOBinDisp : public CDvIODevice {
public:
    char BinDispText[10] = {};
    int8_t DecimalPlaces = 0;
    uint8_t Reserved279 = 0;
    int16_t Reserved280[3] = {};
    int16_t Justify = 1;            // 0 bottom centred, 1 centred both ways
    int32_t DType = DTBinary1024;
    uint32_t DispColor = 0xC0C0C0;
    uint32_t Reserved296 = 0;
    int16_t FontHeight = 0;
    int16_t FontWidth = 0;
    int16_t FontOrientation = 0;
    int16_t FontWeight = 0;
    uint8_t FontItalic = 0;
    uint8_t FontCharSet = 0;
    char FontFace[20] = {};
    RecordPad<2> pad330;
    RECT DispRect = {};
    float InputLow = 0.0f;
    float InputHigh = 0.0f;
    int32_t RawHigh = 0;
    int32_t RawLow = 0;
    char Reserved364[20] = {};
    CDvBData* Formatter = nullptr;  // owned; meaningless in a stored record

    enum { RecordSize = 388, Type = TypeId::WIOBinDisp };
    enum Command { CmdBackground = 40005, CmdAddText = 40009, CmdUpdateText = 32817, CmdConfigure = 40015 };

    // Placement: an integer formatter holding value (the seventh argument is not used).
    WIOBinDisp(HWND window, int x, int y, int width, int height, const char* name, int unused, int value);
    WIOBinDisp(HWND window, int x, int y, int width, int height, const char* name, int unused, float value);
    WIOBinDisp(HWND window, int x, int y, int width, int height, const char* name, int unused, char* text);
    WIOBinDisp(void* file, HWND window, int unused);
    explicit WIOBinDisp(WIOBinDisp*& other);
    WIOBinDisp();
    // Copies get a formatter of their own.
    WIOBinDisp(const WIOBinDisp& other);
    WIOBinDisp& operator=(const WIOBinDisp& other);

    using CDvIODevice::BuildId;
    using CDvIODevice::BuildLink;
    using CDvIODevice::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void Export() override;

    ~WIOBinDisp() override;
    void DoMenu(HMENU menu) override;
    void DeleteReference(APPBase* going) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void SetColor(HWND window, unsigned long color, int layerA, int layerB) override;
    void SetFontType(LOGFONTA font) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;

    // Slots of its own.
    // After a load: the formatter for DType (window kept, Justify 0).
    virtual void SetFormat(HWND window, int unused);
    virtual unsigned char GetDecimalPlaces();

    void SetDType(int) {}
    // The set-up's values after OK: decimals, a new formatter for the data
    // type, the scale.
    void ApplySetup(const AnalogSetup& values);
    // The font of the value text (null when it cannot be made).
    LOGFONTA FontSettings() const;

private:
    void InitNew(CDvBData* formatter, int justify, bool connector);
    void ResetDecimals();
    void ReplaceFormatter(CDvBData* formatter);
};

RECORD_SIZE(WIOBinDisp, 388);
RECORD_FIELD(WIOBinDisp, BinDispText, 268);
RECORD_FIELD(WIOBinDisp, DecimalPlaces, 278);
RECORD_FIELD(WIOBinDisp, Reserved279, 279);
RECORD_FIELD(WIOBinDisp, Reserved280, 280);
RECORD_FIELD(WIOBinDisp, Justify, 286);
RECORD_FIELD(WIOBinDisp, DType, 288);
RECORD_FIELD(WIOBinDisp, DispColor, 292);
RECORD_FIELD(WIOBinDisp, Reserved296, 296);
RECORD_FIELD(WIOBinDisp, FontHeight, 300);
RECORD_FIELD(WIOBinDisp, FontWidth, 302);
RECORD_FIELD(WIOBinDisp, FontOrientation, 304);
RECORD_FIELD(WIOBinDisp, FontWeight, 306);
RECORD_FIELD(WIOBinDisp, FontItalic, 308);
RECORD_FIELD(WIOBinDisp, FontCharSet, 309);
RECORD_FIELD(WIOBinDisp, FontFace, 310);
RECORD_FIELD(WIOBinDisp, pad330, 330);
RECORD_FIELD(WIOBinDisp, DispRect, 332);
RECORD_FIELD(WIOBinDisp, InputLow, 348);
RECORD_FIELD(WIOBinDisp, InputHigh, 352);
RECORD_FIELD(WIOBinDisp, RawHigh, 356);
RECORD_FIELD(WIOBinDisp, RawLow, 360);
RECORD_FIELD(WIOBinDisp, Reserved364, 364);
RECORD_FIELD(WIOBinDisp, Formatter, 384);
