// Whole-count file helpers on an open profile (a Win32 file handle).
#pragma once

#include <windows.h>
#include "ostrel_api.h"

// 1 only when exactly `count` bytes were read.
OSTREL_API int FRead(HANDLE file, void* buffer, unsigned long count);
// 1 only when all `count` bytes were written. A failed write is also counted
// in FWriteFailures, so a saver can tell that a file came out incomplete.
OSTREL_API int FWrite(HANDLE file, const void* buffer, unsigned long count);
OSTREL_API long FTell(HANDLE file);
OSTREL_API long FSeekCurrent(HANDLE file, long distance);

OSTREL_API extern unsigned long FWriteFailures;
