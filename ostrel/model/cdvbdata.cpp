/*
 * Converts the raw bytes of a device's data map into shown and captured values, and picks single
 * bits out of received messages. Each formatter reads its owner's item through a ValueView,
 * converts the bytes by a data-type code and an optional display scale, and prints the text into
 * the caller's buffer. The window forms of DispData open a ValueDC, shift the rectangle by dx and
 * dy, and delegate to the device-context forms, which ignore the offsets so the shift is applied
 * once. DrawValueText then draws with the value font registered by the innermost ValueDC, and
 * GetData hands the number to an APPTool with PutData.
 */
#include "cdvbdata.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "appref.h"
#include "apptool.h"
#include "fileio.h"
#include "fonts.h"
#include "textline.h"
#include "win/scoped.h"

// Entry i is the display name of data-type code i, so the order must follow DataTypeCode.
const char DataTypeNames[DataTypeCount][DataTypeNameSize] = {
    "Bit", "Byte", "Word", "Int", "LongInt", "UnsignedLong", "Float", "String", "Double",
    "Structure", "Float,1-5V", "Float,0-5V", "Binary,0-1024", "Binary,0-65536", "HS Count,Float",
    "IEEEFloat", "Int Fixed Point",
};

// The comparison is bounded by the field width and stops at the table's NUL padding, so only an
// exact name matches: "Float" gives 6, not the code of "Float,1-5V".
int DataTypeOf(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < DataTypeCount; ++i)
        if (std::strncmp(name, DataTypeNames[i], DataTypeNameSize) == 0) return i;
    return -1;
}

// ---- reading ------------------------------------------------------------------------

bool ValueView::Word(uint16_t& value) const
{
    if (!Has(2)) return false;
    std::memcpy(&value, bytes, 2);
    if (!keepOrder) SwapWord(&value);
    return true;
}

// Each byte lands one byte higher than stored and the lowest byte is zero: bytes 12 34 56 give
// 0x56341200.
bool ValueView::Word3(uint32_t& value) const
{
    if (!Has(3)) return false;
    value = uint32_t(bytes[0]) << 8 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 24;
    return true;
}

// Unlike Word, the four bytes are never swapped, whatever keepOrder says.
bool ValueView::Word4(uint32_t& value) const
{
    if (!Has(4)) return false;
    std::memcpy(&value, bytes, 4);
    return true;
}

namespace {

// The codes whose raw value is one 16-bit word in the map.
bool IsWordCode(int code)
{
    return code == DTWord || code == DTInt || code == DTFloat || code == DTFloat1to5V ||
           code == DTFloat0to5V || code == DTIntFixedPoint;
}

// Reinterprets the bit pattern rather than converting the number, as codes 14 and 15 need.
float AsFloat(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}

// A float read by code: 16-bit codes into `value` (signed or unsigned),
// codes 14 and 15 into `word`. False when nothing was read.
bool ReadByCode(const ValueView& view, int code, bool isSigned, float& value, uint32_t& word)
{
    if (IsWordCode(code)) {
        uint16_t w;
        if (!view.Word(w)) return false;
        value = isSigned ? float(int16_t(w)) : float(w);
        return true;
    }
    if (code == DTHSCountFloat) return view.Word3(word);
    if (code == DTIEEEFloat) return view.Word4(word);
    return false;
}

// Linear scale: low + slope * raw, the slope from the raw range (a raw high
// of 0 stands for the range 0 to 1). False when there is no scale: a high of
// 0, or an empty raw range.
bool LinearScale(float low, float high, int32_t& rawLow, int32_t& rawHigh, float raw, float& result)
{
    // The range is passed by reference, so the 0-to-1 default is written back into the caller's
    // variables and persists there.
    if (rawHigh == 0) {
        rawHigh = 1;
        rawLow = 0;
    }
    if (high == 0.0f || rawHigh == rawLow) return false;
    // Example: low 0, high 100, raw range 0 to 1000 and raw 250 give slope 0.1 and result 25;
    // rawLow only shapes the slope and is not subtracted from raw.
    float slope = (high - low) / float(rawHigh - rawLow);
    result = low + slope * raw;
    return true;
}

// 1024 counts span 5 V, so raw 512 is 2.5 V.
float Volts(float raw) { return raw * 5.0f / 1024.0f; }

// The scaled float codes: linear over the raw range (LinearScale), 1 to 5 V
// and 0 to 5 V of 1024 counts. False for any other code, and for a linear
// scale without a range.
bool ScaleByCode(int code, float low, float high, int32_t& rawLow, int32_t& rawHigh, float raw, float& result)
{
    switch (code) {
    case DTFloat:
        return LinearScale(low, high, rawLow, rawHigh, raw, result);
    case DTFloat1to5V:
        // With low 0 and high 100, raw 512 (2.5 V) gives 0 + 100 * (1.5 / 4) = 37.5.
        result = low + (high - low) * ((Volts(raw) - 1.0f) / 4.0f);
        return true;
    case DTFloat0to5V:
        // With low 0 and high 100, raw 512 (2.5 V) gives 50.
        result = low + (high - low) * (Volts(raw) / 5.0f);
        return true;
    default:
        return false;
    }
}

void Terminate(char* text, size_t size)
{
    if (text && size) text[size - 1] = '\0';
}

}  // namespace

// ---- CDvBData -----------------------------------------------------------------------

CDvBData::~CDvBData() = default;
int CDvBData::GetFormattedResult(char*, size_t) { return 0; }
void CDvBData::InvFormat(const char*, void*) {}
void CDvBData::GetData(APPTool*, short, short, unsigned long) {}
void CDvBData::GetData(APPTool*, short, unsigned long) {}
void CDvBData::DispData(HWND, RECT*, int, int, unsigned short) {}
void CDvBData::DispData(HDC, RECT*, int, int, unsigned short) {}
void CDvBData::DispData(HDC, RECT*, int, int, float, float, int, int, int, unsigned short) {}
void CDvBData::DispData(HWND, RECT*, int, int, float, float, int, int, int, unsigned short) {}

namespace {

RECT Moved(const RECT* rect, int dx, int dy)
{
    RECT r = rect ? *rect : RECT{};
    OffsetRect(&r, dx, dy);
    return r;
}

// The window forms draw through the device-context forms: the window's
// context, with the owning display's value font for the value texts drawn
// on it meanwhile (DrawValueText). The font is not selected up front: in
// the painter's DC the value is drawn without selecting it there (see
// DrawTextLine), so the DC keeps the font of the texts around the value.
class ValueDC {
public:
    // outer_ captures the innermost ValueDC before this one, so nested window draws form a chain;
    // this object joins the chain only when it got both a DC and an owner font.
    ValueDC(HWND window, const CDvBData& data) : dc_(window), outer_(current_)
    {
        LOGFONTA settings;
        if (!dc_.get() || !data.OwnerFont(settings)) return;
        font_.reset(new TextFont(settings));
        current_ = this;
    }
    // Unlinks only if this object was linked; one that never registered leaves the chain alone.
    ~ValueDC() { if (current_ == this) current_ = outer_; }
    ValueDC(const ValueDC&) = delete;
    ValueDC& operator=(const ValueDC&) = delete;
    HDC get() const { return dc_.get(); }

    // The value font for texts drawn on `dc` now, or null (the DC's font).
    static const TextFont* FontFor(HDC dc)
    {
        // Searches from the innermost registration outward, so the newest ValueDC on the same DC
        // decides the font.
        for (const ValueDC* v = current_; v; v = v->outer_)
            if (v->dc_.get() == dc) return v->font_.get();
        return nullptr;
    }

private:
    win::DrawDC dc_;
    std::unique_ptr<TextFont> font_;
    const ValueDC* outer_;
    // Per thread, so draws on different threads never see each other's fonts.
    static thread_local const ValueDC* current_;
};

thread_local const ValueDC* ValueDC::current_ = nullptr;

}  // namespace

void CDvBData::DrawValueText(HDC dc, const RECT& rect, const char* text, unsigned short justify)
{
    if (!dc || !text) return;
    UINT flags;
    // Justify 0 draws at the bottom, 1 in the middle; any other value returns before the
    // background mode is touched.
    if (justify == 0) flags = DT_SINGLELINE | DT_BOTTOM | DT_CENTER;
    else if (justify == 1) flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    else return;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // A local copy, so the caller's rectangle is passed on unchanged whatever DrawTextLine does
    // with its rectangle.
    RECT r = rect;
    if (const TextFont* font = ValueDC::FontFor(dc)) DrawTextLine(dc, *font, text, r, flags);
    else DrawTextLine(dc, text, r, flags);
    // Restores the caller's background mode so surrounding drawing is unaffected.
    SetBkMode(dc, oldMode);
}

// ---- WIOBint ------------------------------------------------------------------------

WIOBint::WIOBint(int value, CDvIODevice* owner) : CDvBData(owner), Value(new int32_t(value))
{
    Kind = DTInt;
}

// The source only supplies the owner; the value is always 10, not the source's value.
WIOBint::WIOBint(WIOBint*& source)
    : CDvBData(source ? source->Owner : nullptr), Value(new int32_t(10))
{
    Kind = DTInt;
}

// Allocates its own int so the two objects never delete the same buffer.
WIOBint::WIOBint(const WIOBint& other)
    : CDvBData(other), ValueSize(other.ValueSize), Value(new int32_t(other.Value ? *other.Value : 0))
{
}

WIOBint& WIOBint::operator=(const WIOBint& other)
{
    if (this != &other) {
        CDvBData::operator=(other);
        ValueSize = other.ValueSize;
        *Value = other.Value ? *other.Value : 0;
    }
    return *this;
}

WIOBint::~WIOBint() { delete Value; }

bool WIOBint::Read()
{
    uint16_t w;
    if (!Item().Word(w)) return false;
    *Value = int16_t(w);
    return true;
}

void WIOBint::PrintValue(char* text, size_t size)
{
    std::snprintf(text, size, "%d", int(*Value));
}

int WIOBint::GetFormattedResult(char* text, size_t size)
{
    if (!text || !size) return 0;
    Read();
    // Word prints the low 16 bits unsigned (-1 shows as 65535) and Int prints them signed; for any
    // other Kind the text is left as the caller passed it.
    if (Kind == DTWord) std::snprintf(text, size, "%u", unsigned(uint16_t(*Value)));
    else if (Kind == DTInt) std::snprintf(text, size, "%d", int(int16_t(*Value)));
    Terminate(text, size);
    return 0;
}

void WIOBint::InvFormat(const char* text, void* destination)
{
    if (!text || !destination) return;
    // Truncated to 16 bits: "70000" becomes 4464, which Value then holds as a signed number.
    uint16_t w = uint16_t(std::atoi(text));
    *Value = int16_t(w);
    // Swapped unless keepOrder, the reverse of ValueView::Word, so the two bytes round-trip
    // through Read.
    if (!Item().keepOrder) SwapWord(&w);
    std::memcpy(destination, &w, 2);
}

void WIOBint::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    // Only command 1 delivers a value; set is narrowed to a byte.
    if (tool && command == 1) tool->PutData(static_cast<unsigned char>(set), float(count), float(*Value));
}

void WIOBint::GetData(APPTool* tool, short command, unsigned long)
{
    if (tool && command == 1) tool->PutData(1.0f, float(*Value));
}

void WIOBint::DispData(HWND window, RECT* rect, int dx, int dy, unsigned short justify)
{
    ValueDC dc(window, *this);
    if (!dc.get()) return;
    RECT r = Moved(rect, dx, dy);
    DispData(dc.get(), &r, dx, dy, justify);
}

void WIOBint::DispData(HDC dc, RECT* rect, int, int, unsigned short justify)
{
    char text[TextSize] = {};
    Read();
    // PrintValue fills the buffer first so that a Kind other than Word or Int, which
    // GetFormattedResult leaves untouched, still shows the number.
    PrintValue(text, sizeof text);
    GetFormattedResult(text, sizeof text);
    DrawValueText(dc, rect ? *rect : RECT{}, text, justify);
}

void WIOBint::DispData(HDC dc, RECT* rect, int dx, int dy, float, float, int, int, int, unsigned short justify)
{
    RECT r = Moved(rect, dx, dy);
    DispData(dc, &r, dx, dy, justify);
}

void WIOBint::DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                       int rawHigh, int code, unsigned short justify)
{
    ValueDC dc(window, *this);
    if (!dc.get()) return;
    DispData(dc.get(), rect, dx, dy, low, high, rawLow, rawHigh, code, justify);
}

// ---- WIOBfloat ----------------------------------------------------------------------

WIOBfloat::WIOBfloat(float value, CDvIODevice* owner) : CDvBData(owner), Value(new float(value))
{
    Kind = DTFloat;
}

WIOBfloat::WIOBfloat(WIOBfloat*& source)
    : CDvBData(source ? source->Owner : nullptr), Value(new float(10.0f))
{
    Kind = DTFloat;
}

WIOBfloat::WIOBfloat(const WIOBfloat& other)
    : CDvBData(other), ValueSize(other.ValueSize), Value(new float(other.Value ? *other.Value : 0.0f)),
      Result(other.Result)
{
    std::memcpy(Format, other.Format, sizeof Format);
}

WIOBfloat& WIOBfloat::operator=(const WIOBfloat& other)
{
    if (this != &other) {
        CDvBData::operator=(other);
        ValueSize = other.ValueSize;
        *Value = other.Value ? *other.Value : 0.0f;
        Result = other.Result;
        std::memcpy(Format, other.Format, sizeof Format);
    }
    return *this;
}

WIOBfloat::~WIOBfloat() { delete Value; }

void WIOBfloat::SetDecimals(int decimals)
{
    if (decimals < 0 || decimals > 15) decimals = 0;
    // Decimals 3 give "%4.3f"; the widest, "%4.15f", takes 7 of the 10 bytes.
    std::snprintf(Format, sizeof Format, "%%4.%df", decimals);
}

void WIOBfloat::PrintNumber(char* text, size_t size, double number) const
{
    // Exactly one conversion: '%', digits, optionally '.' and digits, 'f'.
    char format[sizeof Format + 1] = {};
    // The copy sits in a zeroed buffer one byte longer than Format, so it is NUL-terminated even
    // when Format is not.
    std::memcpy(format, Format, sizeof Format);
    const char* p = format;
    bool sound = *p++ == '%';
    while (sound && *p >= '0' && *p <= '9') ++p;
    if (sound && *p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p;
    }
    // Only a lone float conversion is accepted, because the argument is a double: "%.2f" and "%f"
    // pass, while "%-4.1f", "%d" or "%s" fall back to "%4.1f".
    sound = sound && *p == 'f' && p[1] == '\0';
    std::snprintf(text, size, sound ? format : "%4.1f", number);
    Terminate(text, size);
}

void WIOBfloat::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    if (!tool || command != 1) return;
    DisplayScale scale;
    ValueView view = Item();
    // Without bound bytes or a value-display owner, the previous Result is sent unchanged.
    if (view.bytes && OwnerScale(scale)) {
        float raw = 0.0f;
        uint32_t word = 0;
        if (IsWordCode(scale.code)) {
            if (ReadByCode(view, scale.code, false, raw, word)) {
                *Value = raw;
                float result;
                // Every 16-bit code is scaled linearly here, the voltage codes included; scale is
                // a local copy, so the rewritten raw range does not last beyond this call.
                if (LinearScale(scale.low, scale.high, scale.rawLow, scale.rawHigh, raw, result)) Result = result;
            }
        } else if (scale.code == DTIEEEFloat) {
            // Code 14 reads nothing in this form, leaving Result as it was.
            if (view.Word4(word)) Result = AsFloat(word);
        }
    }
    tool->PutData(static_cast<unsigned char>(set), float(count), Result);
}

void WIOBfloat::GetData(APPTool* tool, short command, unsigned long)
{
    if (tool && command == 1) tool->PutData(1.0f, Result);
}

void WIOBfloat::DispData(HDC dc, RECT* rect, int, int, float low, float high, int rawLow, int rawHigh,
                         int code, unsigned short justify)
{
    char text[TextSize] = {};
    *Value = 0.0f;
    float raw = 0.0f;
    uint32_t word = 0;
    if (ReadByCode(Item(), code, false, raw, word) && IsWordCode(code)) *Value = raw;
    float result;
    // Copies, so LinearScale's default range does not write back into the arguments.
    int32_t rl = rawLow, rh = rawHigh;
    switch (code) {
    case DTFloat:
    case DTFloat1to5V:
    case DTFloat0to5V:
        if (ScaleByCode(code, low, high, rl, rh, *Value, result)) {
            // If scaling fails, Result keeps its old value and the text stays empty, so an empty
            // string is drawn.
            Result = result;
            PrintNumber(text, sizeof text, Result);
        }
        break;
    case DTHSCountFloat:
    case DTIEEEFloat:
        Result = AsFloat(word);
        PrintNumber(text, sizeof text, Result);
        break;
    case DTIntFixedPoint:
        // Fixed point is printed raw in this form, with no division by a decimal scale.
        PrintNumber(text, sizeof text, *Value);
        break;
    // Other codes, Word and Int included, draw an empty text.
    default:
        break;
    }
    DrawValueText(dc, rect ? *rect : RECT{}, text, justify);
}

void WIOBfloat::DispData(HWND window, RECT* rect, int dx, int dy, float low, float high, int rawLow,
                         int rawHigh, int code, unsigned short justify)
{
    ValueDC dc(window, *this);
    if (!dc.get()) return;
    RECT r = Moved(rect, dx, dy);
    DispData(dc.get(), &r, dx, dy, low, high, rawLow, rawHigh, code, justify);
}

// ---- WIOBfloat1 ---------------------------------------------------------------------

WIOBfloat1::WIOBfloat1(float value, CDvIODevice* owner) : WIOBfloat(value, owner) {}
WIOBfloat1::~WIOBfloat1() = default;

void WIOBfloat1::SetParms(float low, float high, int rawLow, int rawHigh, int kind, unsigned char decimals)
{
    Low = low;
    High = high;
    RawLow = rawLow;
    RawHigh = rawHigh;
    ScaleKind = kind;
    Decimals = decimals;
    // Ten to the power of the decimals, kept within a 32-bit integer.
    double scale = std::pow(10.0, double(decimals));
    // Decimals 2 give 100; from 10 decimals on, the power exceeds the 32-bit limit and is clamped
    // to 2147483647.
    DecimalScale = scale >= 2147483647.0 ? 2147483647 : int32_t(scale);
}

int WIOBfloat1::GetFormattedResult(char* text, size_t size)
{
    if (!text || !size) return 0;
    float raw = 0.0f;
    uint32_t word = 0;
    // Read as signed, unlike the unscaled reads in WIOBfloat, so a fixed-point word of 0xFFFF is
    // -1.
    if (ReadByCode(Item(), ScaleKind, true, raw, word) && IsWordCode(ScaleKind)) *Value = raw;
    float result;
    switch (ScaleKind) {
    case DTFloat:
    case DTFloat1to5V:
    case DTFloat0to5V:
        // The member range is passed by reference, so a RawHigh of 0 is permanently rewritten to 1
        // with RawLow 0.
        if (ScaleByCode(ScaleKind, Low, High, RawLow, RawHigh, *Value, result)) {
            Result = result;
            PrintNumber(text, size, Result);
        }
        break;
    case DTHSCountFloat:
        Result = AsFloat(word);
        PrintNumber(text, size, Result);
        break;
    case DTIEEEFloat: {
        Result = AsFloat(word);
        // A positive RawHigh divides the float here, e.g. 500 with RawHigh 10 shows 50.
        float shown = RawHigh > 0 ? Result / float(RawHigh) : Result;
        // Negative values and magnitudes outside 1e-9 to 1e9 are not printed, leaving the caller's
        // text as given; the test is made on Result, before any division.
        if (Result == 0.0f || (Result > 1e-9f && Result < 1e9f)) PrintNumber(text, size, shown);
        break;
    }
    case DTIntFixedPoint:
        // Value itself is overwritten with the scaled number: raw -1234 with Decimals 2 becomes
        // -12.34.
        if (DecimalScale != 0) *Value = *Value / float(DecimalScale);
        PrintNumber(text, size, *Value);
        break;
    default:
        break;
    }
    Terminate(text, size);
    return 0;
}

void WIOBfloat1::InvFormat(const char* text, void* destination)
{
    if (!text || !destination) return;
    float number = float(std::atof(text));
    if (ScaleKind == DTFloat) {
        if (RawHigh == 0) {
            RawHigh = 1;
            RawLow = 0;
        }
        if (High == 0.0f || RawHigh == RawLow) return;
        // The inverse of LinearScale: with low 0, high 100 and raw range 0 to 1000, "25" gives
        // 250.
        Result = (number - Low) / ((High - Low) / float(RawHigh - RawLow));
        // The four float bytes are written as stored, never swapped.
        std::memcpy(destination, &Result, 4);
    } else if (ScaleKind == DTIntFixedPoint) {
        // Truncated toward zero: "12.34" with DecimalScale 100 gives 1234.
        double scaled = std::trunc(double(number) * double(DecimalScale));
        // Reduced to 16 bits through a 64-bit integer: no out-of-range conversion.
        int64_t whole = scaled > 9e18 ? int64_t(9e18) : scaled < -9e18 ? int64_t(-9e18) : int64_t(scaled);
        // Keeps the low 16 bits, so -1 becomes 0xFFFF; kinds other than the two handled write
        // nothing.
        uint16_t w = uint16_t(uint64_t(whole));
        if (!Item().keepOrder) SwapWord(&w);
        std::memcpy(destination, &w, 2);
    }
}

void WIOBfloat1::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    if (!tool || command != 1) return;
    char text[TextSize] = {};
    GetFormattedResult(text, sizeof text);
    // Parsing the printed text back makes Result carry only the shown decimals; an empty text
    // gives 0.
    Result = float(std::atof(text));
    tool->PutData(static_cast<unsigned char>(set), float(count), Result);
}

void WIOBfloat1::DispData(HWND window, RECT* rect, int dx, int dy, unsigned short justify)
{
    ValueDC dc(window, *this);
    if (!dc.get()) return;
    RECT r = Moved(rect, dx, dy);
    DispData(dc.get(), &r, dx, dy, justify);
}

void WIOBfloat1::DispData(HDC dc, RECT* rect, int, int, unsigned short justify)
{
    char text[TextSize] = {};
    *Value = 0.0f;
    GetFormattedResult(text, sizeof text);
    DrawValueText(dc, rect ? *rect : RECT{}, text, justify);
}

void WIOBfloat1::DispData(HWND window, RECT* rect, int dx, int dy, float, float, int, int, int,
                          unsigned short justify)
{
    // The scale arguments are ignored; the member parameters set by SetParms decide.
    DispData(window, rect, dx, dy, justify);
}

// ---- WIOBstring ---------------------------------------------------------------------

namespace {

char* NewText(unsigned char length, const char* text)
{
    // A zero length still gets a one-byte buffer, so TextBuf is always a valid empty string.
    size_t n = length ? length : 1;
    char* buffer = new char[n]();
    // The zeroed buffer and the n - 1 bound keep the last byte NUL: length 4 with "hello" holds
    // "hel".
    if (text) std::strncpy(buffer, text, n - 1);
    return buffer;
}

}  // namespace

WIOBstring::WIOBstring(const char* text, unsigned char length, CDvIODevice* owner)
    : CDvBData(owner), BufLen(length), TextBuf(NewText(length, text))
{
    Kind = DTString;
}

WIOBstring::WIOBstring(WIOBstring*& source)
    : CDvBData(source ? source->Owner : nullptr), BufLen(source && source->BufLen >= 4 ? source->BufLen : 10),
      TextBuf(NewText(BufLen, "ten"))
{
    Kind = DTString;
}

WIOBstring::WIOBstring(const WIOBstring& other)
    : CDvBData(other), BufLen(other.BufLen), TextBuf(NewText(other.BufLen, other.TextBuf))
{
}

WIOBstring& WIOBstring::operator=(const WIOBstring& other)
{
    if (this != &other) {
        // The copy is made before the old buffer is freed, so a failed allocation leaves this
        // object unchanged.
        char* copy = NewText(other.BufLen, other.TextBuf);
        delete[] TextBuf;
        TextBuf = copy;
        BufLen = other.BufLen;
        CDvBData::operator=(other);
    }
    return *this;
}

WIOBstring::~WIOBstring() { delete[] TextBuf; }

void WIOBstring::Fill()
{
    size_t capacity = BufLen ? BufLen : 1;
    std::memset(TextBuf, 0, capacity);
    ValueView view = Item();
    if (!view.bytes) return;
    size_t n = view.length;
    if (n > view.available) n = view.available;
    // The copy is bounded by the item's length, the bytes left in the map and the buffer less its
    // terminating NUL.
    if (n > capacity - 1) n = capacity - 1;
    std::memcpy(TextBuf, view.bytes, n);
}

int WIOBstring::GetFormattedResult(char* text, size_t size)
{
    if (!text || !size) return 0;
    Fill();
    size_t n = std::strlen(TextBuf);
    // Truncated to the caller's size, always NUL-terminated.
    if (n > size - 1) n = size - 1;
    std::memcpy(text, TextBuf, n);
    text[n] = '\0';
    return 0;
}

void WIOBstring::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    if (!tool || command != 1) return;
    Fill();
    // atof gives 0 for text that does not start with a number.
    tool->PutData(static_cast<unsigned char>(set), float(count), float(std::atof(TextBuf)));
}

void WIOBstring::GetData(APPTool* tool, short command, unsigned long)
{
    if (!tool || command != 1) return;
    Fill();
    tool->PutData(1.0f, float(std::atof(TextBuf)));
}

void WIOBstring::DispData(HWND window, RECT* rect, int dx, int dy, float, float, int, int, int,
                          unsigned short justify)
{
    ValueDC dc(window, *this);
    if (!dc.get()) return;
    RECT r = Moved(rect, dx, dy);
    // Only 80 bytes here, so the shown text stops at 79 characters even when the buffer is longer.
    char text[80] = {};
    GetFormattedResult(text, sizeof text);
    DrawValueText(dc.get(), r, text, justify);
}

// ---- data points --------------------------------------------------------------------

void WIODevice::BuildId() { NSetId(); }
void WIODevice::BuildLink() {}
void WIODevice::ChkMessage(unsigned char*, int, int, int, unsigned char) {}
void WIODevice::ChkMsg(HWND, unsigned char, int) {}
void WIODevice::ProcMsg(HWND, unsigned char) {}
void WIODevice::DispData(HWND, RECT*, int, int, float, float) {}

namespace {
const char BitDeviceDesc[] = "WIOBITDEVICE";
}

WIOBitDevice::WIOBitDevice()
{
    // RecordSize and Type identify the stored record of this class.
    SetSize(RecordSize);
    SetType(Type);
    CopyText(ObDesc, BitDeviceDesc);
}

WIOBitDevice::WIOBitDevice(void* file)
{
    NReLoad(static_cast<HANDLE>(file), RecordSize, Type, "WIOBitDevice");
    // A stored pointer means nothing after loading, so it is cleared until SetOwn is called.
    Own = nullptr;
    CopyText(ObDesc, BitDeviceDesc);
}

// Starts as a fresh default point, then copies the addressing and bit fields listed; a null source
// leaves the defaults.
WIOBitDevice::WIOBitDevice(WIOBitDevice*& source) : WIOBitDevice()
{
    if (!source) return;
    MacId = source->MacId;
    State = source->State;
    MessagePos = source->MessagePos;
    BitMessageLen = source->BitMessageLen;
    BitPos = source->BitPos;
    IsOn = source->IsOn;
    NodeId = source->NodeId;
    MessageId = source->MessageId;
}

void WIOBitDevice::NSaveToFile(HANDLE file, int mode)
{
    // The base record is written first, then this object's image.
    Persist::NSaveToFile(file, mode);
    WriteImage(file);
}

void WIOBitDevice::ChkMessage(unsigned char* data, int length, int macId, int nodeId, unsigned char messageId)
{
    // A macId of -1 matches any point; otherwise the MAC ID must equal this point's own.
    if (macId != MacId && macId != -1) return;
    // Only the low byte of MessageId takes part, since the message id is one byte.
    if (nodeId != NodeId || messageId != uint8_t(MessageId)) return;
    if (!data || MessagePos < 0 || MessagePos >= length || BitPos < 0 || BitPos > 7) return;
    // Byte 0x24 with BitPos 2 gives (0x24 >> 2) & 1 = 1.
    State = (data[MessagePos] >> BitPos) & 1u;
    IsOn = State == 1 ? 1 : 0;
}
