// A window that takes the serial driver's reply messages the way the host
// does, and records each one with the reply bytes it found and whether
// "RQWait" had already been set when the message arrived.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commdev.h"

namespace mordaxtest {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<uint8_t> bytes;   // the channel's buffer, ReceivedLength bytes
    bool rqWaitAlreadySet;
};

class ReplyWindow {
public:
    ReplyWindow();
    ~ReplyWindow();
    ReplyWindow(const ReplyWindow&) = delete;
    ReplyWindow& operator=(const ReplyWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The channel whose buffer is read when a reply message arrives.
    void Watch(const Commdev* channel) { channel_ = channel; }
    // Milliseconds each reply message takes to handle.
    void SetHandlerDelay(DWORD ms) { delay_ = ms; }

    std::vector<Received> received;
    int Count(UINT message) const;

    // The auto-reset event "RQWait", as the request thread makes it.
    HANDLE rqWait() const { return rqWait_; }
    // Pumps this thread's messages until `done` or the bound (a safety net,
    // not a timing check). Returns `done()`.
    bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = 5000);
    // Waits (pumping) for "RQWait" to be set; true when it was.
    bool WaitRQ(DWORD boundMs = 5000);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
    HANDLE rqWait_ = nullptr;
    const Commdev* channel_ = nullptr;
    DWORD delay_ = 0;
};

std::vector<uint8_t> Frame(std::initializer_list<int> bytes);
// A text file; `lines` turns the platform's line ends into "\n".
std::string ReadText(const char* path, bool lines = false);

}  // namespace mordaxtest
