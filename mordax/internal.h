// Shared inside the serial driver library only.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>

#include "commdev.h"

namespace mordax {

// The channel the receive threads and the simulator exchange work on: set by
// every send, open and thread start (one active channel at a time).
extern Commdev* volatile CurrentChannel;

// Set while the library unloads: nothing may wait on a thread then.
extern volatile bool Detaching;

// Debug log name of the port set-up ("DebugLog", at most 40 characters).
enum { DebugLogNameSize = 41 };
extern char DebugLogName[DebugLogNameSize];

HMODULE Module();

// The port set-up's names of BaudCode 0..3 and ParityCode 0..2 (ini values
// and dialog lists).
inline const char* const BaudNames[] = {"9600", "19200", "38400", "57600"};
inline const char* const ParityNames[] = {"Odd", "Even", "None"};

// "Commdump.txt"
void OpenTrace();
void CloseTrace();
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceCounters();
void TraceCounters(unsigned long timeouts, unsigned long polls, unsigned long replies);
uint32_t CounterLow();
void DumpReply(Commdev* channel);
// "<head> <stated> " and then `count` bytes in hex, each followed by a blank
// ("%#02x" when padded, else "%#x").
std::string ByteText(const char* head, int stated, const unsigned char* bytes, int count, bool padded);

// Reply hand-over, always in this order: StoreReply, AnnounceReply (the
// channel's reply message to its owner), SignalRQWait.
void AnnounceReply(Commdev* channel, int count);
void SignalRQWait();
// "RQWait" as a receive thread sets it: opened by name once it exists (else
// the shared library's event is set) and kept open while the thread runs.
class RQWaitSignal {
public:
    RQWaitSignal() = default;
    RQWaitSignal(const RQWaitSignal&) = delete;
    RQWaitSignal& operator=(const RQWaitSignal&) = delete;
    ~RQWaitSignal();
    void Set();

private:
    HANDLE event_ = nullptr;
};
// Sets the named event when it exists; false when it does not.
bool SetNamedEvent(const char* name);
// The box of a receive thread that got no event to wait on.
void ThreadEventFailed();
// Copies a reply into the channel's buffer, bounded by its size; returns the
// bytes stored (0 when the reply does not fit or there is no buffer).
int StoreReply(Commdev* channel, const unsigned char* data, int count);
uint32_t RxCapacity(const Commdev* channel);

// Sleeps in short steps while the channel is open.
void SleepWhileRunning(Commdev* channel, int milliseconds);

// Simulator side of the channel ("Sim").
bool IsSimulatorPath(const char* path);
int StartSimThread(Commdev* channel);
int WriteToSimulator(HWND owner, const unsigned char* data, int length, Commdev* channel);
void WakeSimThread();
void ReleaseSimEvent();
void ResetSimulator();

// Starts `proc` on the channel as its receive thread (suspended start, id and
// handle stored before it runs). The thread keeps the library loaded until it
// has ended. Returns false when no thread could be started.
bool StartReceiveThread(Commdev* channel, LPTHREAD_START_ROUTINE proc, int priority);

}  // namespace mordax
