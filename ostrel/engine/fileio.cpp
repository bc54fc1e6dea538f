#include "fileio.h"

#include <algorithm>
#include <cstring>
#include <memory>

unsigned long FWriteFailures = 0;

namespace {

// The read-ahead of the one file being loaded. `base` is the file position
// of the first buffered byte; the logical position is base + at, and may lie
// outside the buffered bytes after a seek (the next read refills).
struct ReadAhead {
    HANDLE file = nullptr;
    std::unique_ptr<char[]> block;
    size_t blockSize = 0;
    long long base = 0;
    long long at = 0;      // offset of the logical position from base
    size_t filled = 0;     // bytes of block holding file data

    bool Covers(HANDLE h) const { return file && h == file; }
    long long Position() const { return base + at; }

    // Refills the block from the logical position; false on a read error.
    bool Refill()
    {
        long long position = Position();
        LARGE_INTEGER to;
        to.QuadPart = position;
        if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN)) return false;
        DWORD got = 0;
        if (!ReadFile(file, block.get(), DWORD(blockSize), &got, nullptr)) return false;
        base = position;
        at = 0;
        filled = got;
        return true;
    }

    int Read(void* buffer, unsigned long count)
    {
        char* out = static_cast<char*>(buffer);
        unsigned long copied = 0;
        while (copied < count) {
            if (at < 0 || at >= (long long)filled) {
                if (!Refill()) return 0;
                if (filled == 0) break;   // end of the file
            }
            size_t have = filled - size_t(at);
            size_t take = count - copied < have ? count - copied : have;
            std::memcpy(out + copied, block.get() + at, take);
            at += (long long)take;
            copied += (unsigned long)take;
        }
        return copied == count ? 1 : 0;
    }
};

ReadAhead g_readAhead;

}  // namespace

void BeginBufferedRead(HANDLE file, unsigned long blockSize)
{
    if (!file || file == INVALID_HANDLE_VALUE || blockSize == 0) return;
    if (g_readAhead.file) EndBufferedRead(g_readAhead.file);
    LARGE_INTEGER zero = {}, now = {};
    if (!SetFilePointerEx(file, zero, &now, FILE_CURRENT)) return;
    // No larger than what the file holds from here (a small profile does not
    // pay for a large block), and left unfilled: the reads fill it.
    size_t bytes = blockSize;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size)) {
        long long rest = std::max<long long>(size.QuadPart - now.QuadPart, 4096);
        bytes = size_t(std::min<long long>(rest, blockSize));
    }
    g_readAhead.file = file;
    g_readAhead.blockSize = bytes;
    g_readAhead.block.reset(new char[bytes]);
    g_readAhead.base = now.QuadPart;
    g_readAhead.at = 0;
    g_readAhead.filled = 0;
}

void EndBufferedRead(HANDLE file)
{
    if (!g_readAhead.Covers(file)) return;
    LARGE_INTEGER to;
    to.QuadPart = g_readAhead.Position();
    SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
    g_readAhead = ReadAhead{};
}

int FRead(HANDLE file, void* buffer, unsigned long count)
{
    if (g_readAhead.Covers(file)) return g_readAhead.Read(buffer, count);
    DWORD got = 0;
    if (!ReadFile(file, buffer, count, &got, nullptr)) return 0;
    return got == count ? 1 : 0;
}

int FWrite(HANDLE file, const void* buffer, unsigned long count)
{
    DWORD put = 0;
    if (WriteFile(file, buffer, count, &put, nullptr) && put == count) return 1;
    ++FWriteFailures;
    return 0;
}

long FTell(HANDLE file)
{
    if (g_readAhead.Covers(file)) return long(g_readAhead.Position());
    return (long)SetFilePointer(file, 0, nullptr, FILE_CURRENT);
}

long FSeekCurrent(HANDLE file, long distance)
{
    if (g_readAhead.Covers(file)) {
        // As on the handle: a seek before the start fails and moves nothing.
        if (g_readAhead.Position() + distance < 0) return -1;
        g_readAhead.at += distance;
        return long(g_readAhead.Position());
    }
    return (long)SetFilePointer(file, distance, nullptr, FILE_CURRENT);
}
