// Waiting on a handle from a thread that other threads SendMessage to.
#pragma once

#include <windows.h>

namespace win {

// Waits until `handle` is signalled or `timeoutMs` have passed (INFINITE:
// no bound), taking the messages other threads send to this one meanwhile:
// a worker thread may be inside a SendMessage to us, and would otherwise
// never end. Posted messages stay queued. True when the handle was signalled.
inline bool WaitHandlingSentMessages(HANDLE handle, DWORD timeoutMs = INFINITE)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            DWORD spent = GetTickCount() - start;
            if (spent >= timeoutMs) return false;
            left = timeoutMs - spent;
        }
        DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace win
