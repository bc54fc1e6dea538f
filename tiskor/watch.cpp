// The receive threads of the client and the server, and stopping them.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "channel.h"
#include "errors.h"
#include "globals.h"
#include "sockets.h"
#include "win/wait.h"

namespace tiskor {
namespace {

bool IsValid(SOCKET s) { return s != INVALID_SOCKET && s != 0; }

// Takes a socket out of its field and closes it. The field is swapped
// atomically, so of a receive thread and a stop that both close it, only one
// does.
void CloseTaken(SOCKET& field)
{
    SOCKET s = SOCKET(InterlockedExchange(reinterpret_cast<volatile LONG*>(&field), LONG(INVALID_SOCKET)));
    if (IsValid(s)) closesocket(s);
}

void SignalRQWait()
{
    if (RQWEvent) {
        SetEvent(RQWEvent);
        return;
    }
    if (HANDLE named = OpenEventA(EVENT_MODIFY_STATE, FALSE, "RQWait")) {
        SetEvent(named);
        CloseHandle(named);
    }
}

// The block is in the record's buffer: the owner handles it before the
// request thread is woken, which relies on that order.
void Deliver(ExSocketThreadMgmt* r, int count)
{
    r->ReceivedCount = count;
    if (r->Owner) SendMessageA(r->Owner, r->MessageId, 2, count);
    SignalRQWait();
}

void ReportReadError(int code)
{
    if (code == WSAECONNRESET) {
        ShowMessageBox(nullptr, "Remote Connection Reset", "Message", MB_OK);
        return;
    }
    char text[40];
    std::snprintf(text, sizeof text, " Err No: %d ", code);
    ShowMessageBox(nullptr, text, "Message", MB_OK);
}

enum class ReadEnd { Stopped, Closed, Reset, Failed };

// Reads blocks from the record's data socket until the peer closes, an error,
// or a stop. Each block is at most the buffer's size: a longer one arrives in
// several pieces.
ReadEnd ReadLoop(ExSocketThreadMgmt* r)
{
    uint8_t local[ReceiveBufferSize];
    while (r->Running) {
        if (r->SleepTime > 0) Sleep(DWORD(r->SleepTime));
        uint8_t* into = r->ReceiveBuffer ? r->ReceiveBuffer : local;
        int n = recv(r->DataSocket, reinterpret_cast<char*>(into), ReceiveBufferSize, 0);
        if (n == 0) return ReadEnd::Closed;
        if (n == SOCKET_ERROR) {
            if (!r->Running) break;   // a stop closed the socket to wake the read
            int code = WSAGetLastError();
            ReportReadError(code);
            return code == WSAECONNRESET ? ReadEnd::Reset : ReadEnd::Failed;
        }
        Deliver(r, n);
    }
    return ReadEnd::Stopped;
}

}  // namespace

bool StartWatchThread(ExSocketThreadMgmt* record, LPTHREAD_START_ROUTINE proc)
{
    // The thread keeps the library loaded until it ends (it releases it with
    // FreeLibraryAndExitThread), so unloading never pulls its code away.
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&StartWatchThread), &self);
    record->Running = 1;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, proc, record, 0, &id);
    if (!thread) {
        record->Running = 0;
        if (self) FreeLibrary(self);
        return false;
    }
    record->ThreadId = id;
    record->Thread = thread;
    return true;
}

[[noreturn]] void EndWatchThread(ExSocketThreadMgmt* record)
{
    record->Running = 0;
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&EndWatchThread), &self);
    FreeLibraryAndExitThread(self, 0);
}

}  // namespace tiskor

using namespace tiskor;

DWORD WINAPI SocketWatchProc(LPVOID param)
{
    auto* r = static_cast<ExSocketThreadMgmt*>(param);
    ReadLoop(r);
    EndWatchThread(r);
}

DWORD WINAPI SocketWatchProcServer(LPVOID param)
{
    auto* r = static_cast<ExSocketThreadMgmt*>(param);
    while (r->Running) {
        sockaddr_in peer = {};
        int length = sizeof peer;
        SOCKET accepted = accept(r->ListenSocket, reinterpret_cast<sockaddr*>(&peer), &length);
        if (accepted == INVALID_SOCKET) break;
        r->PeerAddress = peer;
        r->DataSocket = accepted;
        ReadEnd end = ReadLoop(r);
        // The peer is gone or we stop: its socket is ours to close.
        CloseTaken(r->DataSocket);
        if (end == ReadEnd::Failed || end == ReadEnd::Stopped || !KeepServerListening) break;
    }
    EndWatchThread(r);
}

bool StopSocketThread(ExSocketThreadMgmt* record, DWORD timeoutMs)
{
    if (!record) return true;
    // A blocked read or accept returns once its socket is closed (a local
    // shutdown does not wake it everywhere); the flag tells the thread that
    // the failure is a stop, not an error to report.
    record->Running = 0;
    CloseTaken(record->DataSocket);
    CloseTaken(record->ListenSocket);
    if (!record->Thread) return true;
    if (!win::WaitHandlingSentMessages(record->Thread, timeoutMs)) return false;
    CloseHandle(record->Thread);
    record->Thread = nullptr;
    record->ThreadId = 0;
    return true;
}
