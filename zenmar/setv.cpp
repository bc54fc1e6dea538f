#include "setv.h"

#include "zenmar_entry.h"
#include "zenmar_res.h"
#include "zenmardv.h"

CSetv::CSetv(ZenmarDv* device, HWND host) : ZenmarDeviceDialog(IDD_ZENMAR_SETPOINT, device, host) {}

bool CSetv::TakeReply(const uint8_t* reply, int length)
{
    if (!DecodeSetpoint(Setpoint, Live(), reply, length)) return false;
    FormatValue(Setpoint, Live().DecimalPlaces, Text_);
    SetText(EditId, Text_);
    return true;
}

bool CSetv::PrepareWrite(DataStruct& request, std::string& error)
{
    std::string text = Text(EditId, 5);
    int32_t raw;
    if (!SetpointEntryRegister(text.c_str(), Live(), raw, error)) return false;
    PrepareRequest(request, RegisterRequest::WriteSetpoint, Station());
    PutReg16(request.Data, raw);
    return true;
}
