/*
 * Sets up a gateway screen inside the test process. HostWindow registers a window class, becomes
 * the global main window and sends the two engine reply messages to their handlers, counting each
 * one. FreshScreen empties the object and request lists under the engine lock and makes sure the
 * plug-in driver is registered and loaded. PlaceGateway then creates a gateway and points it at
 * the loopback address and the port from the environment. PollRequest sets the request cursor,
 * sends the request and waits through PumpUntil for a new reply.
 */
#include "gatewayfixture.h"

#include <cstdlib>

#include "appbase.h"
#include "gateway_link.h"
#include "globals.h"
#include "iobase.h"
#include "profile.h"
#include "registry.h"
#include "rqthread.h"
#include "testsupport.h"
#include "wctcp000dv.h"
#include "wiomsg.h"

namespace gwtest {

int PeerPort()
{
    const char* port = std::getenv("GATEWAY_PORT");
    // An unset GATEWAY_PORT gives 0, and so does text that atoi cannot read as a number.
    return port ? std::atoi(port) : 0;
}

HostWindow::HostWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GatewayTestHost";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA("GatewayTestHost", "gateway", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                          nullptr, wc.hInstance, nullptr);
    // Proc finds this object through the window's user data; messages that arrive during
    // CreateWindowA, before this call, find no pointer and go to DefWindowProcA.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    hWndMain = hwnd_;
}

HostWindow::~HostWindow()
{
    // The global is cleared only if it still names this window, so a host set later by FreshScreen
    // is left alone.
    if (hWndMain == hwnd_) hWndMain = nullptr;
    DestroyWindow(hwnd_);
}

LRESULT CALLBACK HostWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_RQPOLLREPLY) {
        DRQOnIOMessage(hwnd, false, 0, true);
        ++self->polls;
        return 0;
    }
    if (self && message == WM_RQCALLOUTREPLY) {
        ProcessCalloutReply(hwnd);
        ++self->callouts;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void FreshScreen(HWND host)
{
    hWndMain = host;
    ZNEnvironment = 0;
    AppState = 2;
    {
        std::vector<APPOBJ*> objects;
        {
            EngineGuard lock;
            // Swapping under the lock empties the shared list in one step; the objects are deleted
            // after the lock is released.
            objects.swap(::array);
        }
        // A gateway deletes its units with its model: only gateways here.
        std::vector<WCTCP000Dv*> gateways;
        for (APPOBJ* o : objects)
            if (auto* g = dynamic_cast<WCTCP000Dv*>(o)) gateways.push_back(g);
        for (WCTCP000Dv* g : gateways) delete g;
    }
    {
        EngineGuard lock;
        for (WIOMsg* r : DRarray) delete r;
        DRarray.clear();
        // Both cursors go back to the start to match the emptied request list.
        DRq.DRQPos = 0;
        DRq.DRQReplyPos = 0;
    }
    int index = FindDriver("Halvik000.dll");
    // The driver is added only when it is not yet registered, so repeated calls reuse the same
    // index.
    if (index < 0) index = AddDriver(20, "Halvik000.dll", "Gateway", 2);
    LoadDriverDll(index);
}

WCTCP000Dv* PlaceGateway(HWND host)
{
    APCreate(int(WCTCP000Dv::Type), host, POINT{100, 100});
    // The new object is expected at the end of the list; if nothing was added, or the last object
    // is not a gateway, the caller gets nullptr.
    auto* gateway = ::array.empty() ? nullptr : dynamic_cast<WCTCP000Dv*>(::array.back());
    if (!gateway) return nullptr;
    gateway->m_IPAddress[0] = 127;
    gateway->m_IPAddress[1] = 0;
    gateway->m_IPAddress[2] = 0;
    gateway->m_IPAddress[3] = 1;
    // The port is cut to 16 bits, and 0 is used when GATEWAY_PORT is unset.
    gateway->m_Port = uint16_t(PeerPort());
    return gateway;
}

int CountBoxes(const std::string& text)
{
    int n = 0;
    for (const auto& box : testsupport::Boxes())
        if (box.text == text) ++n;
    return n;
}

bool PollRequest(HWND host, int index, DWORD boundMs)
{
    // The count is read before the request goes out, so only a later reply counts: with 4 replies
    // already in, the wait ends once ReplyCount reaches 5.
    int replies = ReplyCount;
    {
        EngineGuard lock;
        DRq.DRQPos = index;
    }
    ProcessRQMessage(host);
    return PumpUntil([&] { return ReplyCount > replies; }, boundMs);
}

}  // namespace gwtest
