// The files a chart writes besides the profile, as plain code: the record
// file header, the record and bitmap file names, the CSV log lines and the
// bitmap file itself.
#pragma once

#include <windows.h>
#include <cstdint>
#include <ctime>
#include <string>

#include "chart_api.h"
#include "record.h"

// The 148-byte header of a record file; the 8-byte samples follow it.
struct ChartFileHeader {
    uint32_t Type;          // the recording chart's type id, 40
    uint16_t Format;        // 2: samples cycle through the connected sets; 1: older, sets 0 and 1
    char Name[20];
    uint8_t SetCount;       // connected sets when the header was written
    uint8_t pad27;
    float XMax, XMin, YMax, YMin;
    uint32_t StartTime;     // calendar seconds
    uint8_t Zero[100];
};
RECORD_SIZE(ChartFileHeader, 148);
RECORD_FIELD(ChartFileHeader, Format, 4);
RECORD_FIELD(ChartFileHeader, Name, 6);
RECORD_FIELD(ChartFileHeader, SetCount, 26);
RECORD_FIELD(ChartFileHeader, XMax, 28);
RECORD_FIELD(ChartFileHeader, YMin, 40);
RECORD_FIELD(ChartFileHeader, StartTime, 44);
RECORD_FIELD(ChartFileHeader, Zero, 48);

enum { ChartFileHeaderSize = 148 };

// A chart name as it may stand in a file name: path separators, drive
// colons, wildcard and control characters and ".." become '_'.
CHART_API std::string SafeChartName(const char* name);

// "<folder><name> YYYYMMDD HHMMSS<ext>" of a local time (folder "CHARTS\\" or "").
CHART_API std::string ChartFileName(const char* folder, const char* name, const struct tm& when, const char* ext);

// Local time of a calendar time; zeros when it cannot be converted.
CHART_API struct tm LocalTime(time_t when);

// One CSV log line under construction: "%02d-%02d-%04d,%02d:%02d:%02d,%4.3f"
// for a set-0 sample, ",%f" for each later sample of another set. The line
// never grows past its buffer: values that do not fit are left out.
class CHART_API CsvLine {
public:
    enum { Capacity = 512 };
    void Begin(const struct tm& when, float value);
    void Append(float value);
    bool Empty() const { return length_ == 0; }
    const char* Text() const { return text_; }
    void Clear();

private:
    char text_[Capacity] = {};
    int length_ = 0;
};

// An event line "%02d-%02d-%04d,%02d:%02d:%02d <text>" (without the newline).
CHART_API std::string CsvEventLine(const struct tm& when, const char* text);

// Writes a bitmap file: file header, info header, the colour table that a
// depth of 8 bits or fewer needs, the pixels. False when the file cannot be
// created or written.
CHART_API bool WriteBitmapFile(const char* path, const BITMAPINFOHEADER& info, const RGBQUAD* colours,
                               int colourCount, const void* bits);
// The image size of a bottom-up bitmap: rows padded to 4 bytes.
CHART_API uint32_t BitmapImageSize(int width, int height, int depth);
// A depth rounded up to 1, 4, 8, 16, 24 or 32.
CHART_API int BitmapDepth(int bitsPerPixel);
