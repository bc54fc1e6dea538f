/*
 * A hidden window, whose class is registered once per process, collects every message from
 * WM_COMM_REPLY to WM_COMM_TIMEOUT into `received`, together with a copy of the channel's receive
 * buffer and whether the "RQWait" event was already signalled when the message arrived. The
 * object's pointer sits in the window's extra bytes, so Proc finds its object. WaitRQ pumps
 * messages until that event is seen. Frame and ReadText build byte vectors and read files for the
 * tests.
 */
#include "replywindow.h"

#include "testsupport.h"

#include <fstream>
#include <sstream>

namespace mordaxtest {

ReplyWindow::ReplyWindow()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MordaxReplyWindow";
        wc.cbWndExtra = sizeof(void*);
        RegisterClassA(&wc);
        registered = true;
    }
    // The class gives sizeof(void*) extra bytes, which hold this pointer from the next line on;
    // until then Proc reads 0 and passes messages to DefWindowProcA.
    hwnd_ = CreateWindowA("MordaxReplyWindow", "replies", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(hwnd_, 0, reinterpret_cast<LONG_PTR>(this));
    // Auto-reset: each successful zero-timeout wait, in Proc or in WaitRQ, clears the event again.
    rqWait_ = CreateEventA(nullptr, FALSE, FALSE, "RQWait");
}

ReplyWindow::~ReplyWindow()
{
    DestroyWindow(hwnd_);
    CloseHandle(rqWait_);
}

int ReplyWindow::Count(UINT message) const
{
    int n = 0;
    for (const Received& r : received) n += r.message == message;
    return n;
}

LRESULT CALLBACK ReplyWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ReplyWindow*>(GetWindowLongPtrA(hwnd, 0));
    if (self && message >= WM_COMM_REPLY && message <= WM_COMM_TIMEOUT) {
        Received r{message, wParam, lParam, {}, false};
        r.rqWaitAlreadySet = WaitForSingleObject(self->rqWait_, 0) == WAIT_OBJECT_0;
        const Commdev* c = self->channel_;
        // Bytes are copied only for reply messages and only when the channel reports a length
        // above 0.
        if (c && c->RxBuffer && message != WM_COMM_TIMEOUT && c->ReceivedLength > 0)
            r.bytes.assign(c->RxBuffer, c->RxBuffer + c->ReceivedLength);
        self->received.push_back(r);
        if (self->delay_) Sleep(self->delay_);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool ReplyWindow::PumpUntil(const std::function<bool()>& done, DWORD boundMs)
{
    return testsupport::PumpUntil(done, boundMs);
}

bool ReplyWindow::WaitRQ(DWORD boundMs)
{
    bool set = false;
    // `set` latches, so once the event has been seen the lambda stays true without waiting on it
    // again.
    PumpUntil([&] { return set = set || WaitForSingleObject(rqWait_, 0) == WAIT_OBJECT_0; }, boundMs);
    return set;
}

std::vector<uint8_t> Frame(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> out;
    for (int b : bytes) out.push_back(uint8_t(b));
    return out;
}

std::string ReadText(const char* path, bool lines)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    if (lines) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
        text = out;
    }
    return text;
}

}  // namespace mordaxtest
