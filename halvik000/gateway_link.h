// A gateway's connection: one blocking TCP client socket, the watch thread
// that notices waiting replies and announces them to the host window, the
// one send routine with the plug-in's frame counters, and the frame trace.
//
// The watch thread never reads a reply: it peeks, then sends the current
// reply message (1026 after a poll, 1027 after a command) to its target
// window and waits until that window's handler has read the reply. It never
// signals "RQWait": the request thread's wait for a gateway reply ends by its
// own time-out.
//
// Every gateway owns its link, and every connection of a link its own watch
// block: the socket, the watch thread and one start-up of Windows Sockets,
// held until the last of the link and the thread lets the block go. So no
// gateway's connect, disconnect or deletion touches another's, and a thread
// of an earlier connection only ever stops itself. Nothing on a watch thread
// waits for the operator: what it has to report (a socket error, a failed
// connect in the background, a frame box at debug level 2) is shown once
// from the UI thread.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "gateway_frames.h"
#include "halvik_api.h"

struct SocketWatchBlock {
    DWORD ThreadId = 0;
    HANDLE Thread = nullptr;
    std::atomic<uint8_t> Running{0};   // the thread loops while set
    int32_t Pause = 0;                 // ms before each peek
    sockaddr_in Address = {};
    SOCKET Socket = INVALID_SOCKET;
    HWND Target = nullptr;
    std::atomic<UINT> ReplyMessage{0}; // 1026 or 1027

    // Ours: the wake-up of the pause, the owners (link and thread), the
    // start-up of Windows Sockets this block holds, and for a connection
    // made in the background the poll interval to start with.
    HANDLE Stop = nullptr;
    std::atomic<int> Owners{1};
    bool SocketsStarted = false;
    bool ConnectFirst = false;
    int32_t StartPollMs = 0;
    std::atomic<bool> Connected{false};
};

enum : UINT { GatewayPollReply = WM_USER + 2, GatewayCalloutReply = WM_USER + 3 };
enum { WatchPeekBytes = 60, WatchPauseMs = 300, ReplyBufferSize = 40 };

HALVIK_API extern uint8_t GatewayDebugLevel;   // 2: box per frame; 3: trace
HALVIK_API extern int32_t SentCount;
HALVIK_API extern int32_t ReplyCount;
HALVIK_API extern int32_t RtoCount;

// The trace "wdebug.txt" in the current folder: opened (emptied) when the
// plug-in loads, closed when it unloads.
void OpenGatewayTrace();
void CloseGatewayTrace();
// Debug level 2: the frame in a box, posted to the UI thread.
void DumpFrameBox(const uint8_t* bytes, int length);
HALVIK_API void DumpFrameLog(const uint8_t* bytes, int length);
void TraceLine(const char* text);

// A box for the operator, shown on the UI thread: at once when called there,
// else posted to it (the calling thread goes on).
void ReportFromUi(const char* text);
// The plug-in's report window, made on the UI thread before any thread may
// report; gone at unload.
void PrepareReports();
void EndReports();

class HALVIK_API GatewayLink {
public:
    GatewayLink();
    ~GatewayLink();
    GatewayLink(const GatewayLink&) = delete;
    GatewayLink& operator=(const GatewayLink&) = delete;

    // Connects now (UI thread: the connect dialog) and starts the watch
    // thread for `target`; an open connection of this link is ended first.
    // On failure the boxes of the connect dialog and no thread.
    bool Open(const sockaddr_in& address, HWND target);
    // Connects on the watch thread and returns at once (start-up from a
    // profile): once connected the screen counts as connected and polling
    // starts (with `pollMs` as the period when above 0); a failure is
    // reported once from the UI thread.
    void OpenInBackground(const sockaddr_in& address, HWND target, int32_t pollMs);
    // Ends the connection: the thread told to stop (promptly) and waited
    // for a bounded while, the socket shut; the rest goes with the block.
    void Close();
    // After a failed read or send, on any thread: the connection is given up
    // without a word and without waiting for its thread.
    void CloseOnError();

    bool Connected() const;
    // Whether a watch thread of this link still runs.
    bool Watching() const;
    SOCKET Socket() const;

    void SetReplyMessage(UINT message);
    UINT ReplyMessage() const;

    // Sends the frame (traced by the debug level) and counts it; a short
    // send gives the connection up. Nothing is traced, sent or counted while
    // not connected.
    void Send(const gw::Frame& frame);
    // True when a reply is waiting (or the connection ended): a read would
    // not block.
    bool ReplyWaiting() const;
    // Reads at most `size` bytes of a waiting reply; -1 when not connected
    // or on an error.
    int Read(uint8_t* buffer, int size);

private:
    SocketWatchBlock* Detach();

    mutable CRITICAL_SECTION lock_;
    SocketWatchBlock* block_ = nullptr;   // the current connection, or none
    std::atomic<UINT> reply_{GatewayPollReply};
};

// The watch thread's start and body (exported by this name).
void StartGatewayWatch(SocketWatchBlock& block);
extern "C" HALVIK_API DWORD WINAPI SocketWatchProc(LPVOID block);
