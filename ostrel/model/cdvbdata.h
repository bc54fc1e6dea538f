// Data points and value formatters. A device plug-in decodes each reply into
// its device's data map; the objects that show such a value hold a formatter
// of the CDvBData family that reads the bytes of its I/O object's item,
// converts them by the data type and the display's scaling, prints the text,
// draws it and hands the number to a capture tool. WIODevice / WIOBitDevice
// pick one value or one bit out of a received message by position.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "persist.h"

class APPOBJ;
class APPTool;
class CDvIODevice;

// ---- data-type codes ----------------------------------------------------------------
enum DataTypeCode : int32_t {
    DTBit = 0, DTByte = 1, DTWord = 2, DTInt = 3, DTLongInt = 4, DTUnsignedLong = 5,
    DTFloat = 6, DTString = 7, DTDouble = 8, DTStructure = 9, DTFloat1to5V = 10,
    DTFloat0to5V = 11, DTBinary1024 = 12, DTBinary65536 = 13, DTHSCountFloat = 14,
    DTIEEEFloat = 15, DTIntFixedPoint = 16,
};
enum { DataTypeCount = 17, DataTypeNameSize = 20 };

// Display names of the data types, indexed by code (NUL-padded fields).
OSTREL_API extern const char DataTypeNames[DataTypeCount][DataTypeNameSize];
// The code of a name of the table; -1 for any other text.
OSTREL_API int DataTypeOf(const char* name);

// The bytes a formatter reads: the data map from its item on, how many of
// them lie inside the map, the item's length and the owner's byte order.
struct ValueView {
    const uint8_t* bytes = nullptr;   // null: not bound, nothing is read
    unsigned available = 0;           // bytes from `bytes` to the end of the map
    unsigned length = 0;              // the item's DataLength
    bool keepOrder = false;           // byte-order flag set: 16-bit values as stored

    bool Has(unsigned count) const { return bytes && available >= count; }
    // A 16-bit value, swapped unless keepOrder; false when it does not fit.
    bool Word(uint16_t& value) const;
    // Code 14: three bytes as the upper bytes of a word whose lowest is 0.
    bool Word3(uint32_t& value) const;
    // Code 15: four bytes as stored.
    bool Word4(uint32_t& value) const;
};

// The one-byte data parameter of requests and device commands.
class OSTREL_API CDvData {
public:
    uint8_t Value = 0;
    CDvData() = default;
    CDvData& operator=(const CDvData&) = default;
};

// ---- formatters -------------------------------------------------------------------
class OSTREL_API CDvBData {
public:
    int32_t Kind = 0;                 // data-type code the formatter works for
    CDvIODevice* Owner = nullptr;     // whose value is formatted

    // Size of every text a formatter prints; GetFormattedResult never writes
    // more than the size it is given.
    enum { TextSize = 64, StringTextSize = 256 };

    CDvBData() = default;
    explicit CDvBData(CDvIODevice* owner) : Owner(owner) {}
    CDvBData(const CDvBData&) = default;
    CDvBData& operator=(const CDvBData&) = default;

    // Slot order of the family: keep it.
    // Reads, converts and prints the value into text (at most size bytes).
    virtual int GetFormattedResult(char* text, size_t size = TextSize);
    virtual void InvFormat(const char* text, void* destination);
    virtual void GetData(APPTool* tool, short command, short set, unsigned long count);
    virtual void GetData(APPTool* tool, short command, unsigned long count);
    virtual void DispData(HWND window, RECT* rect, int dx, int dy, unsigned short justify);
    virtual void DispData(HDC dc, RECT* rect, int dx, int dy, unsigned short justify);
    virtual void DispData(HDC dc, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                          int rawHigh, int code, unsigned short justify);
    virtual void DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                          int rawHigh, int code, unsigned short justify);
    // Virtual here too, so that an owner may delete any formatter through
    // this base.
    virtual ~CDvBData();

    // The bytes of the owner's item (unbound: no bytes).
    ValueView Item() const;

    // The scale of the value display that owns the formatter.
    struct DisplayScale {
        int32_t code = 0;
        float low = 0.0f, high = 0.0f;
        int32_t rawLow = 0, rawHigh = 0;
    };
    // False when the owner is not a value display.
    bool OwnerScale(DisplayScale& scale) const;
    // The value font settings of the owning value display; false for other owners.
    bool OwnerFont(LOGFONTA& settings) const;

    // Draws text in rect with the justification (0 bottom centred, 1 centred
    // both ways, anything else nothing) on a transparent background.
    static void DrawValueText(HDC dc, const RECT& rect, const char* text, unsigned short justify);
};

class OSTREL_API WIOBint : public CDvBData {
public:
    uint8_t ValueSize = 4;
    int32_t* Value = nullptr;         // owned: the last value read

    WIOBint(int value, CDvIODevice* owner);
    // A new formatter for the same owner, holding 10.
    explicit WIOBint(WIOBint*& source);
    WIOBint(const WIOBint& other);               // with its own buffer
    WIOBint& operator=(const WIOBint& other);

    int GetFormattedResult(char* text, size_t size = TextSize) override;
    void InvFormat(const char* text, void* destination) override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;
    void DispData(HWND window, RECT* rect, int dx, int dy, unsigned short justify) override;
    void DispData(HDC dc, RECT* rect, int dx, int dy, unsigned short justify) override;
    void DispData(HDC dc, RECT* rect, int dx, int dy, float low, float high, int rawLow, int rawHigh,
                  int code, unsigned short justify) override;
    void DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                  int rawHigh, int code, unsigned short justify) override;
    ~WIOBint() override;

    // Reads the item as a signed 16-bit number into Value; false when unbound.
    bool Read();

private:
    void PrintValue(char* text, size_t size);
};

class OSTREL_API WIOBfloat : public CDvBData {
public:
    uint8_t ValueSize = 4;
    float* Value = nullptr;           // owned: the last raw value read
    float Result = 0.0f;              // last converted value
    char Format[10] = "%4.1f";        // printf format of the text

    WIOBfloat(float value, CDvIODevice* owner);
    explicit WIOBfloat(WIOBfloat*& source);
    WIOBfloat(const WIOBfloat& other);
    WIOBfloat& operator=(const WIOBfloat& other);

    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;
    using CDvBData::DispData;
    void DispData(HDC dc, RECT* rect, int dx, int dy, float low, float high, int rawLow, int rawHigh,
                  int code, unsigned short justify) override;
    void DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                  int rawHigh, int code, unsigned short justify) override;
    ~WIOBfloat() override;

    // Format = "%4.<decimals>f" (decimals outside 0 to 15 count as 0).
    void SetDecimals(int decimals);

protected:
    // Prints a number with Format; a Format that is not one plain float
    // conversion prints with "%4.1f" instead.
    void PrintNumber(char* text, size_t size, double number) const;
};

class OSTREL_API WIOBfloat1 : public WIOBfloat {
public:
    int32_t RawHigh = 0;
    int32_t RawLow = 0;
    uint8_t Decimals = 0;
    float High = 0.0f;
    float Low = 0.0f;
    int32_t ScaleKind = 0;            // the data-type code that selects the conversion
    int32_t DecimalScale = 1;         // 10 to the power Decimals

    WIOBfloat1(float value, CDvIODevice* owner);
    WIOBfloat1(const WIOBfloat1& other) = default;
    WIOBfloat1& operator=(const WIOBfloat1& other) = default;

    int GetFormattedResult(char* text, size_t size = TextSize) override;
    void InvFormat(const char* text, void* destination) override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    using WIOBfloat::GetData;
    void DispData(HWND window, RECT* rect, int dx, int dy, unsigned short justify) override;
    void DispData(HDC dc, RECT* rect, int dx, int dy, unsigned short justify) override;
    using WIOBfloat::DispData;
    void DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                  int rawHigh, int code, unsigned short justify) override;
    ~WIOBfloat1() override;
    virtual void SetParms(float low, float high, int rawLow, int rawHigh, int kind, unsigned char decimals);
};

class OSTREL_API WIOBstring : public CDvBData {
public:
    uint8_t BufLen = 0;
    char* TextBuf = nullptr;          // owned, BufLen bytes

    WIOBstring(const char* text, unsigned char length, CDvIODevice* owner);
    // A new formatter for the same owner holding "ten", with its buffer size.
    explicit WIOBstring(WIOBstring*& source);
    WIOBstring(const WIOBstring& other);
    WIOBstring& operator=(const WIOBstring& other);

    int GetFormattedResult(char* text, size_t size = StringTextSize) override;
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    void GetData(APPTool* tool, short command, unsigned long count) override;
    void DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                  int rawHigh, int code, unsigned short justify) override;
    using CDvBData::DispData;
    ~WIOBstring() override;

private:
    // TextBuf cleared, then the item's bytes (at most BufLen - 1) copied in.
    void Fill();
};

// ---- message data points ------------------------------------------------------------
class OSTREL_API WIODevice : public Persist {
public:
    uint8_t Spare = 0;
    RecordPad<3> pad57;
    int32_t MacId = 0;
    int32_t MessageId = 0;
    int32_t MessagePos = 0;
    int32_t MessageLen = 0;
    uint32_t Reserved76 = 0;
    int32_t NodeId = 0;
    APPOBJ* Own = nullptr;            // owning canvas object; meaningless in a stored record

    WIODevice() = default;
    WIODevice(const WIODevice&) = default;
    WIODevice& operator=(const WIODevice&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    void BuildId() override;
    void BuildLink() override;

    // Slot order after the record slots: keep it.
    virtual void ChkMessage(unsigned char* data, int length, int macId, int nodeId, unsigned char messageId);
    virtual void ChkMsg(HWND window, unsigned char id, int position);
    virtual void ProcMsg(HWND window, unsigned char id);
    virtual void DispData(HWND window, RECT* rect, int dx, int dy, float low, float high);

    void SetOwn(APPOBJ* owner) { Own = owner; }
    int MACID() const { return MacId; }
    void SetMAC_ID(int id) { MacId = id; }
    int MID() const { return MessageId; }
    void SetMessageId(int id) { MessageId = id; }
    int GetMessagePos() const { return MessagePos; }
    void SetMessagePos(int position) { MessagePos = position; }
    void SetMessageLen(int length) { MessageLen = length; }
    int NID() const { return NodeId; }
    void SetNodeID(int id) { NodeId = id; }
};

RECORD_FIELD(WIODevice, Spare, 56);
RECORD_FIELD(WIODevice, MacId, 60);
RECORD_FIELD(WIODevice, MessageId, 64);
RECORD_FIELD(WIODevice, MessagePos, 68);
RECORD_FIELD(WIODevice, MessageLen, 72);
RECORD_FIELD(WIODevice, Reserved76, 76);
RECORD_FIELD(WIODevice, NodeId, 80);
RECORD_FIELD(WIODevice, Own, 84);
RECORD_SIZE(WIODevice, 88);

class OSTREL_API WIOBitDevice : public WIODevice {
public:
    uint32_t State = 0;               // the bit last read
    int32_t BitMessageLen = 0;
    int32_t BitPos = 0;
    uint32_t IsOn = 0;

    enum { RecordSize = 104, Type = TypeId::WIOBitDevice };

    WIOBitDevice();
    explicit WIOBitDevice(void* file);
    explicit WIOBitDevice(WIOBitDevice*& source);
    WIOBitDevice(const WIOBitDevice&) = default;
    WIOBitDevice& operator=(const WIOBitDevice&) = default;

    void NSaveToFile(HANDLE file, int mode) override;
    // Takes the bit when the message is this point's. A message too short to
    // hold the point's byte, or a bit number outside 0 to 7, is refused.
    void ChkMessage(unsigned char* data, int length, int macId, int nodeId, unsigned char messageId) override;

    void SetMessageLen(int length) { BitMessageLen = length; }
    void SetBitPos(int position) { BitPos = position; }
    int GetBitPos() const { return BitPos; }
};

RECORD_SIZE(WIOBitDevice, 104);
RECORD_FIELD(WIOBitDevice, State, 88);
RECORD_FIELD(WIOBitDevice, BitMessageLen, 92);
RECORD_FIELD(WIOBitDevice, BitPos, 96);
RECORD_FIELD(WIOBitDevice, IsOn, 100);
