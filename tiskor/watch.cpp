// The receive threads of the client and the server, and stopping them.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "channel.h"
#include "errors.h"
#include "globals.h"
#include "sockets.h"
#include "win/scoped.h"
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

// Closes `s` when the field still holds it: a socket a newer thread put
// there is not this thread's to close.
void CloseIfStill(SOCKET& field, SOCKET s)
{
    if (SOCKET(InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&field), LONG(INVALID_SOCKET), LONG(s))) ==
        s)
        closesocket(s);
}

// One receive thread. The record is shared by every thread ever started on
// it, so what belongs to one thread lives here: its stop request, the event
// that ends its sleep, its handle. A stop reaches only the thread it was
// meant for, and an ending thread clears the record's running flag only
// while the record is still its own.
struct Watch {
    win::Handle stop{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    win::Handle thread;
    volatile LONG stopping = 0;
    bool ended = false;   // under the lock
};

win::CriticalSection watchLock;
// The latest thread of each record (kept after it ends, for its handle).
std::map<ExSocketThreadMgmt*, std::shared_ptr<Watch>> watches;

std::shared_ptr<Watch> Latest(ExSocketThreadMgmt* record)
{
    win::Lock lock(watchLock);
    auto it = watches.find(record);
    return it == watches.end() ? nullptr : it->second;
}

// The thread's own entry: the one its start made, or a new one for a thread
// its user started directly.
std::shared_ptr<Watch> OwnWatch(ExSocketThreadMgmt* record)
{
    win::Lock lock(watchLock);
    std::shared_ptr<Watch>& w = watches[record];
    if (!w || w->ended) w = std::make_shared<Watch>();
    return w;
}

bool StopAsked(const Watch& w, const ExSocketThreadMgmt* r) { return w.stopping || !r->Running; }

void AskToStop(Watch& w)
{
    InterlockedExchange(&w.stopping, 1);
    SetEvent(w.stop.get());
}

bool StillRuns(const Watch& w) { return w.thread && WaitForSingleObject(w.thread.get(), 0) == WAIT_TIMEOUT; }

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

// Reads blocks from `socket` until the peer closes, an error, or a stop. Each
// block is at most the buffer's size: a longer one arrives in several pieces.
// The sleep before each read ends at once when the thread is told to stop.
ReadEnd ReadLoop(ExSocketThreadMgmt* r, Watch& w, SOCKET socket)
{
    uint8_t local[ReceiveBufferSize];
    while (!StopAsked(w, r)) {
        if (r->SleepTime > 0 && WaitForSingleObject(w.stop.get(), DWORD(r->SleepTime)) == WAIT_OBJECT_0) break;
        if (StopAsked(w, r)) break;
        uint8_t* into = r->ReceiveBuffer ? r->ReceiveBuffer : local;
        int n = recv(socket, reinterpret_cast<char*>(into), ReceiveBufferSize, 0);
        if (n == 0) return ReadEnd::Closed;
        if (n == SOCKET_ERROR) {
            if (StopAsked(w, r)) break;   // a stop closed the socket to wake the read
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
    win::Lock lock(watchLock);
    std::shared_ptr<Watch>& latest = watches[record];
    // Never two threads on one record: the old one would read beside the
    // new one and, ending, clear its state.
    if (latest && StillRuns(*latest)) return false;
    // The thread keeps the library loaded until it ends (it releases it with
    // FreeLibraryAndExitThread), so unloading never pulls its code away.
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&StartWatchThread), &self);
    auto w = std::make_shared<Watch>();
    latest = w;   // the thread finds it once the lock is released
    record->Running = 1;
    DWORD id = 0;
    w->thread.reset(CreateThread(nullptr, 0, proc, record, 0, &id));
    if (!w->thread) {
        watches.erase(record);
        record->Running = 0;
        record->Thread = nullptr;
        if (self) FreeLibrary(self);
        return false;
    }
    record->ThreadId = id;
    record->Thread = w->thread.get();
    return true;
}

void WakeSocketThread(ExSocketThreadMgmt* record)
{
    if (std::shared_ptr<Watch> w = Latest(record)) AskToStop(*w);
}

// The thread's last step. Nothing on its stack is destroyed after it, so its
// hold on its entry is given up here.
[[noreturn]] void EndWatchThread(ExSocketThreadMgmt* record, std::shared_ptr<Watch> w)
{
    {
        win::Lock lock(watchLock);
        w->ended = true;
        auto it = watches.find(record);
        if (it != watches.end() && it->second == w) record->Running = 0;
        w.reset();
    }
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
    std::shared_ptr<Watch> w = OwnWatch(r);
    ReadLoop(r, *w, r->DataSocket);
    EndWatchThread(r, std::move(w));
}

DWORD WINAPI SocketWatchProcServer(LPVOID param)
{
    auto* r = static_cast<ExSocketThreadMgmt*>(param);
    std::shared_ptr<Watch> w = OwnWatch(r);
    while (!StopAsked(*w, r)) {
        sockaddr_in peer = {};
        int length = sizeof peer;
        SOCKET accepted = accept(r->ListenSocket, reinterpret_cast<sockaddr*>(&peer), &length);
        if (accepted == INVALID_SOCKET) break;
        r->PeerAddress = peer;
        r->DataSocket = accepted;
        ReadEnd end = ReadLoop(r, *w, accepted);
        // The peer is gone or we stop: its socket is ours to close.
        CloseIfStill(r->DataSocket, accepted);
        if (end == ReadEnd::Failed || end == ReadEnd::Stopped || !KeepServerListening) break;
    }
    EndWatchThread(r, std::move(w));
}

bool StopSocketThread(ExSocketThreadMgmt* record, DWORD timeoutMs)
{
    if (!record) return true;
    // The stop event ends the thread's sleep; a blocked read or accept
    // returns once its socket is closed (a local shutdown does not wake it
    // everywhere); the flags tell the thread that the failure is a stop, not
    // an error to report.
    std::shared_ptr<Watch> w = Latest(record);
    record->Running = 0;
    if (w) AskToStop(*w);
    CloseTaken(record->DataSocket);
    CloseTaken(record->ListenSocket);
    if (w && w->thread && !win::WaitHandlingSentMessages(w->thread.get(), timeoutMs)) return false;
    win::Lock lock(watchLock);
    auto it = watches.find(record);
    if (it != watches.end() && it->second == w) watches.erase(it);   // its handle is closed with it
    record->Thread = nullptr;
    record->ThreadId = 0;
    return true;
}
