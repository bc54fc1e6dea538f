// Benchmark half (Wine): the controller plug-in's poll of PV and SV through
// the serial driver, from the request being framed and sent to the reply
// being checked and decoded by the reply window's handler (as a host decodes
// it), on COM7.
//   bench_zenmar_poll.exe COUNT
// Prints "ours: COUNT polls, median M us, mean A us".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commdev.h"
#include "zenmar_comm.h"
#include "zenmar_regs.h"

namespace {

// The reply window: as a host's, it checks and decodes the reply while it
// handles the reply message.
struct Poll {
    Commdev* channel = nullptr;
    DataStruct d = {};
    ZenmarLive live;
    ReplyTally tally;
    UINT got = 0;
    bool decoded = false;
    LARGE_INTEGER done = {};
};

LRESULT CALLBACK ReplyProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m != WM_COMM_REPLY && m != WM_COMM_TIMEOUT) return DefWindowProcA(h, m, w, l);
    Poll& poll = *reinterpret_cast<Poll*>(GetWindowLongPtrA(h, 0));
    poll.got = m;
    if (m == WM_COMM_REPLY && PreDecodeReply(h, &poll.d, poll.channel))
        poll.decoded =
            HandlePollReply(poll.live, poll.d, PendingReply, ReceivedLength(poll.channel), poll.tally).Decoded;
    QueryPerformanceCounter(&poll.done);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::atoi(argv[1]) : 100;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReplyProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZenmarBench";
    wc.cbWndExtra = sizeof(void*);
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowA("ZenmarBench", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
    Poll poll;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(&poll));
    HANDLE rqWait = CreateEventA(nullptr, FALSE, FALSE, "RQWait");

    Commdev channel;
    std::strcpy(channel.PortPath, "COM7");
    channel.StartThread = 1;
    channel.ByteSize = 8;
    channel.ParityCode = 2;
    channel.WriteTimeoutConst = 100;
    channel.WriteTimeoutMult = 100;
    channel.ReplyMessage = WM_COMM_REPLY;
    if (BuildCommString(0, hwnd, &channel) != 1) {
        std::fprintf(stderr, "cannot open COM7\n");
        return 1;
    }

    poll.channel = &channel;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    DataStruct& d = poll.d;
    std::vector<double> us;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        PrepareRequest(d, RegisterRequest::ReadPvSv, 1);
        d.PollKind = PollPvSv;
        poll.got = 0;
        poll.decoded = false;
        LARGE_INTEGER a;
        QueryPerformanceCounter(&a);
        if (BuildReadFrame(&d, &channel, hwnd) != 1) {
            ++failed;
            continue;
        }
        // As a window's message loop: asleep until a message comes.
        DWORD start = GetTickCount();
        for (DWORD waited = 0; !poll.got && waited < 5000; waited = GetTickCount() - start) {
            MSG msg;
            while (!poll.got && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            if (!poll.got) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000 - waited, QS_ALLINPUT);
        }
        WaitForSingleObject(rqWait, 1000);
        if (!poll.decoded) {
            ++failed;
            continue;
        }
        us.push_back(double(poll.done.QuadPart - a.QuadPart) * 1e6 / double(frequency.QuadPart));
    }
    CloseConnection(&channel);
    if (us.empty()) {
        std::fprintf(stderr, "no poll was decoded\n");
        return 1;
    }
    std::sort(us.begin(), us.end());
    double mean = 0;
    for (double v : us) mean += v;
    mean /= double(us.size());
    std::printf("ours: %u polls, median %.0f us, mean %.0f us, %d failed\n", unsigned(us.size()), us[us.size() / 2],
                mean, failed);
    return 0;
}
