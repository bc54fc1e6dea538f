// The far end of the library's channels in the tests: plain blocking
// loopback sockets (127.0.0.1 only), and a window that takes the blocks the
// receive threads hand over.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tiskortest {

// A port on 127.0.0.1 that nothing listens on right now.
uint16_t FreePort();

// A listening socket on 127.0.0.1 (an ephemeral port unless one is given).
class Listener {
public:
    explicit Listener(uint16_t port = 0);
    ~Listener();
    uint16_t port() const { return port_; }
    bool listening() const { return s_ != INVALID_SOCKET; }
    SOCKET Accept();   // blocking; the caller closes the socket

private:
    SOCKET s_ = INVALID_SOCKET;
    uint16_t port_ = 0;
};

// A client socket connected to 127.0.0.1:port (INVALID_SOCKET when refused).
SOCKET ConnectTo(uint16_t port);
bool SendAll(SOCKET s, const std::vector<uint8_t>& bytes);
// Starts the native reset peer (resetpeer.py) with these arguments: under
// Wine an abortive close is a normal one, so only a native peer can make
// the other end read a connection reset. `ready`, when given, is a file the
// peer writes once it listens; the call waits for it. False when the peer
// did not start (or get ready).
bool StartResetPeer(const std::string& arguments, const std::string& ready = "");

struct Block {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<uint8_t> bytes;   // the receive buffer's first lParam bytes
    bool rqWaitAlreadySet;        // "RQWait" was set before the block was handled
};

// The owner window of a channel: records every message `message` with the
// bytes in `buffer`, and holds the event "RQWait" as the request thread does.
class OwnerWindow {
public:
    OwnerWindow(UINT message, const uint8_t* buffer);
    ~OwnerWindow();
    HWND hwnd() const { return hwnd_; }
    std::vector<Block> blocks;
    // Pumps this thread's messages until `done` or the bound (a safety net).
    bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = 10000);
    // Pumps until "RQWait" is set; true when it was.
    bool WaitRQ(DWORD boundMs = 5000);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
    HANDLE rqWait_ = nullptr;
    UINT message_;
    const uint8_t* buffer_;
};

}  // namespace tiskortest
