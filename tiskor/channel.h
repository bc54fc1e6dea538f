// What the dialogs and the receive threads share inside the library.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "sockets.h"

namespace tiskor {

// Starts `proc` on the record: running := 1, thread id and handle set;
// false (running 0) when the thread cannot be made.
// Refused (false, the record untouched) while an earlier thread of the record
// still runs.
bool StartWatchThread(ExSocketThreadMgmt* record, LPTHREAD_START_ROUTINE proc);
// Tells the record's thread to stop and ends its sleep, closing nothing.
void WakeSocketThread(ExSocketThreadMgmt* record);

// Every message of the dialogs: caption "Message", OK, over the dialog.
void Say(HWND over, const char* text);

// Closes a socket that the library made; "ERROR: WSACleanup unsuccessful"
// when that fails. The socket is set to INVALID_SOCKET.
void CloseReporting(HWND over, SOCKET& s);

}  // namespace tiskor
