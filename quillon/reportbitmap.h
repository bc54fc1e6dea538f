// The chart bitmap that a report shows: a Windows bitmap file read and
// checked before any of it is used. Plain code: bytes in, a checked picture
// or a reason out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quillon_api.h"

struct ReportBitmap {
    int32_t Width = 0;
    int32_t Height = 0;            // negative: rows run top-down
    uint16_t BitCount = 0;
    std::vector<uint8_t> Info;     // information header and colour table, as a BITMAPINFO
    std::vector<uint8_t> Pixels;
};

// Largest side accepted; far beyond any chart.
enum : int32_t { MaxReportBitmapSide = 16384 };

// Checks a whole file image: "BM", a 40-byte (or larger) information header,
// a sane size, planes 1, an uncompressed depth of 1, 4, 8, 16, 24 or 32 bits,
// a colour table that fits its depth and lies in the file, and pixel data for
// every row. False with `error` set otherwise.
QUILLON_API bool ParseReportBitmap(const std::vector<uint8_t>& file, ReportBitmap& out, std::string& error);
// Reads and checks the file at `path`.
QUILLON_API bool ReadReportBitmap(const char* path, ReportBitmap& out, std::string& error);
