/*
 * Reads and checks Windows bitmap files for the report's chart image. ReadReportBitmap loads the
 * whole file in 64 KiB chunks, up to 256 MiB, and ParseReportBitmap checks each header field
 * against the file size before any offset is used. Because every Fail return comes before the
 * first write to out, a failure sets only error. On success, Info is rebuilt as a plain 40-byte
 * header followed by the colour table, whatever header size the file had, so it can be passed to
 * GDI as a BITMAPINFO.
 */
#include "reportbitmap.h"

#include <cstdio>
#include <cstring>

namespace {

// Little-endian reads byte by byte, independent of alignment and host byte order.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// 14 and 40 are the sizes of the file header and the basic information header.
enum : uint32_t { FileHeaderSize = 14, InfoHeaderSize = 40, MaxFileSize = 256u * 1024 * 1024 };

bool Fail(std::string& error, const char* why)
{
    error = why;
    return false;
}

}  // namespace

bool ParseReportBitmap(const std::vector<uint8_t>& file, ReportBitmap& out, std::string& error)
{
    const uint8_t* p = file.data();
    // Sizes are held in 64 bits so the offset sums below cannot wrap.
    uint64_t size = file.size();
    if (size < FileHeaderSize + InfoHeaderSize) return Fail(error, "the bitmap file is too short");
    if (p[0] != 'B' || p[1] != 'M') return Fail(error, "not a bitmap file");
    if (U32(p + 2) == 0) return Fail(error, "the bitmap file gives its size as 0");
    uint32_t pixelOffset = U32(p + 10);
    const uint8_t* info = p + FileHeaderSize;
    uint32_t infoSize = U32(info);
    // Since size is at least 54 here, size - 14 cannot underflow; the header must fit in the file.
    if (infoSize < InfoHeaderSize || infoSize > size - FileHeaderSize) return Fail(error, "bad information header size");
    int32_t width = int32_t(U32(info + 4));
    int32_t height = int32_t(U32(info + 8));
    uint16_t planes = U16(info + 12);
    uint16_t bits = U16(info + 14);
    uint32_t compression = U32(info + 16);
    uint32_t colorsUsed = U32(info + 32);
    if (width <= 0 || width > MaxReportBitmapSide || height == 0 || height < -MaxReportBitmapSide ||
        height > MaxReportBitmapSide)
        return Fail(error, "bad bitmap dimensions");
    if (planes != 1) return Fail(error, "bad plane count");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "unsupported bit count");
    if (compression != 0) return Fail(error, "compressed bitmaps are not read");
    uint32_t tableEntries = 0;
    // For 8 bits or fewer a table is required: 8 bits with colorsUsed 0 gives 256 entries, and 4
    // bits with colorsUsed 10 gives 10. For deeper bitmaps no table is kept, and colorsUsed is
    // only range-checked.
    if (bits <= 8) {
        uint32_t most = 1u << bits;
        if (colorsUsed > most) return Fail(error, "bad colour count");
        tableEntries = colorsUsed ? colorsUsed : most;
    } else if (colorsUsed > 256) {
        return Fail(error, "bad colour count");
    }
    uint64_t tableEnd = uint64_t(FileHeaderSize) + infoSize + uint64_t(tableEntries) * 4;
    if (tableEnd > size) return Fail(error, "the colour table lies beyond the file");
    // Rows are padded to 4 bytes: 24 bits by 3 pixels is 72 bits, so (72 + 31) / 32 = 3 words, or
    // 12 bytes.
    uint64_t stride = ((uint64_t(bits) * uint32_t(width) + 31) / 32) * 4;
    uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    uint64_t imageSize = stride * rows;
    // pixelOffset > size is tested first so size - pixelOffset cannot wrap.
    if (pixelOffset < tableEnd || pixelOffset > size || size - pixelOffset < imageSize)
        return Fail(error, "the pixel data is cut short");

    out.Width = width;
    out.Height = height;
    out.BitCount = bits;
    // The header as a plain 40-byte BITMAPINFOHEADER followed by the table.
    out.Info.assign(InfoHeaderSize + tableEntries * 4, 0);
    std::memcpy(out.Info.data(), info, InfoHeaderSize);
    // biSize becomes 40 whatever the file said; 40 fits in the low byte.
    out.Info[0] = InfoHeaderSize;
    out.Info[1] = out.Info[2] = out.Info[3] = 0;
    uint32_t entries = tableEntries;
    // biClrUsed (offset 32) is set to the number of entries actually copied.
    std::memcpy(out.Info.data() + 32, &entries, 4);
    // The table is read from just after the file's own header, so the extra fields of a larger
    // header are skipped.
    if (tableEntries) std::memcpy(out.Info.data() + InfoHeaderSize, info + infoSize, tableEntries * 4);
    out.Pixels.assign(p + pixelOffset, p + pixelOffset + imageSize);
    return true;
}

bool ReadReportBitmap(const char* path, ReportBitmap& out, std::string& error)
{
    // A null or empty path fails without calling fopen.
    std::FILE* f = path && *path ? std::fopen(path, "rb") : nullptr;
    if (!f) return Fail(error, "the bitmap file cannot be opened");
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Checked after each chunk, so at most 256 MiB plus one chunk is ever held.
        if (bytes.size() > MaxFileSize) {
            std::fclose(f);
            return Fail(error, "the bitmap file is too large");
        }
    }
    std::fclose(f);
    return ParseReportBitmap(bytes, out, error);
}
