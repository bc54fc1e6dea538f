/*
 * Builds the names and text lines of the files a chart writes, and writes a bitmap file.
 * SafeChartName feeds ChartFileName, and LocalTime supplies the struct tm that ChartFileName,
 * CsvLine::Begin and CsvEventLine format. A CsvLine is begun once per line with a set-0 sample and
 * then appended to, value by value. BitmapImageSize sizes the pixel block that WriteBitmapFile
 * puts after its two headers and colour table.
 */
#include "chartfiles.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "win/scoped.h"

std::string SafeChartName(const char* name)
{
    // Only the first 20 characters are kept, the width of the record header's Name field; a null
    // name gives an empty string.
    std::string safe = name ? std::string(name, strnlen(name, 20)) : std::string();
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c)) c = '_';
    // Dot pairs are replaced left to right, so "a...b" becomes "a__.b": the pair at 1–2 turns to
    // "__" and the third dot no longer has a dot beside it.
    for (size_t i = 0; i + 1 < safe.size(); ++i)
        if (safe[i] == '.' && safe[i + 1] == '.') safe[i] = safe[i + 1] = '_';
    return safe;
}

std::string ChartFileName(const char* folder, const char* name, const struct tm& when, const char* ext)
{
    char text[MAX_PATH];
    // snprintf cuts the result to MAX_PATH - 1 characters. tm_year counts from 1900 and tm_mon
    // from 0, hence the additions.
    std::snprintf(text, sizeof text, "%s%s %d%02d%02d %02d%02d%02d%s", folder, SafeChartName(name).c_str(),
                  when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, ext);
    return text;
}

struct tm LocalTime(time_t when)
{
    struct tm out = {};
    // localtime returns a shared buffer or null, so its value is copied at once; a time it cannot
    // convert leaves every field zero.
    if (const struct tm* local = std::localtime(&when)) out = *local;
    return out;
}

void CsvLine::Clear()
{
    text_[0] = '\0';
    length_ = 0;
}

void CsvLine::Begin(const struct tm& when, float value)
{
    int n = std::snprintf(text_, sizeof text_, "%02d-%02d-%04d,%02d:%02d:%02d,%4.3f", when.tm_mon + 1, when.tm_mday,
                          when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec, double(value));
    // Length is held to what the buffer holds: an error gives 0, a cut line gives 511 (Capacity -
    // 1), so Append always starts from a terminated line.
    length_ = n < 0 ? 0 : (n >= int(sizeof text_) ? int(sizeof text_) - 1 : n);
    text_[length_] = '\0';
}

void CsvLine::Append(float value)
{
    char part[64];
    int n = std::snprintf(part, sizeof part, ",%f", double(value));
    // A value goes in whole or not at all: at length 505, ",1.000000" (9 characters) would reach
    // 514 ≥ 512 and is dropped.
    if (n <= 0 || n >= int(sizeof part) || length_ + n >= int(sizeof text_)) return;
    // n + 1 bytes carry the terminator along with the value.
    std::memcpy(text_ + length_, part, size_t(n) + 1);
    length_ += n;
}

std::string CsvEventLine(const struct tm& when, const char* text)
{
    char head[40];
    std::snprintf(head, sizeof head, "%02d-%02d-%04d,%02d:%02d:%02d ", when.tm_mon + 1, when.tm_mday,
                  when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
    return std::string(head) + (text ? text : "");
}

uint32_t BitmapImageSize(int width, int height, int depth)
{
    // Rows are padded to 32 bits: width 10 at 24 bits gives 240 + 31 = 271, masked to 256 bits,
    // which is 32 bytes per row.
    uint32_t row = ((uint32_t(width) * uint32_t(depth) + 31) & ~31u) / 8;
    // A negative height marks top-down rows; the byte count is the same.
    return row * uint32_t(height < 0 ? -height : height);
}

int BitmapDepth(int bitsPerPixel)
{
    for (int depth : {1, 4, 8, 16, 24})
        if (bitsPerPixel <= depth) return depth;
    return 32;
}

bool WriteBitmapFile(const char* path, const BITMAPINFOHEADER& info, const RGBQUAD* colours, int colourCount,
                     const void* bits)
{
    // A colour table is written only at 8 bits or fewer and only when colours are given.
    if (info.biBitCount > 8 || !colours) colourCount = 0;
    uint32_t tableSize = uint32_t(colourCount) * sizeof(RGBQUAD);
    uint32_t imageSize = BitmapImageSize(info.biWidth, info.biHeight, info.biBitCount);
    BITMAPINFOHEADER header = info;
    header.biSize = sizeof header;
    header.biSizeImage = imageSize;
    // biClrUsed 0 means a full table of 2^bits entries, so the count is stored only when smaller:
    // 16 colours at 8 bits give 16, 256 give 0.
    header.biClrUsed = colourCount && colourCount < (1 << info.biBitCount) ? uint32_t(colourCount) : 0;
    BITMAPFILEHEADER file = {};
    // The bitmap file signature "BM" as a little-endian word.
    file.bfType = 0x4D42;
    // Pixels start right after the file header, the info header and the table.
    file.bfOffBits = sizeof file + sizeof header + tableSize;
    file.bfSize = file.bfOffBits + imageSize;

    // No sharing while writing; CREATE_ALWAYS replaces a file of the same name.
    win::Handle out(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    auto put = [&](const void* data, DWORD size) {
        DWORD written = 0;
        // A zero size writes nothing, so a null colours pointer with an empty table never reaches
        // WriteFile.
        return size == 0 || (WriteFile(out.get(), data, size, &written, nullptr) && written == size);
    };
    // Written in file order; the first failed write stops the rest and gives false.
    return put(&file, sizeof file) && put(&header, sizeof header) && put(colours, tableSize) &&
           put(bits, imageSize);
}
