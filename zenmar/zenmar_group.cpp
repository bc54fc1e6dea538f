// The controllers' message group: poll send step and reply step.
#include "zenmar_group.h"

#include "zenmar_comm.h"

// The flag is set and the lamps redrawn before anything is sent, even when no channel or request
// exists and nothing goes out. SendPoll then gets the same choice and sets the flag once more.
void CDvZenmarFwGrp::ProcMsg(HWND window, uint8_t kind, uint8_t callout, uint16_t, CDvData*)
{
    // The Zenmar3 keeps no communication flag: its lamp stays grey.
    bool commFlag = !Model || Model->SetsCommFlag;
    if (commFlag) {
        Live.CommFlag = 1;
        if (Device) Device->DrawLamps(Live);
    }
    Commdev* channel = Device ? Device->Channel() : nullptr;
    if (!channel || !Request) return;
    SendPoll(Live, Request, channel, window, kind, callout, commFlag);
}

void CDvZenmarFwGrp::ChkMsg(HWND window, uint8_t id, int32_t, uint16_t, CDvData*)
{
    Commdev* channel = Device ? Device->Channel() : nullptr;
    if (!channel || !Request) return;
    // A null pre-decode means nothing usable arrived, so nothing is decoded or redrawn.
    if (!PreDecodeReply(window, Request, channel)) return;
    int received = ReceivedLength(channel);
    // The reply is checked against the expectation of the last send, together with the group's
    // Tally. Only a decoded reply goes further.
    PollOutcome outcome = HandlePollReply(Live, *Request, PendingReply, received, Tally);
    if (!outcome.Decoded) return;

    switch (outcome.Kind) {
    case PollPvSv: Device->DrawValues(Live); break;
    case PollAlarms: Device->DrawLamps(Live); break;
    // The Zenmar3 model passes false here, so its outputs reply draws no lamps.
    case PollOutputs:
        if (!Model || Model->OutputsDrawLamps) Device->DrawLamps(Live);
        break;
    default: return;  // the range reply fills no map item
    }
    // The items are those of the awaited action; a reply decoded for
    // another kind than that action's writes none.
    if (id != outcome.Kind) return;
    size_t size = 0;
    uint8_t* map = Device->MapBuffer(size);
    if (!map || !Model) return;
    // The static function of a local struct serves as a plain function pointer. The device link
    // travels as the void* and is cast back before each item's redraw.
    struct Redraw {
        static void Item(int index, void* link) { static_cast<ZenmarDeviceLink*>(link)->MapItemWritten(index); }
    };
    WritePollToMap(Model->MapItems, Model->MapItemCount, id, Live, Request->Data, received, map, size, Redraw::Item,
                   Device);
}

// The station is narrowed to a byte; every number StationEntry accepts, 1 to 247, fits.
int CDvZenmarFwGrp::SendRead(RegisterRequest r, HWND window, DataStruct* request, Commdev* settings)
{
    if (!request || !settings) return 0;
    PrepareRequest(*request, r, uint8_t(Live.Station));
    return SendRequest(request, settings, window);
}

// The six reads differ only in the register request handed to SendRead.
int CDvZenmarFwGrp::ReadPvSv(HWND w, DataStruct* d, Commdev* c) { return SendRead(RegisterRequest::ReadPvSv, w, d, c); }
int CDvZenmarFwGrp::ReadAlarms(HWND w, DataStruct* d, Commdev* c) { return SendRead(RegisterRequest::ReadAlarms, w, d, c); }
int CDvZenmarFwGrp::ReadOutputs(HWND w, DataStruct* d, Commdev* c) { return SendRead(RegisterRequest::ReadOutputs, w, d, c); }
int CDvZenmarFwGrp::ReadRange(HWND w, DataStruct* d, Commdev* c) { return SendRead(RegisterRequest::ReadRange, w, d, c); }
int CDvZenmarFwGrp::ReadSetpoint(HWND w, DataStruct* d, Commdev* c) { return SendRead(RegisterRequest::ReadSetpoint, w, d, c); }
int CDvZenmarFwGrp::ReadPid(HWND w, DataStruct* d, Commdev* c) { return SendRead(RegisterRequest::ReadPid, w, d, c); }

// Writes take the same path as reads, with the station narrowed to a byte in the same way.
int CDvZenmarFwGrp::WriteSetpoint(HWND window, DataStruct* request, Commdev* settings, float setpoint)
{
    if (!request || !settings) return 0;
    PrepareWriteSetpoint(*request, uint8_t(Live.Station), setpoint, Live);
    return SendRequest(request, settings, window);
}

int CDvZenmarFwGrp::WritePid(HWND window, DataStruct* request, Commdev* settings, const PidValues& pid)
{
    if (!request || !settings) return 0;
    PrepareWritePid(*request, uint8_t(Live.Station), pid, Live);
    return SendRequest(request, settings, window);
}

int CDvZenmarFwGrp::WriteRange(HWND window, DataStruct* request, Commdev* settings)
{
    if (!request || !settings) return 0;
    PrepareWriteRange(*request, uint8_t(Live.Station), Live);
    return SendRequest(request, settings, window);
}
