// Chart data sets: the samples of one connected canvas object in a ring
// buffer, the view limits of the chart axes with their label texts, and the
// pen of the set's line. A set is a member record of its chart (type 17, 164
// bytes); no chart makes or claims the integer kinds (18, 19).
#pragma once

#include <windows.h>
#include <cstdint>

#include "chart_api.h"
#include "persist.h"

class APPOBJ;
class APPTool;

// One sample, also the 8-byte sample of a record file: seconds since the
// chart's start, then the value.
struct ChartSample {
    float Time;
    float Value;
};
static_assert(sizeof(ChartSample) == 8, "chart sample");

// Time texts "%d:%d:%d": elapsed (hours not wrapped) or the local clock time
// of `start` + seconds (0:0:0 when it cannot be converted).
CHART_API void ElapsedText(char* out, size_t size, float seconds);
CHART_API void ClockText(char* out, size_t size, uint32_t start, float seconds);

class CHART_API CHData : public Persist {
public:
    APPOBJ* Object = nullptr;          // the connected object (run-time value)
    uint32_t ObjectId = 0;             // its ObId, 0xFFFFFFFF for none; set before a save
    uint32_t ObjectType = 0;           // its ObC, 0xFFFFFFFF for none
    int32_t Position = 0;              // samples shown, index of the next write
    int32_t Capacity = 0;
    COLORREF PenColor = 0;
    uint8_t PenWidth = 2;
    RecordPad<3> pad81;

    enum { RecordSize = 84, NoObject = 0xFFFFFFFFu };

    CHData() = default;
    CHData(const CHData&) = delete;
    CHData& operator=(const CHData&) = delete;

    using Persist::BuildLink;
    // Records the connected object's id and type (0xFFFFFFFF when none).
    void BuildLink() override;
    // The whole image.
    void NSaveToFile(HANDLE file, int mode) override;
    // The same image, under the name every set kind gives it.
    void SaveImage(HANDLE file, int mode) { NSaveToFile(file, mode); }
};

RECORD_SIZE(CHData, 84);
RECORD_FIELD(CHData, Object, 56);
RECORD_FIELD(CHData, ObjectId, 60);
RECORD_FIELD(CHData, ObjectType, 64);
RECORD_FIELD(CHData, Position, 68);
RECORD_FIELD(CHData, Capacity, 72);
RECORD_FIELD(CHData, PenColor, 76);
RECORD_FIELD(CHData, PenWidth, 80);

class CHART_API CHDataFloat : public CHData {
public:
    float* Values = nullptr;           // capacity + 2 entries (run-time value)
    float* Times = nullptr;
    float YMax = 0, YMin = 0, XMax = 0, XMin = 0;
    float YRange = 0, XRange = 0;
    float YScale = 0, XScale = 0;      // pixels per unit of the last plot
    char YMaxText[10] = {};
    char YMinText[10] = {};
    char XMaxText[10] = {};
    char XMinText[10] = {};

    enum { Type = 17, Size = 164, MaxCapacity = 1000000 };

    // Making: capacity and limits, texts formatted, empty buffers, black pen 2 wide.
    CHDataFloat(float, float, int capacity, float yMax, float yMin, float xMax, float xMin, const char* desc);
    // Loading: the stored record (type 17, 164 bytes); empty buffers of the
    // stored capacity; no object; pen width 2.
    explicit CHDataFloat(HANDLE file);
    // Claiming a loaded record: its description, capacity, limits, texts,
    // object and pen colour; fresh empty buffers.
    explicit CHDataFloat(const CHDataFloat* loaded);
    ~CHDataFloat() override;

    // True when the newest sample lies past x max and the chart is not zoomed.
    bool IsPastEnd(float xZoom) const;
    // Ring write: the ring holds capacity + 2 samples.
    void PutSample(const ChartSample& sample);
    void ClearBuffers();
    // Gives the set a new capacity; the buffers are made anew (empty) when it
    // changes. False (nothing changed) for a capacity out of range.
    bool Resize(int capacity);

    void GetYMaxTextSize(HDC dc, SIZE* size) const;
    void GetXMaxTextSize(HDC dc, SIZE* size) const;
    // Left-aligned; the y min text right-aligned, the x texts left-aligned.
    void DrawYMaxText(HDC dc, RECT rect, COLORREF color) const;
    void DrawYMinText(HDC dc, RECT rect, COLORREF color) const;
    void DrawXMaxText(HDC dc, RECT rect, COLORREF color) const;
    void DrawXMinText(HDC dc, RECT rect, COLORREF color) const;
    void DrawValueText(HDC dc, RECT rect, COLORREF color, float value) const;
    // The elapsed time t1 - t0 centred 10 pixels under the plot.
    void DrawSpan(HDC dc, int dx, int dy, float t1, float t0, COLORREF color, RECT plot) const;
    // The line by time in the plot (lines outside are cut by the caller's clip).
    void PlotXY(HDC dc, RECT plot, int gridCount, int dx, int dy);
    // The same line with the samples evenly spaced by index: sample i at
    // (i + 1) / position of x max.
    void PlotByIndex(HDC dc, RECT plot, int gridCount, int dx, int dy);

    void SetScales(float yMax, float yMin, float xMax, float xMin);
    void SetClockScales(float yMax, float yMin, float xMax, float xMin, uint32_t start);
    // x texts as the clock times of start + the limits (x min clamped to 0).
    void SetClockLabels(uint32_t start);
    // x max text the clock time now, x min text that of now + x min / divisor
    // (x min clamped to 0; a divisor of 0 counts as 1).
    void SetNowLabels(float divisor, int unused = 0);
    // Widens max and min over the held values.
    void GetMinMax(float& max, float& min) const;
    // The newest sample's time, or false when none is held.
    bool NewestTime(float& time) const;

    // Record file samples: 8 bytes, time then value.
    static bool WriteSample(const ChartSample& sample, HANDLE file);
    // False at the end of the file or on a failed read; a sample cut inside its
    // value keeps what the missing bytes held.
    static bool ReadSample(ChartSample& sample, HANDLE file);

    float GetValue(int i) const { return Values[i]; }
    float GetTime(int i) const { return Times[i]; }
    int Entries() const { return Capacity + 2; }

private:
    void Allocate();
    void Plot(HDC dc, RECT plot, int gridCount, int dx, int dy, bool byIndex);
    void Ranges();
    void ValueTexts();
};

RECORD_SIZE(CHDataFloat, 164);
RECORD_FIELD(CHDataFloat, Values, 84);
RECORD_FIELD(CHDataFloat, Times, 88);
RECORD_FIELD(CHDataFloat, YMax, 92);
RECORD_FIELD(CHDataFloat, XMin, 104);
RECORD_FIELD(CHDataFloat, YRange, 108);
RECORD_FIELD(CHDataFloat, XScale, 120);
RECORD_FIELD(CHDataFloat, YMaxText, 124);
RECORD_FIELD(CHDataFloat, YMinText, 134);
RECORD_FIELD(CHDataFloat, XMaxText, 144);
RECORD_FIELD(CHDataFloat, XMinText, 154);

// Integer sets: values without time stamps in a ring of capacity entries.
// A set read from a profile has no buffer and takes no values.
class CHART_API CHDataShort : public CHData {
public:
    int16_t* Buffer = nullptr;         // capacity entries (run-time value)
    int16_t Max = 0, Min = 0;
    char MaxText[10] = {};             // "%d"
    char MinText[10] = {};
    uint8_t Unused[20] = {};

    enum { Type = 18, Size = 132 };
    CHDataShort(float, float, int capacity, int16_t max, int16_t min, float, float, const char* desc);
    explicit CHDataShort(HANDLE file);
    ~CHDataShort() override;

    // Ring write: the position moves on (to 0 past the last entry), then the
    // value goes to the entry it names, so a fresh set's first value lands in entry 1.
    void PutShort(int unused, int16_t value);
    // The extent of the max text.
    SIZE GetMaxTextSize(HDC dc) const;
};
RECORD_SIZE(CHDataShort, 132);
RECORD_FIELD(CHDataShort, Buffer, 84);
RECORD_FIELD(CHDataShort, Max, 88);
RECORD_FIELD(CHDataShort, Min, 90);
RECORD_FIELD(CHDataShort, MaxText, 92);
RECORD_FIELD(CHDataShort, MinText, 102);
RECORD_FIELD(CHDataShort, Unused, 112);

class CHART_API CHDataInt : public CHData {
public:
    int32_t* Buffer = nullptr;
    int32_t Max = 0, Min = 0;
    char MaxText[10] = {};
    char MinText[10] = {};
    uint8_t Unused[20] = {};

    enum { Type = 19, Size = 136 };
    CHDataInt(float, float, int capacity, int32_t max, int32_t min, float, float, const char* desc);
    explicit CHDataInt(HANDLE file);
    ~CHDataInt() override;

    void PutInt(int unused, int32_t value);
    SIZE GetMaxTextSize(HDC dc) const;
};
RECORD_SIZE(CHDataInt, 136);
RECORD_FIELD(CHDataInt, Buffer, 84);
RECORD_FIELD(CHDataInt, Max, 88);
RECORD_FIELD(CHDataInt, Min, 92);
RECORD_FIELD(CHDataInt, MaxText, 96);
RECORD_FIELD(CHDataInt, MinText, 106);
RECORD_FIELD(CHDataInt, Unused, 116);
