/*
 * Fills in the set point hooks of ZenmarDeviceDialog. A read reply is decoded into Setpoint and
 * shown with the device's decimal places. On OK, the edit's text is checked into Setpoint, which
 * the write then sends.
 */
#include "setv.h"

#include "zenmar_entry.h"
#include "zenmar_plugin.h"
#include "zenmar_res.h"
#include "zenmardv.h"

CSetv::CSetv(ZenmarDv* device, HWND host) : ZenmarDeviceDialog(IDD_ZENMAR_SETPOINT, device, host) {}

bool CSetv::TakeReply(const uint8_t* reply, int length)
{
    // A reply that DecodeSetpoint rejects leaves the edit unchanged.
    if (!DecodeSetpoint(Setpoint, Live(), reply, length)) return false;
    FormatValue(Setpoint, Live().DecimalPlaces, Text_);
    SetText(EditId, Text_);
    return true;
}

int CSetv::SendRead(CDvZenmarFwGrp& group, HWND window, Commdev* channel)
{
    return group.ReadSetpoint(window, d, channel);
}

bool CSetv::CheckWrite(std::string& error)
{
    std::string text = Text(EditId, 5);
    return SetpointEntryValue(text.c_str(), Live(), Setpoint, error);
}

int CSetv::SendWrite(CDvZenmarFwGrp& group, HWND host, Commdev* channel)
{
    return group.WriteSetpoint(host, d, channel, Setpoint);
}
