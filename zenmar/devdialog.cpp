/*
 * The shared flow of the controller dialogs. OnInit sends the subclass's read with the reply
 * message pointed at this dialog. OnMessage passes that message to OnReply, which checks the reply
 * and, for this dialog's own read, lets TakeReply fill the fields. OnCommand allows OK only after
 * a completed read and a passing CheckWrite, then sends the write to the host window. readDone_ is
 * the only state that links reply handling to OK.
 */
#include "devdialog.h"

#include "commdev.h"
#include "errors.h"
#include "zenmar_comm.h"
#include "zenmar_plugin.h"
#include "zenmardv.h"

ZenmarDeviceDialog::ZenmarDeviceDialog(int templ, ZenmarDv* device, HWND host)
    : Dialog(templ), device_(device), host_(host)
{
}

ZenmarLive& ZenmarDeviceDialog::Live() { return device_->Group->Live; }

void ZenmarDeviceDialog::ShowError(const std::string& text) const
{
    ShowMessageBox(hwnd(), text.c_str(), "Error", MB_OK);
}

Commdev* ZenmarDeviceDialog::ReplyChannel()
{
    Commdev* channel = device_->Settings;
    // The reply message is set before each send, so the answer arrives as WM_COMM_REPLY.
    if (channel) channel->ReplyMessage = WM_COMM_REPLY;
    return channel;
}

bool ZenmarDeviceDialog::OnInit()
{
    OutputDebugStringA(TraceText());
    // With no group or no channel, nothing is sent and readDone_ stays false, so OK is refused.
    if (Commdev* channel = device_->Group ? ReplyChannel() : nullptr) SendRead(*device_->Group, hwnd(), channel);
    return true;
}

void ZenmarDeviceDialog::OnReply()
{
    Commdev* channel = device_->Settings;
    if (!channel || !device_->Group) return;
    // If PreDecodeReply fails, the reply is dropped.
    if (!PreDecodeReply(hwnd(), d, channel)) return;
    int received = ReceivedLength(channel);
    ReplyResult result = ExamineReply(PendingReply, d->Data, received);
    switch (result.Check) {
    case ReplyCheck::Exception:
        ShowMessageBox(hwnd(), "Neg Ack from Controller", "Error", MB_OK);
        break;
    case ReplyCheck::Acknowledged:
        if (ShowsAck()) ShowMessageBox(hwnd(), "Ack received ", "", MB_OK);
        break;
    case ReplyCheck::Data: {
        // Only the answer to this dialog's own read fills the fields.
        const RegisterRequestDesc& read = DescribeRequest(ReadRequest());
        // A reply to some other request leaves the fields untouched.
        if (PendingReply.FirstRegister != read.FirstRegister || PendingReply.Function != read.Function) break;
        // readDone_ is set only when decoding succeeds.
        if (TakeReply(d->Data, received)) readDone_ = true;
        break;
    }
    default:   // not ours, or damaged: ignored
        break;
    }
}

bool ZenmarDeviceDialog::OnCommand(int id, int code, HWND control)
{
    // Every command except OK goes to the base dialog.
    if (id != IDOK) return Dialog::OnCommand(id, code, control);
    if (!readDone_) {
        ShowError("No valid reply from the controller: nothing was written");
        return true;
    }
    std::string error;
    if (!CheckWrite(error)) {
        ShowError(error);
        return true;
    }
    Commdev* channel = ReplyChannel();
    // A missing channel, or a zero result from SendWrite, keeps the dialog open.
    if (!channel || !SendWrite(*device_->Group, host_, channel)) {
        ShowError("The controller could not be written");
        return true;
    }
    End(IDOK);
    return true;
}

bool ZenmarDeviceDialog::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result)
{
    if (message != WM_COMM_REPLY) return false;
    OnReply();
    // Returning true with result 0 marks the message as handled.
    result = 0;
    return true;
}
