#include "loopbackpeer.h"

#include "testsupport.h"

namespace tiskortest {
namespace {

// Port 0 lets bind pick an ephemeral port; both the port and the address are stored in network
// byte order.
sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

struct WinsockStarted {
    WinsockStarted()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};
// The function-local static runs WSAStartup once, on the first socket helper called.
void StartWinsock() { static WinsockStarted started; }

}  // namespace

// The probe is closed on return, so the port was free only at that moment.
uint16_t FreePort()
{
    Listener probe;
    return probe.port();
}

// If bind or listen fails, the socket is closed and port_ stays 0, which listening() reports as
// false; getsockname reads back the port bind chose when 0 was asked for.
Listener::Listener(uint16_t port)
{
    StartWinsock();
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(port);
    if (bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s_, 4) != 0) {
        closesocket(s_);
        s_ = INVALID_SOCKET;
        return;
    }
    int length = sizeof a;
    getsockname(s_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
}

Listener::~Listener()
{
    if (s_ != INVALID_SOCKET) closesocket(s_);
}

SOCKET Listener::Accept() { return accept(s_, nullptr, nullptr); }

SOCKET ConnectTo(uint16_t port)
{
    StartWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = Loopback(port);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// send may take fewer bytes than asked, so the loop resumes from the offset reached; zero or an
// error gives false, and an empty vector gives true without sending.
bool SendAll(SOCKET s, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        int n = send(s, reinterpret_cast<const char*>(bytes.data() + sent), int(bytes.size() - sent), 0);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

namespace {

// The host's path of a file, through Wine's own translation.
std::string UnixPath(const std::string& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Outside Wine the export is absent, and the path is returned unchanged.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* unix = toUnix ? toUnix(wide) : nullptr;
    std::string out = unix ? unix : path;
    if (unix) HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

}  // namespace

// The ready file is named to the peer by its host path; with a ready file the call polls 200 times
// at 50 ms, about 10 s in all, and the process handles are closed at once without waiting for the
// process.
bool StartResetPeer(const std::string& arguments, const std::string& ready)
{
    std::string command = "Z:\\usr\\bin\\python3 " RESET_PEER_SCRIPT " " + arguments;
    if (!ready.empty()) command += " " + UnixPath(ready);
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (int i = 0; !ready.empty() && i < 200; ++i) {
        if (GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(50);
    }
    return ready.empty();
}

OwnerWindow::OwnerWindow(UINT message, const uint8_t* buffer) : message_(message), buffer_(buffer)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TiskorOwnerWindow";
        wc.cbWndExtra = sizeof(void*);
        RegisterClassA(&wc);
        registered = true;
    }
    hwnd_ = CreateWindowA("TiskorOwnerWindow", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
    // Until this pointer is stored, Proc sees null and passes every message to DefWindowProcA.
    SetWindowLongPtrA(hwnd_, 0, reinterpret_cast<LONG_PTR>(this));
    // CreateEventA on an existing name opens that event and ignores the initial state, so
    // ResetEvent clears a signal left over from earlier.
    rqWait_ = CreateEventA(nullptr, FALSE, FALSE, "RQWait");
    ResetEvent(rqWait_);
}

OwnerWindow::~OwnerWindow()
{
    DestroyWindow(hwnd_);
    CloseHandle(rqWait_);
}

LRESULT CALLBACK OwnerWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrA(hwnd, 0));
    if (self && message == self->message_) {
        // The event is auto-reset, so a successful zero-timeout wait here also clears it.
        Block b{message, wParam, lParam, {}, WaitForSingleObject(self->rqWait_, 0) == WAIT_OBJECT_0};
        // lParam is the number of bytes copied from the buffer; zero or a negative value leaves
        // bytes empty.
        if (lParam > 0) b.bytes.assign(self->buffer_, self->buffer_ + lParam);
        self->blocks.push_back(b);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool OwnerWindow::PumpUntil(const std::function<bool()>& done, DWORD boundMs)
{
    return testsupport::PumpUntil(done, boundMs);
}

bool OwnerWindow::WaitRQ(DWORD boundMs)
{
    bool set = false;
    // set latches once seen, because the wait that sees the auto-reset event also clears it.
    PumpUntil([&] { return set = set || WaitForSingleObject(rqWait_, 0) == WAIT_OBJECT_0; }, boundMs);
    return set;
}

}  // namespace tiskortest
