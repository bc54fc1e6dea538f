#include "gateway_link.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "errors.h"

SocketWatchBlock WatchBlock = {};
uint8_t GatewayDebugLevel = 3;
int32_t SentCount = 0;
int32_t ReplyCount = 0;
int32_t RtoCount = 0;

namespace {

HANDLE g_trace = INVALID_HANDLE_VALUE;
bool g_wsaHeld = false;   // one WSAStartup of ours awaits its WSACleanup

// Guards the socket handle: sends, reads and closing.
struct SocketLock {
    CRITICAL_SECTION cs;
    SocketLock() { InitializeCriticalSection(&cs); }
    ~SocketLock() { DeleteCriticalSection(&cs); }
} g_socketLock;

class SocketGuard {
public:
    SocketGuard() { EnterCriticalSection(&g_socketLock.cs); }
    ~SocketGuard() { LeaveCriticalSection(&g_socketLock.cs); }
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
};

std::string FrameText(const uint8_t* bytes, int length)
{
    char part[16];
    std::snprintf(part, sizeof part, "Bytes %d ", length);
    std::string text = part;
    for (int i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, "%#x ", bytes[i]);
        text += part;
    }
    return text;
}

void AppendTrace(const std::string& text)
{
    if (g_trace == INVALID_HANDLE_VALUE) return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d,%02d:%02d:%02d ", t.wMonth, t.wDay, t.wYear, t.wHour,
                  t.wMinute, t.wSecond);
    std::string line = stamp + text + "\r\n";
    DWORD written = 0;
    WriteFile(g_trace, line.data(), DWORD(line.size()), &written, nullptr);
}

void EndSocketsUse()
{
    if (!g_wsaHeld) return;
    g_wsaHeld = false;
    WSACleanup();
}

// Closes and clears under the lock; true when there was a socket.
bool CloseHandleOnly(SOCKET& socket)
{
    SocketGuard lock;
    if (socket == INVALID_SOCKET) return false;
    shutdown(socket, SD_BOTH);
    closesocket(socket);
    socket = INVALID_SOCKET;
    return true;
}

// Waits for the watch thread to end, handling the messages it sends to
// this thread meanwhile (it may be inside a synchronous notification).
void JoinWatch()
{
    HANDLE thread = WatchBlock.Thread;
    if (!thread) return;
    if (WatchBlock.ThreadId != GetCurrentThreadId()) {
        for (;;) {
            DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_SENDMESSAGE);
            if (r != WAIT_OBJECT_0 + 1) break;
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
    CloseHandle(thread);
    WatchBlock.Thread = nullptr;
    WatchBlock.ThreadId = 0;
}

}  // namespace

void OpenGatewayTrace()
{
    if (g_trace != INVALID_HANDLE_VALUE) return;
    g_trace = CreateFileA("wdebug.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void CloseGatewayTrace()
{
    if (g_trace == INVALID_HANDLE_VALUE) return;
    CloseHandle(g_trace);
    g_trace = INVALID_HANDLE_VALUE;
}

void DumpFrameBox(const uint8_t* bytes, int length)
{
    ShowMessageBox(nullptr, FrameText(bytes, length).c_str(), "Message", MB_OK);
}

void DumpFrameLog(const uint8_t* bytes, int length) { AppendTrace(FrameText(bytes, length)); }

void TraceLine(const char* text) { AppendTrace(text ? text : ""); }

void SendFrame(const gw::Frame& frame, SOCKET& socket)
{
    if (frame.length <= 0 || frame.length > gw::FrameSize) return;
    if (GatewayDebugLevel == 2) DumpFrameBox(frame.bytes, frame.length);
    else if (GatewayDebugLevel == 3) DumpFrameLog(frame.bytes, frame.length);
    bool shortSend = false;
    {
        SocketGuard lock;
        if (socket == INVALID_SOCKET) return;
        int sent = send(socket, reinterpret_cast<const char*>(frame.bytes), frame.length, 0);
        ++SentCount;
        shortSend = sent < frame.length;
    }
    if (shortSend) CloseOnError(socket);
}

void CloseOnError(SOCKET& socket)
{
    if (CloseHandleOnly(socket)) EndSocketsUse();
}

bool ReplyWaiting(SOCKET socket)
{
    SocketGuard lock;
    if (socket == INVALID_SOCKET) return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval none = {0, 0};
    return select(0, &readable, nullptr, nullptr, &none) == 1;
}

int ReadReply(SOCKET socket, uint8_t* buffer, int size)
{
    SocketGuard lock;
    if (socket == INVALID_SOCKET) return -1;
    int n = recv(socket, reinterpret_cast<char*>(buffer), size, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

void StartGatewayWatch(SocketWatchBlock& block)
{
    block.ReplyMessage = GatewayPollReply;
    block.Running = 1;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, SocketWatchProc, &block, 0, &id);
    if (!thread) {
        block.Running = 0;
        return;
    }
    block.Thread = thread;
    block.ThreadId = id;
}

DWORD WINAPI SocketWatchProc(LPVOID parameter)
{
    auto* block = static_cast<SocketWatchBlock*>(parameter);
    while (block->Running) {
        Sleep(DWORD(block->Pause));
        if (!block->Running) break;
        char seen[WatchPeekBytes];
        int n = recv(block->Socket, seen, sizeof seen, MSG_PEEK);
        if (!block->Running) break;   // closed by us: end quietly
        if (n == 0) break;            // the gateway closed the connection
        if (n == SOCKET_ERROR) {
            ShowMessageBox(nullptr, "!!ERROR: Gateway Timed Out!!", "Message", MB_OK);
            break;
        }
        SendMessageA(block->Target, block->ReplyMessage, 2, n);
    }
    block->Running = 0;
    return 0;
}

bool OpenGatewayConnection(const sockaddr_in& address, HWND target, SOCKET& socket)
{
    CloseGatewayConnection(socket);
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        ShowMessageBox(nullptr, "ERROR: WSAStartup unsuccessful", "Message", MB_OK);
    else
        g_wsaHeld = true;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) ShowMessageBox(nullptr, "ERROR: Socket could not be created", "Message", MB_OK);
    if (s == INVALID_SOCKET ||
        connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        ShowMessageBox(nullptr, "ERROR: Connect unsuccessful", "Message", MB_OK);
        if (s != INVALID_SOCKET && closesocket(s) == SOCKET_ERROR)
            ShowMessageBox(nullptr, "ERROR: Socket could not be closed", "Message", MB_OK);
        EndSocketsUse();
        return false;
    }
    {
        SocketGuard lock;
        socket = s;
    }
    WatchBlock.Pause = WatchPauseMs;
    WatchBlock.Target = target;
    WatchBlock.Address = address;
    WatchBlock.Socket = s;
    StartGatewayWatch(WatchBlock);
    return true;
}

void CloseGatewayConnection(SOCKET& socket)
{
    WatchBlock.Running = 0;
    {
        // Wake a peek that waits on the socket; the handle stays until the
        // thread is gone, so it is never reused under the thread's feet.
        SocketGuard lock;
        if (socket != INVALID_SOCKET) shutdown(socket, SD_BOTH);
    }
    JoinWatch();
    CloseOnError(socket);
    EndSocketsUse();
}

void AbandonGatewayConnection()
{
    WatchBlock.Running = 0;
    if (WatchBlock.Socket != INVALID_SOCKET && WatchBlock.Socket != 0) shutdown(WatchBlock.Socket, SD_BOTH);
    if (WatchBlock.Thread) CloseHandle(WatchBlock.Thread);
    WatchBlock.Thread = nullptr;
}
