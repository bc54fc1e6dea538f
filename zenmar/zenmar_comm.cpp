// Sending the controllers' Modbus requests through the serial driver and the
// first look at their replies.
#include "zenmar_comm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "errors.h"

// Overwritten by every send through ComposeAndSend, so it only ever describes the request sent
// last.
ReplyExpectation PendingReply;

namespace {

using Composer = bool (*)(const DataStruct&, ModbusFrame&);

// Every sender goes through here. When a pointer is null or composing fails, 0 is returned before
// PendingReply, the request or the channel is touched. The expectation, the stated length, the
// receive buffer and the expected length are all set before WriteToPort, so whatever handles the
// reply finds them in place.
int ComposeAndSend(Composer compose, DataStruct* request, Commdev* settings, HWND window)
{
    ModbusFrame frame;
    if (!request || !settings || !compose(*request, frame)) return 0;
    PendingReply = frame.Expect;
    request->StatedLength = frame.Expect.Length;
    settings->SetReceiveBuffer(request->Data, DataStruct::DataSize);
    settings->ExpectedLength = frame.Expect.Length;
    return WriteToPort(frame.Bytes, frame.Length, request->SendWord, window, settings);
}

}  // namespace

int BuildReadFrame(DataStruct* request, Commdev* settings, HWND window)
{
    return ComposeAndSend(ComposeReadFrame, request, settings, window);
}

int BuildWriteFrame(DataStruct* request, Commdev* settings, HWND window)
{
    return ComposeAndSend(ComposeWriteFrame, request, settings, window);
}

int BuildWriteMultiFrame(DataStruct* request, Commdev* settings, HWND window)
{
    return ComposeAndSend(ComposeWriteMultiFrame, request, settings, window);
}

int SendRequest(DataStruct* request, Commdev* settings, HWND window)
{
    return ComposeAndSend(ComposeRequestFrame, request, settings, window);
}

// With setsCommFlag the flag is set first, even when no channel or request is given and false is
// returned.
bool SendPoll(ZenmarLive& live, DataStruct* request, Commdev* channel, HWND window, uint8_t kind, uint8_t callout,
              bool setsCommFlag)
{
    if (setsCommFlag) live.CommFlag = 1;
    if (!channel || !request) return false;
    channel->SetReceiveBuffer(request->Data, DataStruct::DataSize);
    channel->ReplyMessage = callout ? WM_COMM_CALLOUT : WM_COMM_REPLY;
    RegisterRequest r;
    if (!PollRequest(kind, r)) return false;
    PrepareRequest(*request, r, uint8_t(live.Station));
    // The kind is recorded before the frame goes out: the reply may be
    // handled on the UI thread before the send returns here.
    request->PollKind = kind;
    // Only a result of exactly 1 counts as sent. 0 from an unframed request, or any other
    // WriteToPort result, clears the poll kind again.
    if (BuildReadFrame(request, channel, window) == 1) return true;
    request->PollKind = 0;
    return false;
}

int ReceivedLength(const Commdev* settings)
{
    return settings ? settings->ReceivedLength : 0;
}

const uint8_t* PreDecodeReply(HWND window, DataStruct* request, Commdev* settings)
{
    if (!request || !settings) return nullptr;
    settings->SentFlag = 0;
    if (window) KillTimer(window, 2);
    int received = ReceivedLength(settings);
    if (settings->DebugLevel == 2) {
        char text[32];
        std::snprintf(text, sizeof text, "Bytes Returned %d ", received);
        std::string box = text;
        // The dump is bounded by the data buffer, so a reported count above its 64 bytes shows
        // only those 64. The overload below refuses such a count.
        int shown = received < DataStruct::DataSize ? received : DataStruct::DataSize;
        for (int i = 0; i < shown; ++i) {
            std::snprintf(text, sizeof text, "%#02x ", request->Data[i]);
            box += text;
        }
        ShowMessageBox(nullptr, box.c_str(), "Message", MB_OK);
    }
    return PreDecodeReply(*request, received);
}
