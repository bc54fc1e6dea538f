/*
 * Routes message boxes through an optional answerer and process endings through an optional ender.
 * Each setter returns the previous hook, so a test can restore it.
 */
#include "errors.h"

namespace {
MessageBoxAnswerer g_answerer = nullptr;
ProcessEnder g_ender = nullptr;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    if (g_answerer) return g_answerer(owner, text, caption, style);
    return MessageBoxA(owner, text, caption, style);
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    MessageBoxAnswerer old = g_answerer;
    g_answerer = answerer;
    return old;
}

ProcessEnder SetProcessEnder(ProcessEnder ender)
{
    ProcessEnder old = g_ender;
    g_ender = ender;
    return old;
}

void EndProcessNow(int exitCode)
{
    if (g_ender) g_ender(exitCode);
    // Reached whenever the ender returns, so the process still ends.
    TerminateProcess(GetCurrentProcess(), UINT(exitCode));
    // Keeps the noreturn promise if termination has not yet taken effect.
    for (;;) Sleep(INFINITE);
}

void ErrorBox(const char* text)
{
    ShowMessageBox(nullptr, text, "Error", MB_OK);
}

void FatalBox(const char* text, const char* caption, int exitCode)
{
    ShowMessageBox(nullptr, text, caption, MB_OK);
    EndProcessNow(exitCode);
}
