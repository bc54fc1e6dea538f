// TCP channels of the socket library, opened through its dialogs as a user
// opens them (the fields filled, OK pressed):
//
//   tcp client A.B.C.D PORT      connect through "Connect To TCP/IP"
//   tcp server A.B.C.D PORT      listen through "Server IP Address" (one peer at a time)
//   tcp send TEXT                write TEXT to the channel's connected socket
//   tcp receive N [MS]           wait up to MS ms (default 10000) for N blocks and print
//                                each as: received COUNT bytes "TEXT"
//   tcp close                    stop the channel: its thread ends, its sockets close
// The socket headers go before the tool's <windows.h>.
#include <winsock2.h>

#include "tool.h"

#include <cstdio>
#include <string>

#include "client.h"
#include "server.h"
#include "sockets.h"

namespace profiletool {
namespace {

constexpr UINT BlockMessage = WM_USER + 2;

struct Channel {
    ExSocketThreadMgmt client = {};
    ExSocketThreadMgmt* open = nullptr;   // &client or &SCDev
    HWND window = nullptr;
    int blocks = 0;
    const char* caption = nullptr;        // the dialog that OK is pressed in
};
Channel g;

LRESULT CALLBACK BlockProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BlockMessage && g.open) {
        int count = int(lParam);
        std::printf("received %d bytes \"%.*s\"\n", count, count, reinterpret_cast<char*>(g.open->ReceiveBuffer));
        std::fflush(stdout);
        ++g.blocks;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND BlockWindow()
{
    if (!g.window) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = BlockProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ProfileToolTcpBlocks";
        RegisterClassA(&wc);
        g.window = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    return g.window;
}

void CALLBACK PressOk(HWND, UINT, UINT_PTR id, DWORD)
{
    if (HWND dialog = FindWindowA("#32770", g.caption)) {
        KillTimer(nullptr, id);
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }
}

void SetAddress(const Words& w)
{
    int a, b, c, d;
    if (std::sscanf(Text(w, 2, "an address").c_str(), "%d.%d.%d.%d", &a, &b, &c, &d) != 4)
        throw Failure{"expected an address A.B.C.D"};
    SCParm.Address[0] = uint8_t(a), SCParm.Address[1] = uint8_t(b), SCParm.Address[2] = uint8_t(c),
    SCParm.Address[3] = uint8_t(d);
    SCParm.Port = uint16_t(Arg(w, 3, "the port"));
}

// Runs a channel dialog with its fields as set, pressing OK once it shows.
template <class Run>
void RunDialog(const char* caption, Run run)
{
    g.caption = caption;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, PressOk);
    run();
    KillTimer(nullptr, timer);
}

void Close()
{
    if (!g.open) return;
    StopSocketThread(g.open);
    if (g.open == &g.client && SCParm.ClientSocket != INVALID_SOCKET) {
        closesocket(SCParm.ClientSocket);
        SCParm.ClientSocket = INVALID_SOCKET;
    }
    g.open = nullptr;
}

void Tcp(const Words& w)
{
    const std::string& what = Text(w, 1, "client, server, send, receive or close");
    if (what == "client") {
        Close();
        SetAddress(w);
        g.client = {};
        g.client.DataSocket = g.client.ListenSocket = INVALID_SOCKET;
        g.client.MessageId = BlockMessage;
        int connected = 0;
        RunDialog("Connect To TCP/IP",
                  [&] { connected = CTCPClientShell(nullptr, BlockWindow(), &g.client).SetupClient(); });
        if (!connected) throw Failure{"the channel did not connect"};
        g.open = &g.client;
    } else if (what == "server") {
        Close();
        SetAddress(w);
        SCDev.MessageId = BlockMessage;
        RunDialog("Server IP Address", [&] { CPXServerShell(nullptr, BlockWindow()).SetupServer(); });
        if (!SCDev.Running) throw Failure{"the server is not listening"};
        g.open = &SCDev;
    } else if (what == "send") {
        if (!g.open) throw Failure{"no channel is open"};
        const std::string& text = Text(w, 2, "a text");
        if (send(g.open->DataSocket, text.data(), int(text.size()), 0) != int(text.size()))
            throw Failure{"cannot send on the channel"};
    } else if (what == "receive") {
        if (!g.open) throw Failure{"no channel is open"};
        int want = g.blocks + int(Arg(w, 2, "the number of blocks"));
        DWORD bound = w.size() > 3 ? DWORD(Arg(w, 3, "milliseconds")) : 10000;
        DWORD start = GetTickCount();
        while (g.blocks < want && GetTickCount() - start < bound) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        if (g.blocks < want) throw Failure{"no block came in time"};
    } else if (what == "close") {
        Close();
    } else {
        throw Failure{"unknown tcp command \"" + what + "\""};
    }
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"tcp", Tcp})
