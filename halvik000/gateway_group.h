// CDvTcpFwGrp: the gateway firmware's message group. The request thread
// hands it a poll request (ProcMsg sends the frame of the kind); the UI
// thread hands back the reply that the watch thread announced (ChkMsg reads,
// counts and decodes it into the gateway or the unit). Never saved.
#pragma once

#include "firmware.h"
#include "halvik_api.h"

class WCTCP000Dv;
class QVX2RemDv;

class HALVIK_API CDvTcpFwGrp : public CDvFwGrp {
public:
    WCTCP000Dv* Device = nullptr;

    CDvTcpFwGrp() = default;
    // data: the remote unit of a unit kind (a request's second parameter).
    void ProcMsg(HWND window, uint8_t kind, uint8_t callout, uint16_t parm, CDvData* data) override;
    void ChkMsg(HWND window, uint8_t kind, int32_t position, uint16_t parm, CDvData* data) override;
};

// A request's or command's data as the remote unit it names: only an object
// of the canvas list that is a unit; null for anything else.
HALVIK_API QVX2RemDv* UnitOf(const void* data);
inline CDvData* AsData(QVX2RemDv* unit) { return reinterpret_cast<CDvData*>(unit); }
