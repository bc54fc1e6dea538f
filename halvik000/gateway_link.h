// The gateway connection: one blocking TCP client socket, the watch thread
// that notices waiting replies and announces them to the host window, the
// one send routine with its frame counters, and the frame trace.
//
// The watch thread never reads a reply: it peeks, then sends the current
// reply message (1026 after a poll, 1027 after a command) to its target
// window and waits until that window's handler has read the reply. It never
// signals "RQWait": the request thread's wait for a gateway reply ends by its
// own time-out.
//
// One connection at a time: the plug-in has one watch block. The socket
// handle is used under one lock by the request thread (poll sends) and the
// UI thread (commands, reads, closing); once closed it is cleared and
// nothing is sent on it.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "gateway_frames.h"
#include "halvik_api.h"

struct SocketWatchBlock {
    DWORD ThreadId;
    HANDLE Thread;                  // kept until the thread is joined
    std::atomic<uint8_t> Running;   // the thread loops while set
    int32_t Pause;                  // ms before each peek
    sockaddr_in Address;
    SOCKET Socket;
    HWND Target;
    std::atomic<UINT> ReplyMessage; // 1026 or 1027
};

enum : UINT { GatewayPollReply = WM_USER + 2, GatewayCalloutReply = WM_USER + 3 };
enum { WatchPeekBytes = 60, WatchPauseMs = 300, ReplyBufferSize = 40 };

HALVIK_API extern SocketWatchBlock WatchBlock;
HALVIK_API extern uint8_t GatewayDebugLevel;   // 2: box per frame; 3: trace
HALVIK_API extern int32_t SentCount;
HALVIK_API extern int32_t ReplyCount;
HALVIK_API extern int32_t RtoCount;

// The trace "wdebug.txt", shared with the serial driver: opened for
// appending when the plug-in loads, closed when it unloads.
void OpenGatewayTrace();
void CloseGatewayTrace();
void DumpFrameBox(const uint8_t* bytes, int length);
HALVIK_API void DumpFrameLog(const uint8_t* bytes, int length);
void TraceLine(const char* text);

// Sends the frame on `socket` (traced by the debug level) and counts it. A
// short send closes the socket (cleared, Windows Sockets use ended). Nothing
// is sent or counted on a closed socket.
HALVIK_API void SendFrame(const gw::Frame& frame, SOCKET& socket);
// Closes the socket after a failed read or send (no message); the handle is
// cleared, Windows Sockets use ended once. The watch thread, when it still
// peeks, ends.
HALVIK_API void CloseOnError(SOCKET& socket);

// Opens a connection: Windows Sockets started, `socket` created and
// connected to `address`, the watch thread started on it for `target`. On
// failure the boxes of the connect dialog, the socket closed and no thread.
// An open connection is ended first.
HALVIK_API bool OpenGatewayConnection(const sockaddr_in& address, HWND target, SOCKET& socket);
// Ends the connection: the watch thread stopped and joined (sent messages
// are handled meanwhile), the socket closed and cleared, Windows Sockets
// use ended. Safe to call when nothing is open.
HALVIK_API void CloseGatewayConnection(SOCKET& socket);
// At unload: stops the thread without waiting for it (never wait in DllMain).
void AbandonGatewayConnection();

// The watch thread's start and body.
void StartGatewayWatch(SocketWatchBlock& block);
HALVIK_API DWORD WINAPI SocketWatchProc(LPVOID block);

// True when a reply is waiting on the socket (or it was closed): a read
// would not block.
HALVIK_API bool ReplyWaiting(SOCKET socket);
// Reads at most `size` bytes of a waiting reply under the socket lock; -1
// on a closed socket or an error.
int ReadReply(SOCKET socket, uint8_t* buffer, int size);
