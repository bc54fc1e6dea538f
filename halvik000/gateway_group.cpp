/*
 * Connects the message engine to the gateway. ProcMsg sends the frame of a polled kind through the
 * device. ChkMsg reads a reply only if one is already waiting, counts it and traces it at debug
 * level 3. It then decodes the reply into the gateway (port status) or into the remote unit named
 * by the request's data, and redraws what it decoded.
 */
#include <winsock2.h>  // before windows.h
#include "gateway_group.h"

#include "gateway_frames.h"
#include "gateway_link.h"
#include "globals.h"
#include "iobase.h"
#include "qvx2remdv.h"
#include "wctcp000dv.h"

// The pointer is matched by identity against the canvas list before any cast, so a pointer that is
// not in the list is never dereferenced. An object in the list that is not a unit gives null
// through dynamic_cast.
QVX2RemDv* UnitOf(const void* data)
{
    if (!data) return nullptr;
    const void* wanted = data;
    for (APPOBJ* object : ::array)
        if (static_cast<const void*>(object) == wanted) return dynamic_cast<QVX2RemDv*>(object);
    return nullptr;
}

void CDvTcpFwGrp::ProcMsg(HWND, uint8_t kind, uint8_t, uint16_t, CDvData* data)
{
    if (!Device) return;
    // The reply message is set for every kind, including kinds that are then not sent.
    Device->Link->SetReplyMessage(GatewayPollReply);
    if (!gw::IsPolledKind(kind)) return;
    Device->SendKind(kind, UnitOf(data));
}

void CDvTcpFwGrp::ChkMsg(HWND window, uint8_t kind, int32_t, uint16_t, CDvData* data)
{
    // Only a reply that is there is read: the UI thread never waits here.
    if (!Device || !Device->Link->ReplyWaiting()) return;
    uint8_t reply[ReplyBufferSize] = {};
    int n = Device->Link->Read(reply, ReplyBufferSize);
    ++ReplyCount;
    if (n > 0 && gw::IsRemoteTimeout(reply, n)) ++RtoCount;
    if (GatewayDebugLevel == 3 && n > 0) DumpFrameLog(reply, n);
    bool failed = n <= 0;
    // A set-value reply and an unknown kind are read and counted but not decoded. For any other
    // kind, a failed read calls RecvError.
    if (kind == gw::AdjustSV || kind >= gw::KindCount) return;
    if (failed) {
        Device->RecvError();
        return;
    }
    if (kind == gw::PollPortStatus) {
        Device->ObtainLocalStatus(reply);
        Device->ReDraw(window, 0, 0, -1, -1, true);
        return;
    }
    QVX2RemDv* unit = UnitOf(data);
    if (!unit) return;
    switch (kind) {
    case gw::PollDisplay: unit->ObtainProcess(reply); break;
    case gw::PollRangeType: unit->ObtainRangeType(reply); break;
    case gw::PollAlarms: unit->ObtainAlarms(reply); break;
    case gw::PollOutputs: unit->ObtainOutputs(reply); break;
    case gw::PollStatus: unit->ObtainUnitStatus(reply); break;
    default: return;   // 1, 2, 3: read only
    }
    unit->ReDraw(window, 0, 0, -1, -1, true);
}
