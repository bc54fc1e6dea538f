// WSysBinDisp, the system value box: a framed box with a fill colour and a
// font of its own and a data connector through which a tool links to it;
// SysBData, the small formatter that draws the box's value. The library
// neither places nor writes a plain box: the data-sheet field of the
// data-sheet builder derives from it and brings its own formatter.
#pragma once

#include "iobase.h"

class MimicDataConn;

// No virtual operations: the record of a formatter is exactly these 8 bytes,
// and derived cells of the plug-ins draw through their own members.
class OSTREL_API SysBData {
public:
    uint16_t DataKind = 0;         // 2 for the formatter a box makes for itself
    RecordPad<2> pad2;
    APPBase* DataOwner = nullptr;  // the object the formatter draws for

    enum { OwnKind = 2 };

    SysBData(APPBase* owner, unsigned short kind) : DataKind(kind), DataOwner(owner) {}
    SysBData(const SysBData&) = default;
    SysBData& operator=(const SysBData& other)
    {
        DataKind = other.DataKind;
        DataOwner = other.DataOwner;
        return *this;
    }

    // Draws nothing: the formatters of the plug-ins carry the real drawing.
    void DispData(HDC, RECT*, int, int) {}
};

RECORD_SIZE(SysBData, 8);
RECORD_FIELD(SysBData, DataKind, 0);
RECORD_FIELD(SysBData, DataOwner, 4);

class OSTREL_API WSysBinDisp : public APPOBJ {
public:
    uint32_t Reserved212 = 0;
    int16_t Reserved216 = 0;
    RecordPad<2> pad218;
    uint32_t BoxColor = 0xC0C0C0;
    uint32_t Reserved224 = 0;
    int16_t BoxFontHeight = 0;
    int16_t BoxFontWidth = 0;
    int16_t BoxFontOrientation = 0;
    int16_t BoxFontWeight = 0;
    uint8_t BoxFontItalic = 0;
    uint8_t BoxFontCharSet = 0;
    char BoxFontFace[20] = {};
    RecordPad<2> pad258;
    RECT BoxRect = {};
    int16_t Reserved276 = 0;
    RecordPad<2> pad278;
    SysBData* Formatter = nullptr;      // meaningless in a stored record
    int16_t Reserved284 = 0;
    RecordPad<2> pad286;
    MimicDataConn* DataConn = nullptr;  // owned, or null; meaningless in a stored record

    enum { RecordSize = 292, Type = TypeId::WSysBinDisp };
    enum Command { CmdSetColor = 40005, CmdAddText = 40009, CmdUpdateText = 32817, CmdDefine = 40015 };

    // The last argument is not used.
    WSysBinDisp(HWND window, int x, int y, int width, int height, const char* name, unsigned short unused);
    WSysBinDisp();
    // Reads one record; a loaded box has a formatter of its own and no
    // connector until GetMember finds one.
    WSysBinDisp(void* file, HWND window);
    // Memberwise, but with a formatter, connector and texts of its own.
    WSysBinDisp(const WSysBinDisp& other);
    WSysBinDisp& operator=(const WSysBinDisp& other);

    using APPOBJ::BuildId;
    using APPOBJ::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;

    // Releases the connector, the texts and the formatter the box made.
    ~WSysBinDisp() override;
    void DoMenu(HMENU menu) override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void DeleteReference(APPBase* going) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool clearFrame) override;
    void ResizeTo(HWND window, int x, int y, int layerA, int layerB) override;
    void MoveToPos(HWND window, int x, int y, int layerA, int layerB, int dx, int dy) override;
    void GetMember() override;
    void GetProperties(bool show, unsigned char mask, HWND window) override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

    // The box's own formatter (made with the box), which it alone deletes;
    // a derived field points `Formatter` at a formatter of its own instead.
    SysBData* OwnFormatter() const;

protected:
    void TidyLoaded();
    // The box's own formatter is made (once) and `Formatter` points at it.
    void MakeOwnFormatter();
    // The box's font fields from a logical font.
    void TakeFont(const LOGFONTA& font);
};

RECORD_SIZE(WSysBinDisp, 292);
RECORD_FIELD(WSysBinDisp, Reserved212, 212);
RECORD_FIELD(WSysBinDisp, Reserved216, 216);
RECORD_FIELD(WSysBinDisp, pad218, 218);
RECORD_FIELD(WSysBinDisp, BoxColor, 220);
RECORD_FIELD(WSysBinDisp, Reserved224, 224);
RECORD_FIELD(WSysBinDisp, BoxFontHeight, 228);
RECORD_FIELD(WSysBinDisp, BoxFontWidth, 230);
RECORD_FIELD(WSysBinDisp, BoxFontOrientation, 232);
RECORD_FIELD(WSysBinDisp, BoxFontWeight, 234);
RECORD_FIELD(WSysBinDisp, BoxFontItalic, 236);
RECORD_FIELD(WSysBinDisp, BoxFontCharSet, 237);
RECORD_FIELD(WSysBinDisp, BoxFontFace, 238);
RECORD_FIELD(WSysBinDisp, pad258, 258);
RECORD_FIELD(WSysBinDisp, BoxRect, 260);
RECORD_FIELD(WSysBinDisp, Reserved276, 276);
RECORD_FIELD(WSysBinDisp, pad278, 278);
RECORD_FIELD(WSysBinDisp, Formatter, 280);
RECORD_FIELD(WSysBinDisp, Reserved284, 284);
RECORD_FIELD(WSysBinDisp, pad286, 286);
RECORD_FIELD(WSysBinDisp, DataConn, 288);
