/*
 * Starts Kavrun.exe and other programs from the test binary's folder as child processes and
 * observes them from outside. RunTool captures a child's stdout and stderr through a pipe and
 * gives up at a time-out. KavrunProcess keeps the PROCESS_INFORMATION from Start. It finds the
 * process's top-level windows by class, polls for them to appear or go, answers its message boxes
 * and copies the view's pixels from the screen. Close asks the frame to close and terminates the
 * process if it does not end; the destructor does the same and frees the handles.
 */
#include "kavrun_process.h"

#include <gtest/gtest.h>

#include <cstring>

std::string BinFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Cuts off the file name, so "C:\b\bin\tests.exe" becomes "C:\b\bin"; without a backslash the
    // whole path is returned.
    if (char* slash = std::strrchr(path, '\\')) *slash = '\0';
    return path;
}

int RunTool(const std::string& program, const std::string& args, const std::string& folder,
            std::string* output, DWORD timeoutMs)
{
    // Only the program path is quoted, so a bin folder with spaces works; args are passed as
    // written.
    std::string command = "\"" + BinFolder() + "\\" + program + "\" " + args;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
    // Only the write end is inherited. Closing it in the parent right after CreateProcess leaves
    // the child, and what it passes it to, as the only writers.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA needs a writable command line, so the string is copied into a zero-terminated
    // buffer.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    // Read only what the pipe holds, so a child that hangs (or a process it
    // started that inherited the pipe) fails the run at the time-out instead
    // of blocking the read.
    std::string text;
    auto drain = [&] {
        DWORD ready = 0;
        char buffer[512];
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &ready, nullptr) && ready) {
            DWORD got = 0;
            // Reads no more than the pipe reports ready, capped at the 512-byte buffer, so
            // ReadFile never waits.
            if (!ReadFile(readEnd, buffer, ready < sizeof buffer ? ready : sizeof buffer, &got, nullptr) || !got) break;
            text.append(buffer, got);
        }
    };
    // Stays -1 when the time-out kills the child, which is how RunTool reports it.
    DWORD code = DWORD(-1);
    const DWORD start = GetTickCount();
    for (;;) {
        drain();
        if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) {
            // Drains once more after exit to collect output written just before the child ended.
            drain();
            GetExitCodeProcess(pi.hProcess, &code);
            break;
        }
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
        if (GetTickCount() - start >= timeoutMs) {
            TerminateProcess(pi.hProcess, 1);
            break;
        }
    }
    CloseHandle(readEnd);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (output) *output = text;
    return int(code);
}

int RunProfileTool(const std::string& folder, const std::string& file, const std::string& script,
                   std::string* output)
{
    if (!testsupport::WriteFileBytes(folder + "\\" + file, std::vector<uint8_t>(script.begin(), script.end())))
        return -1;
    return RunTool("profiletool.exe", file, folder, output);
}

KavrunProcess::~KavrunProcess()
{
    // pi_ is zeroed by default, so a null hProcess means Start never succeeded and there is
    // nothing to close.
    if (pi_.hProcess) {
        if (Running()) Close();
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
}

bool KavrunProcess::Start(const std::string& args, const std::string& folder)
{
    std::string command = "\"" + BinFolder() + "\\Kavrun.exe\" " + args;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA si = {sizeof si};
    // Handles are not inherited and the default startup info is used, so Kavrun runs with its own
    // windows.
    return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi_) != 0;
}

void KavrunProcess::StartPastSplash(const std::string& args, const std::string& folder)
{
    // The ASSERT macros return from this void function on failure, so later steps are skipped.
    ASSERT_TRUE(Start(args, folder));
    HWND f = WaitWindow("Kavrun.Frame");
    ASSERT_NE(f, nullptr) << "no frame";
    // A splash is optional: it is waited for up to 3 s, and Escape is posted to the frame, not to
    // the splash.
    if (WaitWindow("app.Splash", 3000)) PostMessageA(f, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitGone("app.Splash"));
}

bool KavrunProcess::Running() const
{
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

int KavrunProcess::Close()
{
    if (!pi_.hProcess) return -1;
    // When no frame is found, nothing is posted and the process gets the full 20 s before it is
    // terminated.
    if (HWND f = frame()) PostMessageA(f, WM_CLOSE, 0, 0);
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(pi_.hProcess, 20000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(pi_.hProcess, &code);
        return int(code);
    }
    TerminateProcess(pi_.hProcess, 1);
    WaitForSingleObject(pi_.hProcess, 5000);
    return -1;
}

namespace {
struct Search {
    DWORD pid;
    const char* className;
    HWND found;
};

// EnumWindows lists top-level windows only; returning FALSE stops at the first match of both
// process and class, and class names are read up to 63 characters.
BOOL CALLBACK FindOne(HWND wnd, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (pid != s->pid) return TRUE;
    char cls[64] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (std::strcmp(cls, s->className) != 0) return TRUE;
    s->found = wnd;
    return FALSE;
}
}  // namespace

HWND KavrunProcess::FindWindowOf(const char* className) const
{
    Search s = {pi_.dwProcessId, className, nullptr};
    EnumWindows(&FindOne, LPARAM(&s));
    return s.found;
}

HWND KavrunProcess::WaitWindow(const char* className, DWORD timeoutMs)
{
    DWORD end = GetTickCount() + timeoutMs;
    do {
        if (HWND w = FindWindowOf(className)) return w;
        // Returns at once if the process has ended, instead of waiting out the time.
        if (!Running()) return nullptr;
        testsupport::PumpMessages(50);
    } while (int(end - GetTickCount()) > 0);
    return nullptr;
}

bool KavrunProcess::WaitGone(const char* className, DWORD timeoutMs)
{
    DWORD end = GetTickCount() + timeoutMs;
    do {
        if (!FindWindowOf(className)) return true;
        testsupport::PumpMessages(50);
    } while (int(end - GetTickCount()) > 0);
    return false;
}

HWND KavrunProcess::view()
{
    HWND f = frame();
    return f ? GetDlgItem(f, 0xE900) : nullptr;
}

std::string KavrunProcess::Caption()
{
    char text[512] = {};
    if (HWND f = frame()) GetWindowTextA(f, text, sizeof text);
    return text;
}

bool KavrunProcess::AnswerBox(std::string& caption, std::string& text, DWORD timeoutMs)
{
    // "#32770" is the system dialog class that message boxes use, so any dialog of the process
    // matches.
    HWND box = WaitWindow("#32770", timeoutMs);
    if (!box) return false;
    // The box may still be filling in: wait until it shows its message text,
    // the static control that is not the icon.
    text.clear();
    DWORD end = GetTickCount() + timeoutMs;
    char buffer[1024];
    // If no non-empty static appears before the time-out, text stays empty and the box is still
    // answered.
    while (text.empty() && int(end - GetTickCount()) > 0) {
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[32] = {};
            GetClassNameA(child, cls, sizeof cls);
            if (lstrcmpiA(cls, "Static") != 0) continue;
            buffer[0] = '\0';
            GetWindowTextA(child, buffer, sizeof buffer);
            if (buffer[0]) {
                text = buffer;
                break;
            }
        }
        if (text.empty()) testsupport::PumpMessages(50);
    }
    buffer[0] = '\0';
    GetWindowTextA(box, buffer, sizeof buffer);
    caption = buffer;
    // Posted rather than sent, so the test does not block on the other process's handling. The
    // result reports only whether the box went away.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return WaitGone("#32770", timeoutMs);
}

bool KavrunProcess::Capture(testsupport::Dib& into)
{
    // From the screen, where the view's client area lies: what the operator sees.
    HWND v = view();
    if (!v) return false;
    POINT origin = {0, 0};
    ClientToScreen(v, &origin);
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    // Copies from the screen, so any window over the view appears too; the size comes from the
    // Dib, not from the view.
    BOOL ok = BitBlt(into.dc(), 0, 0, into.width(), into.height(), screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return ok != 0;
}
