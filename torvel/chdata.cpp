/*
 * Implements the chart data sets: each float set keeps its samples (time and value) in two
 * parallel rings of capacity + 2 floats, holds its view limits with their label texts, and draws
 * those labels and its line into a plot rectangle. A set is made, loaded or claimed by a
 * constructor; each constructor clamps the capacity and ends with Allocate. PutSample then fills
 * the rings, and Plot draws the first Position entries. SetScales and its clock variants rewrite
 * the limits and texts and recompute the ranges that Plot divides by. The integer sets share one
 * set of templates, and record files move 8-byte samples through WriteSample and ReadSample.
 */
#include "chdata.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "fileio.h"
#include "iobase.h"

namespace {

// snprintf cuts the text to nine characters plus the terminator, so a long number shows only its
// first nine characters.
void Format(char (&out)[10], const char* format, float value)
{
    std::snprintf(out, sizeof out, format, double(value));
}

void DrawLabel(HDC dc, const char* text, RECT rect, COLORREF color, UINT align)
{
    SetTextColor(dc, color);
    DrawTextA(dc, text, -1, &rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

// A negative capacity becomes 0 and one above MaxCapacity becomes MaxCapacity; for example
// 2,000,000 becomes 1,000,000. A float set of capacity 0 still gets Entries() = 2 slots.
int ClampCapacity(int capacity)
{
    if (capacity < 0) return 0;
    return capacity > CHDataFloat::MaxCapacity ? CHDataFloat::MaxCapacity : capacity;
}

}  // namespace

void ElapsedText(char* out, size_t size, float seconds)
{
    // Zero, negative or fractional seconds are truncated: 3725.9 becomes 3725, which prints
    // "1:2:5". The hours are not wrapped and no field is zero-padded.
    unsigned s = seconds > 0 ? unsigned(seconds) : 0;
    std::snprintf(out, size, "%u:%u:%u", s / 3600, (s / 60) % 60, s % 60);
}

void ClockText(char* out, size_t size, uint32_t start, float seconds)
{
    // Negative seconds subtract their truncated size from start, so -90.5 gives start - 90.
    time_t at = time_t(start) + (seconds > 0 ? time_t(unsigned(seconds)) : -time_t(unsigned(-seconds)));
    int h = 0, m = 0, s = 0;
    if (const struct tm* local = std::localtime(&at)) {
        h = local->tm_hour;
        m = local->tm_min;
        s = local->tm_sec;
    }
    std::snprintf(out, size, "%d:%d:%d", h, m, s);
}

// ---------------------------------------------------------------------------
// CHData

void CHData::BuildLink()
{
    if (Object) {
        // The object's ObId and ObC are read through the Persist base.
        ObjectId = reinterpret_cast<Persist*>(Object)->ObId;
        ObjectType = uint32_t(reinterpret_cast<Persist*>(Object)->ObC);
    } else {
        ObjectId = ObjectType = NoObject;
    }
}

void CHData::NSaveToFile(HANDLE file, int) { WriteImage(file); }

// ---------------------------------------------------------------------------
// CHDataFloat

CHDataFloat::CHDataFloat(float, float, int capacity, float yMax, float yMin, float xMax, float xMin,
                         const char* desc)
{
    // The capacity is clamped before Allocate because Entries() derives from it. The x texts are
    // plain "%3.2f" numbers here, not times as in SetScales. Ranges comes last so that Plot sees
    // the current limits.
    SetType(Type);
    SetSize(Size);
    SetDesc(desc);
    Capacity = ClampCapacity(capacity);
    Allocate();
    YMax = yMax;
    YMin = yMin;
    XMax = xMax;
    XMin = xMin;
    ValueTexts();
    Format(XMaxText, "%3.2f", xMax);
    Format(XMinText, "%3.2f", xMin);
    Ranges();
}

CHDataFloat::CHDataFloat(HANDLE file)
{
    // The stored capacity can be any value, so it is clamped before it sizes the new buffers. The
    // stored object and buffer pointers are replaced, and the texts are terminated inside their
    // 10-byte fields.
    NReLoad(file, Size, Type, "float data");
    AfterRead();
    TerminateText(YMaxText);
    TerminateText(YMinText);
    TerminateText(XMaxText);
    TerminateText(XMinText);
    Object = nullptr;
    Values = Times = nullptr;
    Capacity = ClampCapacity(Capacity);
    Allocate();
    PenWidth = 2;
}

CHDataFloat::CHDataFloat(const CHDataFloat* loaded)
{
    // The pen width is not copied; it keeps CHData's default of 2.
    SetType(Type);
    SetSize(Size);
    SetDesc(loaded->ObDesc);
    Capacity = ClampCapacity(loaded->Capacity);
    YMax = loaded->YMax;
    YMin = loaded->YMin;
    XMax = loaded->XMax;
    XMin = loaded->XMin;
    std::memcpy(YMaxText, loaded->YMaxText, sizeof YMaxText);
    std::memcpy(YMinText, loaded->YMinText, sizeof YMinText);
    std::memcpy(XMaxText, loaded->XMaxText, sizeof XMaxText);
    std::memcpy(XMinText, loaded->XMinText, sizeof XMinText);
    Object = loaded->Object;
    ObjectId = loaded->ObjectId;
    ObjectType = loaded->ObjectType;
    PenColor = loaded->PenColor;
    Ranges();
    Allocate();
}

CHDataFloat::~CHDataFloat()
{
    delete[] Values;
    delete[] Times;
}

void CHDataFloat::Allocate()
{
    // Both rings hold Capacity + 2 zeroed floats, for example 10,002 each for capacity 10,000.
    // Plain new throws std::bad_alloc when memory is short. Resetting Position leaves the set
    // showing nothing.
    Values = new float[size_t(Entries())]();
    Times = new float[size_t(Entries())]();
    Position = 0;
}

bool CHDataFloat::Resize(int capacity)
{
    // When the capacity is unchanged the samples are kept; any other valid capacity replaces both
    // rings and drops every sample.
    if (capacity < 1 || capacity > MaxCapacity) return false;
    if (capacity == Capacity) return true;
    delete[] Values;
    delete[] Times;
    Capacity = capacity;
    Allocate();
    return true;
}

void CHDataFloat::Ranges()
{
    YRange = YMax - YMin;
    XRange = XMax - XMin;
}

void CHDataFloat::ValueTexts()
{
    Format(YMaxText, ThisChart.ValueFormat, YMax);
    Format(YMinText, ThisChart.ValueFormat, YMin);
}

bool CHDataFloat::IsPastEnd(float xZoom) const
{
    float newest;
    // Only an unzoomed view, with xZoom exactly 1.0, can report a set that has run past its end.
    return NewestTime(newest) && newest > XMax && xZoom == 1.0f;
}

bool CHDataFloat::NewestTime(float& time) const
{
    // Position is the index of the next write, so the newest sample is at Position - 1. Right
    // after a wrap Position is 0 and this returns false.
    if (Position <= 0) return false;
    time = Times[Position - 1];
    return true;
}

void CHDataFloat::PutSample(const ChartSample& sample)
{
    // A Position outside [0, Entries()) restarts the writes at slot 0.
    if (Position < 0 || Position >= Entries()) Position = 0;
    Values[Position] = sample.Value;
    Times[Position] = sample.Time;
    // The wrap happens when Position reaches Capacity + 2. With capacity 3 the writes go to slots
    // 0 to 4, then Position is 0 and Plot draws only the samples written after the wrap.
    if (++Position > Capacity + 1) Position = 0;
}

void CHDataFloat::ClearBuffers()
{
    // Position is left unchanged, so the samples still counted are drawn as zeros.
    std::memset(Values, 0, sizeof(float) * size_t(Entries()));
    std::memset(Times, 0, sizeof(float) * size_t(Entries()));
}

void CHDataFloat::GetYMaxTextSize(HDC dc, SIZE* size) const
{
    // Measured over two more characters than the text holds, as the labels
    // have always been laid out.
    char text[12] = {};
    std::snprintf(text, sizeof text, "%s  ", YMaxText);
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), size);
}

void CHDataFloat::GetXMaxTextSize(HDC dc, SIZE* size) const
{
    // The length is bounded by the 10-byte field.
    GetTextExtentPoint32A(dc, XMaxText, int(strnlen(XMaxText, sizeof XMaxText)), size);
}

void CHDataFloat::DrawYMaxText(HDC dc, RECT rect, COLORREF color) const
{
    DrawLabel(dc, YMaxText, rect, color, DT_LEFT);
}

void CHDataFloat::DrawYMinText(HDC dc, RECT rect, COLORREF color) const
{
    DrawLabel(dc, YMinText, rect, color, DT_RIGHT);
}

void CHDataFloat::DrawXMaxText(HDC dc, RECT rect, COLORREF color) const
{
    DrawLabel(dc, XMaxText, rect, color, DT_LEFT);
}

void CHDataFloat::DrawXMinText(HDC dc, RECT rect, COLORREF color) const
{
    DrawLabel(dc, XMinText, rect, color, DT_LEFT);
}

void CHDataFloat::DrawValueText(HDC dc, RECT rect, COLORREF color, float value) const
{
    char text[10];
    // The value uses the chart's ValueFormat, the same one as the y limit texts.
    Format(text, ThisChart.ValueFormat, value);
    DrawLabel(dc, text, rect, color, DT_RIGHT);
}

void CHDataFloat::DrawSpan(HDC dc, int dx, int dy, float t1, float t0, COLORREF color, RECT plot) const
{
    char text[24];
    ElapsedText(text, sizeof text, t1 - t0);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    RECT box;
    // The text is centred on the plot: with left 100, right 300, a text 40 wide and dx 0, the box
    // starts at 180.
    box.left = plot.left + (plot.right - plot.left) / 2 - size.cx / 2 + dx;
    box.top = plot.bottom + dy + 10;
    box.right = box.left + size.cx;
    box.bottom = box.top + size.cy;
    DrawLabel(dc, text, box, color, DT_LEFT);
}

void CHDataFloat::PlotXY(HDC dc, RECT plot, int gridCount, int dx, int dy)
{
    Plot(dc, plot, gridCount, dx, dy, false);
}

void CHDataFloat::PlotByIndex(HDC dc, RECT plot, int gridCount, int dx, int dy)
{
    Plot(dc, plot, gridCount, dx, dy, true);
}

void CHDataFloat::Plot(HDC dc, RECT plot, int gridCount, int dx, int dy, bool byIndex)
{
    int width = plot.right - plot.left;
    int height = plot.bottom - plot.top;
    // These checks keep the scale divisions below from dividing by zero.
    if (YRange == 0.0f || XRange == 0.0f || width == 0 || height == 0 || gridCount <= 0) return;
    // The height is rounded down to a multiple of the grid count, so y max lands on the top grid
    // line. For example, a height of 205 with 10 grids scales over 200 pixels.
    YScale = float(height - height % gridCount) / YRange;
    XScale = float(width) / XRange;
    // Only written entries are drawn, never more than the ring holds.
    int n = Position < Entries() ? Position : Entries();
    for (int i = 0; i < n; ++i) {
        float yOffset = (Values[i] - YMin) * YScale;
        // By index, with n = 4 and XMax = 100, the samples sit at x = 25, 50, 75 and 100.
        float xOffset = byIndex ? float(i + 1) * XMax / float(n) * XScale : (Times[i] - XMin) * XScale;
        int px = int(float(plot.left) + xOffset);
        int py = int(float(plot.bottom) - yOffset);
        if (i == 0) MoveToEx(dc, plot.left, py, nullptr);
        LineTo(dc, px + dx, py + dy);
    }
}

void CHDataFloat::SetScales(float yMax, float yMin, float xMax, float xMin)
{
    YMax = yMax;
    YMin = yMin;
    XMax = xMax;
    XMin = xMin;
    ValueTexts();
    // The x texts become elapsed times, so an xMax of 3600 shows "1:0:0". A text longer than nine
    // characters is cut.
    ElapsedText(XMaxText, sizeof XMaxText, xMax);
    ElapsedText(XMinText, sizeof XMinText, xMin);
    Ranges();
}

void CHDataFloat::SetClockScales(float yMax, float yMin, float xMax, float xMin, uint32_t start)
{
    SetScales(yMax, yMin, xMax, xMin);
    // The elapsed x texts written by SetScales are replaced by clock times.
    ClockText(XMaxText, sizeof XMaxText, start, xMax);
    ClockText(XMinText, sizeof XMinText, start, xMin);
}

void CHDataFloat::SetClockLabels(uint32_t start)
{
    std::memset(XMinText, 0, sizeof XMinText);
    ClockText(XMaxText, sizeof XMaxText, start, XMax);
    if (XMin < 0.0f) XMin = 0.0f;
    ClockText(XMinText, sizeof XMinText, start, XMin);
}

void CHDataFloat::SetNowLabels(float divisor, int)
{
    uint32_t now = uint32_t(std::time(nullptr));
    std::memset(XMinText, 0, sizeof XMinText);
    ClockText(XMaxText, sizeof XMaxText, now, 0.0f);
    if (XMin < 0.0f) XMin = 0.0f;
    // The x max text is the time now. For example, with XMin 120 and divisor 2, the x min text is
    // the clock time 60 seconds after now. The second argument is not read.
    ClockText(XMinText, sizeof XMinText, now, XMin / (divisor != 0.0f ? divisor : 1.0f));
}

void CHDataFloat::GetMinMax(float& max, float& min) const
{
    // Only widens: with no samples, or none beyond them, the caller's starting values stay as they
    // were.
    int n = Position < Entries() ? Position : Entries();
    for (int i = 0; i < n; ++i) {
        if (Values[i] > max) max = Values[i];
        if (Values[i] < min) min = Values[i];
    }
}

bool CHDataFloat::WriteSample(const ChartSample& sample, HANDLE file)
{
    DWORD written = 0;
    // True only when all 8 bytes, time then value, were written.
    return WriteFile(file, &sample, sizeof sample, &written, nullptr) && written == sizeof sample;
}

bool CHDataFloat::ReadSample(ChartSample& sample, HANDLE file)
{
    DWORD got = 0;
    // On a synchronous file, ReadFile succeeds with 0 bytes at the end of the file, which ends the
    // reading. A time cut short also fails.
    if (!ReadFile(file, &sample.Time, 4, &got, nullptr) || got == 0) return false;
    if (got < 4) return false;
    got = 0;
    // Any byte of the value counts as success; missing bytes keep what Value held before.
    return ReadFile(file, &sample.Value, 4, &got, nullptr) && got > 0;
}

// ---------------------------------------------------------------------------
// Integer sets. Made: a zeroed buffer of capacity entries (none when it
// cannot be had: the set then takes no values). Loaded: the record only.

template <class Set, class Value>
void MakeIntegerSet(Set& set, int capacity, Value max, Value min, const char* desc)
{
    set.SetType(Set::Type);
    set.SetSize(Set::Size);
    set.SetDesc(desc);
    set.Capacity = ClampCapacity(capacity);
    // nothrow: when the buffer cannot be had, Capacity drops to 0 and PutInteger then ignores
    // every value.
    set.Buffer = set.Capacity > 0 ? new (std::nothrow) Value[size_t(set.Capacity)]() : nullptr;
    if (!set.Buffer) set.Capacity = 0;
    set.Max = max;
    set.Min = min;
    std::snprintf(set.MaxText, sizeof set.MaxText, "%d", int(max));
    std::snprintf(set.MinText, sizeof set.MinText, "%d", int(min));
}

template <class Set>
void LoadIntegerSet(Set& set, HANDLE file, const char* name)
{
    set.NReLoad(file, Set::Size, Set::Type, name);
    set.Object = nullptr;
    // A loaded set has no buffer, so PutInteger returns at once for it.
    set.Buffer = nullptr;
    TerminateText(set.ObDesc);
    TerminateText(set.MaxText);
    TerminateText(set.MinText);
}

template <class Set, class Value>
void PutInteger(Set& set, Value value)
{
    if (!set.Buffer || set.Capacity < 1) return;
    // The position moves on before the write; with capacity 1 it goes from 0 to 1, wraps back to
    // 0, and every value lands in entry 0.
    if (++set.Position > set.Capacity - 1 || set.Position < 0) set.Position = 0;
    set.Buffer[set.Position] = value;
}

template <class Set>
SIZE MaxTextSize(const Set& set, HDC dc)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, set.MaxText, int(strnlen(set.MaxText, sizeof set.MaxText)), &size);
    return size;
}

CHDataShort::CHDataShort(float, float, int capacity, int16_t max, int16_t min, float, float, const char* desc)
{
    MakeIntegerSet(*this, capacity, max, min, desc);
}

CHDataShort::CHDataShort(HANDLE file) { LoadIntegerSet(*this, file, "short data"); }

// A loaded set's null Buffer makes this delete[] do nothing.
CHDataShort::~CHDataShort() { delete[] Buffer; }

void CHDataShort::PutShort(int, int16_t value) { PutInteger(*this, value); }

SIZE CHDataShort::GetMaxTextSize(HDC dc) const { return MaxTextSize(*this, dc); }

CHDataInt::CHDataInt(float, float, int capacity, int32_t max, int32_t min, float, float, const char* desc)
{
    MakeIntegerSet(*this, capacity, max, min, desc);
}

CHDataInt::CHDataInt(HANDLE file) { LoadIntegerSet(*this, file, "int data"); }

CHDataInt::~CHDataInt() { delete[] Buffer; }

void CHDataInt::PutInt(int, int32_t value) { PutInteger(*this, value); }

SIZE CHDataInt::GetMaxTextSize(HDC dc) const { return MaxTextSize(*this, dc); }
