// Whole-count file helpers on an open profile (a Win32 file handle).
//
// A profile being loaded is read through a buffer: between BeginBufferedRead
// and EndBufferedRead, FRead, FTell and FSeekCurrent on that handle work on
// large blocks read ahead, with the meaning they have on the bare handle
// (positions, short reads at the end of the file, seeks past it). Record
// readers therefore reach a profile through these helpers only, never with
// ReadFile or SetFilePointer of their own.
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

// Reads of `file` go through a buffer of at most `blockSize` bytes from its
// current position on (one file at a time; a second call moves the buffer to
// the new file). EndBufferedRead puts the handle's own position where the
// reads stopped.
OSTREL_API void BeginBufferedRead(HANDLE file, unsigned long blockSize = 1 << 20);
OSTREL_API void EndBufferedRead(HANDLE file);
