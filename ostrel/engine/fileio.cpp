#include "fileio.h"

unsigned long FWriteFailures = 0;

int FRead(HANDLE file, void* buffer, unsigned long count)
{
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
    return (long)SetFilePointer(file, 0, nullptr, FILE_CURRENT);
}

long FSeekCurrent(HANDLE file, long distance)
{
    return (long)SetFilePointer(file, distance, nullptr, FILE_CURRENT);
}
