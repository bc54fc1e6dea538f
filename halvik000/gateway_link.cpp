/*
 * Owns the gateway's TCP connection and the thread that watches it. GatewayLink keeps one
 * SocketWatchBlock under its critical section. The link and the watch thread share the block,
 * counted in Owners, and the last Release closes the socket and frees it. The thread peeks for
 * incoming bytes and sends the block's reply message to the target window; readers then use
 * ReplyWaiting and Read under the same lock. Texts raised off the UI thread and background connect
 * results are posted to a message-only window that PrepareReports makes.
 */
#include "gateway_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors.h"
#include "globals.h"
#include "halvik_plugin.h"
#include "rqthread.h"

// Selects tracing in Send and ChkMsg. Level 2 shows each sent frame in a box; level 3 appends sent
// and received frames to the trace file.
uint8_t GatewayDebugLevel = 3;
// These count send attempts, replies read, and replies that were a remote timeout.
int32_t SentCount = 0;
int32_t ReplyCount = 0;
int32_t RtoCount = 0;

namespace {

// Holds INVALID_HANDLE_VALUE while the trace file is closed.
HANDLE g_trace = INVALID_HANDLE_VALUE;

// ---------------------------------------------------------------------------
// Reports: a message-only window of the plug-in on the UI thread.

enum : UINT { ReportText = WM_APP + 1, ReportConnect = WM_APP + 2 };
const char* const ReportClass = "HalvikReports";
// The reports window and the thread that made it. They are null and 0 while no window exists.
HWND g_reports = nullptr;
DWORD g_reportThread = 0;

void ShowOnUi(const char* text) { ShowMessageBox(nullptr, text, "Message", MB_OK); }

// For ReportText, lParam is a _strdup copy, freed here after it is shown. For ReportConnect,
// wParam is the outcome and lParam the poll interval in milliseconds.
LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ReportText) {
        char* text = reinterpret_cast<char*>(lParam);
        if (text) ShowOnUi(text);
        std::free(text);
        return 0;
    }
    if (message == ReportConnect) {
        if (!wParam) {
            ShowOnUi("ERROR: Connect unsuccessful");
            return 0;
        }
        // A gateway that connected in the background: the screen counts as
        // connected and polls.
        CommConnected = true;
        // An interval of 0 or less keeps the current EvTimer.
        if (int32_t(lParam) > 0) EvTimer = int32_t(lParam);
        StartEventTimer();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void PostReport(UINT message, WPARAM wParam, LPARAM lParam)
{
    // When no window can take the message, the text's copy is freed here instead. ReportConnect
    // carries no allocation.
    if (!g_reports || !PostMessageA(g_reports, message, wParam, lParam))
        if (message == ReportText) std::free(reinterpret_cast<char*>(lParam));
}

// ---------------------------------------------------------------------------
// Trace.

std::string FrameText(const uint8_t* bytes, int length)
{
    char part[16];
    std::snprintf(part, sizeof part, "Bytes %d ", length);
    std::string text = part;
    // Example: the bytes A0 00 with length 2 give "Bytes 2 0xa0 0 ", because %#x adds no prefix
    // for zero.
    for (int i = 0; i < length; ++i) {
        std::snprintf(part, sizeof part, "%#x ", bytes[i]);
        text += part;
    }
    return text;
}

void AppendTrace(const std::string& text)
{
    // Does nothing while the trace file is closed. Each line starts with a month-day-year and time
    // stamp and ends with CRLF.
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

// ---------------------------------------------------------------------------
// Watch blocks.

SocketWatchBlock* NewBlock(const sockaddr_in& address, HWND target)
{
    auto* block = new SocketWatchBlock;
    WSADATA data;
    // SocketsStarted records whether WSAStartup succeeded, so Release calls WSACleanup only to
    // balance a successful start.
    if (WSAStartup(MAKEWORD(1, 1), &data) == 0) block->SocketsStarted = true;
    block->Address = address;
    block->Target = target;
    block->Pause = WatchPauseMs;
    block->ReplyMessage = GatewayPollReply;
    // The event is manual-reset and starts clear, so once StopBlock sets it, every later wait of
    // the thread returns at once.
    block->Stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return block;
}

// The last owner closes the socket and ends the block's use of Windows
// Sockets; nobody else ever closes a block's socket, so its handle value is
// never reused while a thread may still use it.
void Release(SocketWatchBlock* block)
{
    // Each call gives up one share, and the block is torn down only when the count reaches 0. Null
    // is ignored, so Release(Detach()) is fine when there is no block.
    if (!block || --block->Owners > 0) return;
    if (block->Socket != INVALID_SOCKET) closesocket(block->Socket);
    if (block->Thread) CloseHandle(block->Thread);
    if (block->Stop) CloseHandle(block->Stop);
    if (block->SocketsStarted) WSACleanup();
    delete block;
}

// Tells the block's thread to stop and wakes it wherever it waits: in its
// pause, its peek or its connect.
void StopBlock(SocketWatchBlock* block)
{
    // Running is cleared before the wakeups, so the woken thread sees it and ends. shutdown makes
    // a blocked peek return.
    block->Running = 0;
    if (block->Stop) SetEvent(block->Stop);
    if (block->Socket != INVALID_SOCKET) shutdown(block->Socket, SD_BOTH);
}

// A connect that gives up as soon as the block is stopped.
bool ConnectStoppable(SocketWatchBlock* block)
{
    u_long on = 1, off = 0;
    SOCKET s = block->Socket;
    // Non-blocking mode lets the wait be split into 200 ms selects that recheck Running. Blocking
    // mode is restored for the later peek, send and recv.
    ioctlsocket(s, FIONBIO, &on);
    bool done = connect(s, reinterpret_cast<const sockaddr*>(&block->Address), sizeof block->Address) == 0;
    if (!done && WSAGetLastError() == WSAEWOULDBLOCK) {
        while (block->Running) {
            fd_set writable, failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval step = {0, 200 * 1000};
            int r = select(0, nullptr, &writable, &failed, &step);
            if (r == SOCKET_ERROR || FD_ISSET(s, &failed)) break;
            if (FD_ISSET(s, &writable)) {
                int error = 0, size = sizeof error;
                // A socket that turns writable after a non-blocking connect has finished either
                // way; SO_ERROR 0 marks success.
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
                done = error == 0;
                break;
            }
        }
    }
    ioctlsocket(s, FIONBIO, &off);
    // A connect that completed after the block was stopped still counts as failed.
    return done && block->Running;
}

// Waits for the thread to end, handling the messages it sends to this
// thread meanwhile (it may be inside a synchronous notification). Bounded:
// the thread never waits for the operator, and if it were late its block
// would outlive this wait anyway.
void Join(SocketWatchBlock* block)
{
    HANDLE thread = block->Thread;
    // The watch thread never joins itself. Any other caller waits at most 5000 ms in all. Messages
    // sent to it are handled during the wait, because the watch thread's SendMessageA could
    // otherwise stay blocked on this thread.
    if (!thread || block->ThreadId == GetCurrentThreadId()) return;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD spent = GetTickCount() - start;
        if (spent >= 5000) break;
        DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, 5000 - spent, QS_SENDMESSAGE);
        // Anything other than a sent message ends the wait: the thread ending, the time running
        // out, or a failure.
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

class Guard {
public:
    // Holds the critical section for the scope of the object.
    explicit Guard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~Guard() { LeaveCriticalSection(&cs_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    CRITICAL_SECTION& cs_;
};

}  // namespace

// ---------------------------------------------------------------------------

void PrepareReports()
{
    // The window is made once, on the calling thread; that thread then shows reports directly.
    if (g_reports) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReportProc;
    wc.hInstance = hHalvikInst;
    wc.lpszClassName = ReportClass;
    RegisterClassA(&wc);
    g_reports = CreateWindowA(ReportClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hHalvikInst, nullptr);
    g_reportThread = g_reports ? GetCurrentThreadId() : 0;
}

void EndReports()
{
    // Only the creating thread destroys the window and class; on any other thread the globals are
    // just cleared.
    if (g_reports && g_reportThread == GetCurrentThreadId()) {
        DestroyWindow(g_reports);
        UnregisterClassA(ReportClass, hHalvikInst);
    }
    g_reports = nullptr;
    g_reportThread = 0;
}

void ReportFromUi(const char* text)
{
    // With no reports window, or on the window's own thread, the text is shown at once. From any
    // other thread a heap copy is posted.
    if (!g_reports || g_reportThread == GetCurrentThreadId()) {
        ShowOnUi(text);
        return;
    }
    PostReport(ReportText, 0, reinterpret_cast<LPARAM>(_strdup(text)));
}

void OpenGatewayTrace()
{
    if (g_trace != INVALID_HANDLE_VALUE) return;
    // Appends to wdebug.txt in the current directory and creates it when missing. If that fails,
    // the handle stays invalid and traces are dropped.
    g_trace = CreateFileA("wdebug.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void CloseGatewayTrace()
{
    if (g_trace == INVALID_HANDLE_VALUE) return;
    CloseHandle(g_trace);
    g_trace = INVALID_HANDLE_VALUE;
}

// Always posted, also from the UI thread: a send never waits for the
// operator (it may hold the request thread, which holds the engine).
void DumpFrameBox(const uint8_t* bytes, int length)
{
    std::string text = FrameText(bytes, length);
    // Without a reports window it falls back to showing the box directly.
    if (g_reports) PostReport(ReportText, 0, reinterpret_cast<LPARAM>(_strdup(text.c_str())));
    else ShowOnUi(text.c_str());
}

void DumpFrameLog(const uint8_t* bytes, int length) { AppendTrace(FrameText(bytes, length)); }

void TraceLine(const char* text) { AppendTrace(text ? text : ""); }

// ---------------------------------------------------------------------------
// The watch thread.

void StartGatewayWatch(SocketWatchBlock& block)
{
    // Running is set and the thread's share counted before the thread starts, so the thread's own
    // Release cannot free the block under the link. If creation fails, both are undone and Thread
    // stays null.
    block.ReplyMessage = GatewayPollReply;
    block.Running = 1;
    ++block.Owners;   // the thread's share, let go as it ends
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, SocketWatchProc, &block, 0, &id);
    if (!thread) {
        block.Running = 0;
        --block.Owners;
        return;
    }
    block.Thread = thread;
    block.ThreadId = id;
}

namespace {

// The watch: after each pause a peek that waits until a reply is there, the
// gateway closed or reset the connection, or the link stopped the thread
// (its socket is shut to wake the peek).
void Watch(SocketWatchBlock* block)
{
    while (block->Running) {
        // The pause is a wait on the stop event, so a stop cuts it short.
        if (WaitForSingleObject(block->Stop, DWORD(block->Pause)) == WAIT_OBJECT_0) break;
        char seen[WatchPeekBytes];
        // MSG_PEEK leaves the bytes in the socket for Read. The peek blocks until data arrives,
        // the connection closes or resets, or the socket is shut down.
        int n = recv(block->Socket, seen, sizeof seen, MSG_PEEK);
        if (!block->Running) break;   // stopped by its link: end quietly
        if (n == 0) break;            // the gateway closed the connection
        if (n == SOCKET_ERROR) {
            ReportFromUi("!!ERROR: Gateway Timed Out!!");
            break;
        }
        // SendMessageA returns only after the target's window procedure does. wParam is 2 and
        // lParam is the number of bytes peeked.
        SendMessageA(block->Target, block->ReplyMessage, 2, n);
    }
}

}  // namespace

extern "C" DWORD WINAPI SocketWatchProc(LPVOID parameter)
{
    auto* block = static_cast<SocketWatchBlock*>(parameter);
    // OpenInBackground sets this: the connect runs on this thread, and its outcome is posted to
    // the reports window.
    if (block->ConnectFirst) {
        bool connected = ConnectStoppable(block);
        if (!block->Running) {
            // Closed meanwhile: nothing to say.
        } else if (!connected) {
            block->Running = 0;
            PostReport(ReportConnect, 0, 0);
        } else {
            block->Connected = true;
            PostReport(ReportConnect, 1, block->StartPollMs);
        }
    }
    if (block->Running) Watch(block);
    // However the watch ended, the block is marked stopped and unconnected before the thread gives
    // up its share.
    block->Running = 0;
    block->Connected = false;
    Release(block);
    return 0;
}

// ---------------------------------------------------------------------------
// The link.

GatewayLink::GatewayLink() { InitializeCriticalSection(&lock_); }

GatewayLink::~GatewayLink()
{
    Close();
    DeleteCriticalSection(&lock_);
}

SocketWatchBlock* GatewayLink::Detach()
{
    // block_ is cleared under the lock, so every other method sees no link from here on. The
    // caller takes over the link's share.
    Guard lock(lock_);
    SocketWatchBlock* block = block_;
    block_ = nullptr;
    if (block) StopBlock(block);
    return block;
}

bool GatewayLink::Open(const sockaddr_in& address, HWND target)
{
    // A link holds one block at a time, so the old block is closed first.
    Close();
    PrepareReports();
    SocketWatchBlock* block = NewBlock(address, target);
    if (!block->SocketsStarted) ShowOnUi("ERROR: WSAStartup unsuccessful");
    block->Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (block->Socket == INVALID_SOCKET) ShowOnUi("ERROR: Socket could not be created");
    // The connect blocks the calling thread, and each failure shows a box on that thread.
    if (block->Socket == INVALID_SOCKET ||
        connect(block->Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        ShowOnUi("ERROR: Connect unsuccessful");
        if (block->Socket != INVALID_SOCKET && closesocket(block->Socket) == SOCKET_ERROR)
            ShowOnUi("ERROR: Socket could not be closed");
        // The socket is marked invalid after closing, so Release does not close it a second time.
        block->Socket = INVALID_SOCKET;
        Release(block);
        return false;
    }
    block->Connected = true;
    {
        Guard lock(lock_);
        // The block is published under the lock before its thread starts.
        block_ = block;
    }
    StartGatewayWatch(*block);
    reply_ = GatewayPollReply;
    return true;
}

void GatewayLink::OpenInBackground(const sockaddr_in& address, HWND target, int32_t pollMs)
{
    // Returns at once. The result arrives later through ReportConnect, and on success pollMs
    // becomes the poll interval.
    Close();
    PrepareReports();
    SocketWatchBlock* block = NewBlock(address, target);
    block->Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    block->ConnectFirst = true;
    block->StartPollMs = pollMs;
    if (block->Socket == INVALID_SOCKET) {
        Release(block);
        ReportFromUi("ERROR: Connect unsuccessful");
        return;
    }
    {
        Guard lock(lock_);
        block_ = block;
    }
    StartGatewayWatch(*block);
    reply_ = GatewayPollReply;
    // If the thread did not start, the link's share is dropped and the failure is reported.
    if (!block->Thread) {
        Release(Detach());
        ReportFromUi("ERROR: Connect unsuccessful");
    }
}

void GatewayLink::Close()
{
    SocketWatchBlock* block = Detach();
    if (!block) return;
    // Waits for the thread before dropping the link's share.
    Join(block);
    Release(block);
}

// Does not wait for the thread; the thread's own share keeps the block alive until it ends.
void GatewayLink::CloseOnError() { Release(Detach()); }

bool GatewayLink::Connected() const
{
    Guard lock(lock_);
    return block_ && block_->Connected;
}

bool GatewayLink::Watching() const
{
    Guard lock(lock_);
    return block_ && block_->Running;
}

SOCKET GatewayLink::Socket() const
{
    Guard lock(lock_);
    return block_ && block_->Connected ? block_->Socket : INVALID_SOCKET;
}

void GatewayLink::SetReplyMessage(UINT message)
{
    Guard lock(lock_);
    reply_ = message;
    // The message is also stored on the block, so the watch thread's next notification uses it.
    if (block_) block_->ReplyMessage = message;
}

UINT GatewayLink::ReplyMessage() const { return reply_; }

void GatewayLink::Send(const gw::Frame& frame)
{
    // Frames of length 0, from kinds that send nothing, and frames over FrameSize are dropped.
    // Nothing is sent without a connected block.
    if (frame.length <= 0 || frame.length > gw::FrameSize) return;
    bool shortSend = false;
    {
        Guard lock(lock_);
        if (!block_ || !block_->Connected) return;
        if (GatewayDebugLevel == 2) DumpFrameBox(frame.bytes, frame.length);
        else if (GatewayDebugLevel == 3) DumpFrameLog(frame.bytes, frame.length);
        int sent = send(block_->Socket, reinterpret_cast<const char*>(frame.bytes), frame.length, 0);
        // Every attempt is counted, including failed ones.
        ++SentCount;
        shortSend = sent < frame.length;
    }
    // A failed send (-1) or a partial one drops the link, after the lock has been left.
    if (shortSend) CloseOnError();
}

bool GatewayLink::ReplyWaiting() const
{
    Guard lock(lock_);
    if (!block_ || !block_->Connected) return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(block_->Socket, &readable);
    timeval none = {0, 0};
    // With a zero timeout the check only reports whether bytes are there now; it never waits.
    return select(0, &readable, nullptr, nullptr, &none) == 1;
}

int GatewayLink::Read(uint8_t* buffer, int size)
{
    Guard lock(lock_);
    if (!block_ || !block_->Connected) return -1;
    int n = recv(block_->Socket, reinterpret_cast<char*>(buffer), size, 0);
    // Returns -1 when there is no link or on an error, 0 when the gateway closed, and otherwise
    // the bytes read, at most size.
    return n == SOCKET_ERROR ? -1 : n;
}
