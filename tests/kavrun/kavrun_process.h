// Kavrun.exe started as its own process for a test: its windows are found by
// class, its message boxes read and answered, its view read by pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "testsupport.h"

// The folder of the running test program (build/bin), where Kavrun.exe lies.
std::string BinFolder();

// Runs a program of build/bin with arguments in `folder`; returns its exit
// code (-1 when it could not start or did not end within the time).
int RunTool(const std::string& program, const std::string& args, const std::string& folder,
            std::string* output = nullptr, DWORD timeoutMs = 60000);

// Writes `script` as `file` in `folder` and runs the profile tool on it
// there; returns its exit code (-1 when the script could not be written).
int RunProfileTool(const std::string& folder, const std::string& file, const std::string& script,
                   std::string* output = nullptr);

class KavrunProcess {
public:
    KavrunProcess() = default;
    ~KavrunProcess();
    KavrunProcess(const KavrunProcess&) = delete;
    KavrunProcess& operator=(const KavrunProcess&) = delete;

    bool Start(const std::string& args, const std::string& folder);
    // Starts it, waits for its frame and closes the splash with a key; a
    // fatal test failure when any of that does not happen.
    void StartPastSplash(const std::string& args, const std::string& folder);
    // Ends it through its frame (WM_CLOSE); returns its exit code, -1 when it
    // had to be terminated.
    int Close();

    // The first top-level window of the process with this class, waiting for it.
    HWND WaitWindow(const char* className, DWORD timeoutMs = 30000);
    HWND FindWindowOf(const char* className) const;
    HWND frame() { return FindWindowOf("Kavrun.Frame"); }
    HWND view();
    // Waits until no window of the class is left.
    bool WaitGone(const char* className, DWORD timeoutMs = 30000);
    // The text of a message box of the process (the first static text) and
    // its caption; the box is answered with OK. False when none came.
    bool AnswerBox(std::string& caption, std::string& text, DWORD timeoutMs = 30000);
    std::string Caption();
    bool Running() const;

    // A copy of the view's client area.
    bool Capture(testsupport::Dib& into);

private:
    PROCESS_INFORMATION pi_ = {};
};
