// The one place where the system shows message boxes and ends the process.
// Tests install an answerer (no box ever blocks a test) and an ender.
#pragma once

#include <windows.h>
#include "ostrel_api.h"

// Answers a box instead of showing it: gets owner, text, caption and style,
// returns the button id the user "pressed".
typedef int (*MessageBoxAnswerer)(HWND owner, const char* text, const char* caption, UINT style);
// Called instead of ending the process (for tests); must not return to the caller
// only if it ends the process itself; when it returns, the process ends anyway.
typedef void (*ProcessEnder)(int exitCode);

OSTREL_API int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
OSTREL_API MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Ends the process at once (abnormal termination), with exit code 3 unless
// the caller names another.
[[noreturn]] OSTREL_API void EndProcessNow(int exitCode = 3);
OSTREL_API ProcessEnder SetProcessEnder(ProcessEnder ender);

// The exit code after "Improper order on TermAct": a device model built out
// of order (term-acts bound before their firmware has a device).
constexpr int ImproperOrderExitCode = 1;

// A box without owner, caption "Error", OK button.
OSTREL_API void ErrorBox(const char* text);
// A box without owner with the given caption, then the process ends.
[[noreturn]] OSTREL_API void FatalBox(const char* text, const char* caption, int exitCode = 3);
