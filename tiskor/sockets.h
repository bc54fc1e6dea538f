// Tiskor: one TCP channel for a host window, as a client that connects or a
// server that listens and accepts one peer at a time. A receive thread hands
// every block it reads to the owner window with a synchronous message (the
// record's message id, wParam 2, lParam the byte count) and then wakes the
// request thread ("RQWait"), as the serial driver does. The library has no
// send function: its users write to the data socket of the records.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "tiskor_api.h"

// The address record: what the dialogs show and read, and the sockets they made.
struct ExSocketParms {
    uint8_t Address[4];        // dotted IPv4 address, first number first
    uint16_t Port;             // host byte order
    uint8_t Pad6[2];
    sockaddr_in ClientAddress; // what the client connects to
    SOCKET ClientSocket;
    int32_t PollInterval;      // ms, as entered in the client dialog
    sockaddr_in ServerAddress; // what the server binds to
    SOCKET ServerSocket;       // the listening socket
};
static_assert(sizeof(SOCKET) == 4, "32-bit sockets");
static_assert(offsetof(ExSocketParms, Port) == 4 && offsetof(ExSocketParms, ClientAddress) == 8 &&
                  offsetof(ExSocketParms, ClientSocket) == 24 && offsetof(ExSocketParms, PollInterval) == 28 &&
                  offsetof(ExSocketParms, ServerAddress) == 32 && offsetof(ExSocketParms, ServerSocket) == 48 &&
                  sizeof(ExSocketParms) == 52,
              "ExSocketParms layout");

// One receive thread and the channel it reads.
struct ExSocketThreadMgmt {
    int32_t DebugLevel;        // from the client dialog; stored only
    uint32_t ThreadId;
    HANDLE Thread;
    uint8_t Running;           // 1 while the thread is to go on
    uint8_t Pad13[3];
    int32_t SleepTime;         // ms slept before each read
    int32_t ReceivedCount;     // size of the last block
    sockaddr_in PeerAddress;   // client: the server; server: the accepted peer
    SOCKET DataSocket;         // the connected socket the thread reads
    sockaddr_in LocalAddress;  // server: the bound address
    SOCKET ListenSocket;       // server: the listening socket
    HWND Owner;                // receives the messages
    uint32_t MessageId;        // set by the user of the library (1026 for poll replies)
    uint8_t* ReceiveBuffer;    // at least ReceiveBufferSize bytes
};
static_assert(offsetof(ExSocketThreadMgmt, Thread) == 8 && offsetof(ExSocketThreadMgmt, Running) == 12 &&
                  offsetof(ExSocketThreadMgmt, SleepTime) == 16 && offsetof(ExSocketThreadMgmt, ReceivedCount) == 20 &&
                  offsetof(ExSocketThreadMgmt, PeerAddress) == 24 && offsetof(ExSocketThreadMgmt, DataSocket) == 40 &&
                  offsetof(ExSocketThreadMgmt, LocalAddress) == 44 && offsetof(ExSocketThreadMgmt, ListenSocket) == 60 &&
                  offsetof(ExSocketThreadMgmt, Owner) == 64 && offsetof(ExSocketThreadMgmt, MessageId) == 68 &&
                  offsetof(ExSocketThreadMgmt, ReceiveBuffer) == 72 && sizeof(ExSocketThreadMgmt) == 76,
              "ExSocketThreadMgmt layout");

// A block read is at most this long: the library's own buffers hold it.
constexpr int ReceiveBufferSize = 512;

TISKOR_API extern ExSocketParms SCParm;        // the address record both dialogs use
TISKOR_API extern ExSocketThreadMgmt SCDev;    // the server's thread record
TISKOR_API extern bool KeepServerListening;    // after a reset or a disconnect, accept again
TISKOR_API extern uint8_t ClientBuffer[ReceiveBufferSize];
TISKOR_API extern uint8_t ServerBuffer[ReceiveBufferSize];

TISKOR_API DWORD WINAPI SocketWatchProc(LPVOID record);        // client receive thread
TISKOR_API DWORD WINAPI SocketWatchProcServer(LPVOID record);  // server accept-and-receive thread

// Stops a channel: running cleared, the thread's sleep ended, its sockets
// closed (a blocked accept or read returns), the thread waited for (bounded,
// taking sent messages) and its handle released. True when no thread of the
// record runs afterwards; while one does, no new thread starts on the record.
TISKOR_API bool StopSocketThread(ExSocketThreadMgmt* record, DWORD timeoutMs = 5000);
