// A gateway screen in this process against the gateway stand-in on
// 127.0.0.1 (started by scripts/gateway-peer.sh around the test program): a
// host window that answers the reply messages as the runtime program does,
// the plug-in loaded through the registry, a gateway and its units.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>

#include "testsupport.h"

class QVX2RemDv;
class WCTCP000Dv;

namespace gwtest {

// The port the stand-in listens on (GATEWAY_PORT).
int PeerPort();

class HostWindow {
public:
    HostWindow();
    ~HostWindow();
    HWND hwnd() const { return hwnd_; }
    int polls = 0;      // 1026 handled
    int callouts = 0;   // 1027 handled

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = nullptr;
};

// Empties the screen's lists (objects deleted) and loads the plug-in.
void FreshScreen(HWND host);
// A gateway placed through the plug-in menu, addressed to the stand-in.
WCTCP000Dv* PlaceGateway(HWND host);
using testsupport::PumpUntil;
// How many boxes with this text were shown.
int CountBoxes(const std::string& text);
// Sends request `index` of the request list through the engine and waits
// until its reply has been read (true) or the bound ran out.
bool PollRequest(HWND host, int index, DWORD boundMs = 10000);

}  // namespace gwtest
