// One serial channel (`Commdev`) and the channel engine of the serial driver:
// open and close a port, send requests, and the receive threads that hand
// each reply to the owner window (store the reply, SendMessage the channel's
// reply message, then set "RQWait").
//
// A device plug-in fills the settings, points `RxBuffer` at its reply buffer
// (and `RxBufferSize` at that buffer's size), sets `ExpectedLength` and
// `ReplyMessage`, then calls WriteToPort.
#pragma once

#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "mordax_api.h"

enum : uint32_t {
    WM_COMM_REPLY = WM_USER + 2,    // 1026: poll reply ready (wParam 2, lParam byte count)
    WM_COMM_CALLOUT = WM_USER + 3,  // 1027: callout reply ready
    WM_COMM_TIMEOUT = WM_USER + 4,  // 1028: read failed or timed out (0, 0)
};

// Watch modes of a channel.
enum : int8_t {
    WatchOverlapped = 0,  // overlapped reads of the expected length
    WatchSynchronous = 1, // synchronous reads on demand ("SIOComm")
    WatchLines = 2,       // carriage-return terminated lines
};

struct MORDAX_API Commdev {
    int32_t DebugLevel = 0;        // 0 none; 2 boxes; 3, 4 debug log
    uint8_t BaudCode = 0;          // 0 9600, 1 19200, 2 38400, 3 57600, 4 2400
    uint8_t ParityCode = 0;        // 0 odd, 1 even, 2 none
    uint8_t pad6[2] = {};
    int32_t SentFlag = 0;          // 1 after every send
    int32_t ReadTimeout = 0;       // ms; a setting only ("ReadTimeoutTime")
    int32_t WriteTimeoutConst = 0; // ms
    int32_t SpareSetting = 0;      // kept with the settings (default 15)
    int32_t WriteTimeoutMult = 0;  // ms per byte
    int32_t DataReady = 0;         // 1 when a receive thread stored a reply
    int32_t ExpectedLength = 0;    // reply bytes the current request expects
    int32_t ReceivedLength = 0;    // bytes stored by the last reply
    int32_t SleepTime = 0;         // ms before reading and after each reply
    int32_t StartThread = 0;       // 1: opening starts the receive thread
    int32_t ErrorFlag = 0;         // 1 when an overlapped read failed
    int32_t SentLength = 0;        // bytes of the last send
    int32_t SendMark = 0;          // 1 after every send, 0 when opened
    int32_t Reserved1 = 0;
    int32_t Reserved2 = 0;
    char PortPath[16] = {};        // "COM1", "\\.\Com10" or "Sim"
    volatile LONG Running = 0;     // 1 while open; receive threads end at 0
    DWORD ThreadId = 0;
    HANDLE hThread = nullptr;
    OVERLAPPED osWrite = {};
    OVERLAPPED osRead = {};
    int8_t WatchMode = WatchOverlapped;
    HWND hOwner = nullptr;         // receives the reply messages
    uint8_t ByteSize = 0;          // data bits (0 is taken as 8)
    FILE* DebugLog = nullptr;      // SetupDebug
    unsigned char* RxBuffer = nullptr;  // where a reply is stored
    uint32_t ReplyMessage = 0;     // 1026 poll, 1027 callout

    // Beyond the settings above: the buffer's size (0: the reply paths store
    // at most DefaultRxCapacity bytes), the port, the mode-1 wake-up event,
    // the request waiting for its answer (its send number, 0 for none), the
    // event each send sets to wake the receive thread (only where the system
    // cannot wait on an address) and the tick count of the last send (the
    // reply wait runs from there).
    uint32_t RxBufferSize = 0;
    HANDLE hPort = INVALID_HANDLE_VALUE;
    HANDLE hSIOComm = nullptr;
    volatile LONG Pending = 0;
    HANDLE hSent = nullptr;
    volatile DWORD SentTick = 0;

    enum { DefaultRxCapacity = 200 };

    Commdev() = default;
    // A copy takes the settings and the reply target, never the open port,
    // the thread or the debug log of the source: it starts closed.
    Commdev(const Commdev& other);
    Commdev& operator=(const Commdev& other);

    // Where replies are stored; `size` bounds every receive path.
    void SetReceiveBuffer(void* buffer, uint32_t size)
    {
        RxBuffer = static_cast<unsigned char*>(buffer);
        RxBufferSize = size;
    }
    bool IsOpen() const { return Running != 0; }
};

// Commdev is exchanged between modules (the controller plug-ins embed and
// fill it): its size and the places of its fields are fixed.
#define COMMDEV_FIELD(field, offset) static_assert(offsetof(Commdev, field) == offset, "Commdev::" #field)
static_assert(sizeof(Commdev) == 184, "Commdev size");
COMMDEV_FIELD(DebugLevel, 0);
COMMDEV_FIELD(BaudCode, 4);
COMMDEV_FIELD(ParityCode, 5);
COMMDEV_FIELD(SentFlag, 8);
COMMDEV_FIELD(ReadTimeout, 12);
COMMDEV_FIELD(WriteTimeoutConst, 16);
COMMDEV_FIELD(SpareSetting, 20);
COMMDEV_FIELD(WriteTimeoutMult, 24);
COMMDEV_FIELD(DataReady, 28);
COMMDEV_FIELD(ExpectedLength, 32);
COMMDEV_FIELD(ReceivedLength, 36);
COMMDEV_FIELD(SleepTime, 40);
COMMDEV_FIELD(StartThread, 44);
COMMDEV_FIELD(ErrorFlag, 48);
COMMDEV_FIELD(SentLength, 52);
COMMDEV_FIELD(SendMark, 56);
COMMDEV_FIELD(Reserved1, 60);
COMMDEV_FIELD(Reserved2, 64);
COMMDEV_FIELD(PortPath, 68);
COMMDEV_FIELD(Running, 84);
COMMDEV_FIELD(ThreadId, 88);
COMMDEV_FIELD(hThread, 92);
COMMDEV_FIELD(osWrite, 96);
COMMDEV_FIELD(osRead, 116);
COMMDEV_FIELD(WatchMode, 136);
COMMDEV_FIELD(hOwner, 140);
COMMDEV_FIELD(ByteSize, 144);
COMMDEV_FIELD(DebugLog, 148);
COMMDEV_FIELD(RxBuffer, 152);
COMMDEV_FIELD(ReplyMessage, 156);
#undef COMMDEV_FIELD

// Unused by the system; kept for callers of the old interface.
struct CommStruct {
    int32_t Length;
    uint8_t Data[300];
};

extern "C" {
MORDAX_API int WriteToPort(const unsigned char* data, int length, int unused, HWND owner, Commdev* channel);
MORDAX_API int BuildCommString(int unused, HWND owner, Commdev* channel);
MORDAX_API int OpenConnection(Commdev* channel, int n);
MORDAX_API int SetupConnection(Commdev* channel, int unused);
MORDAX_API int CloseConnection(Commdev* channel);
MORDAX_API int WriteCommBlock(int unused, const unsigned char* data, int length, Commdev* channel);
MORDAX_API int ReadCommBlock(unsigned char* buffer, int count, Commdev* channel);
MORDAX_API int ReadCommBlock1(unsigned char* buffer, int count, Commdev* channel);
MORDAX_API int ReadCommBlock2(unsigned char* buffer, int count, Commdev* channel);
MORDAX_API void SignalSynRead(Commdev* channel);
MORDAX_API int VBGetComm(int unused, Commdev* channel);
MORDAX_API DWORD WINAPI CommWatchProc(LPVOID channel);   // watch mode 1
MORDAX_API DWORD WINAPI CommWatchProc1(LPVOID channel);  // watch mode 0
MORDAX_API DWORD WINAPI CommWatchProc3(LPVOID channel);  // mode 0 without counters
MORDAX_API void ErrorHandler(const char* text, DWORD code);

// Debug log of a channel and the simulator exchange of the port "Sim".
MORDAX_API FILE* SetupDebug(Commdev* channel);
MORDAX_API void PrintDebug(int unused, const char* text, Commdev* channel);
MORDAX_API void PrintDebugLine(int unused, Commdev* channel);
MORDAX_API int CheckSimState();
MORDAX_API int SimulatorReply(int length);

enum { SimBufferSize = 200 };
MORDAX_API extern int SimDL;
MORDAX_API extern unsigned char SimRDBuff[SimBufferSize];
MORDAX_API extern unsigned char SimTXBuff[SimBufferSize];

MORDAX_API extern Commdev** CDev;
MORDAX_API extern CommStruct CommBuff;
MORDAX_API extern char* SNumber;
}
