/*
 * Two modal dialogs edit a Commdev in place. CCommp fills its port list, its baud list and its
 * parity buttons from the channel. A baud selection and the auto-start box take effect at once;
 * the parity choice and the port are only handed back to the caller. Its Advanced button opens
 * CCommpa on the same channel and on CCommp's PollInterval. CCommpa writes the timeouts, debug
 * level and log name directly, and only on OK. On OK, CCommp marks the set-up confirmed and stores
 * the chosen port name, with the device prefix, as the channel's path.
 */
#include "commpdlg.h"

#include <cstdio>
#include <string>

#include "globals.h"
#include "internal.h"
#include "record.h"

// ---------------------------------------------------------------------------
// "Serial Port Advanced Setup"

CCommpa::CCommpa(Commdev* channel, int32_t* pollInterval)
    : Dialog(Template), channel_(channel), pollInterval_(pollInterval)
{
}

bool CCommpa::OnInit()
{
    SetInt(ReadTimeoutId, channel_->ReadTimeout);
    SetInt(SleepTimeId, channel_->SleepTime);
    SetInt(PollIntervalId, *pollInterval_);
    SetInt(DebugId, channel_->DebugLevel);
    SetText(LogNameId, mordax::DebugLogName);
    return true;
}

bool CCommpa::OnCommand(int id, int code, HWND control)
{
    // Only OK writes anything; every command, including Cancel, then goes to the base.
    if (id == IDOK) {
        // Numbers of at most 9 characters, the name of at most 39.
        channel_->ReadTimeout = Int(ReadTimeoutId, 9);
        channel_->SleepTime = Int(SleepTimeId, 9);
        *pollInterval_ = Int(PollIntervalId, 9);
        channel_->DebugLevel = Int(DebugId, 9);
        CopyText(mordax::DebugLogName, Text(LogNameId, 39).c_str());
    }
    return Dialog::OnCommand(id, code, control);
}

// ---------------------------------------------------------------------------
// "Serial Port Setup"

CCommp::CCommp(Commdev* channel, PortSetup* setup, uint8_t* confirmed, uint8_t* autoStart)
    : Dialog(Template), channel_(channel), setup_(setup), confirmed_(confirmed), autoStart_(autoStart)
{
    *confirmed_ = 0;
    // Forced to 8 whenever the dialog is built, even if it is later cancelled.
    channel_->ByteSize = 8;
    BaudChoice = channel_->BaudCode;
    ParityChoice = channel_->ParityCode;
    // The channel's settings are copied only when the caller's channel is used; otherwise only the
    // port number comes from the set-up.
    if (setup_->UseCaller == 1) {
        WriteTimeoutConst = channel_->WriteTimeoutConst;
        ReadTimeout = channel_->ReadTimeout;
        SpareSetting = channel_->SpareSetting;
        StartThread = channel_->StartThread;
        SleepTime = channel_->SleepTime;
        ExpectedLength = channel_->ExpectedLength;
        PollInterval = EvTimer;
    } else {
        PortChoice = setup_->PortChoice;
    }
}

bool CCommp::OnInit()
{
    HWND ports = Item(PortListId);
    // The last pass adds "Sim" with item data 0; for a PortCount of 3 the list would be Com1,
    // Com2, Sim. Each item's data is its port number.
    for (int i = 1; i <= PortCount; ++i) {
        char text[8];
        int number = i < PortCount ? i : 0;
        if (number) std::snprintf(text, sizeof text, "Com%d", number);
        else std::snprintf(text, sizeof text, "Sim");
        LRESULT at = SendMessageA(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(ports, CB_SETITEMDATA, at, number);
    }
    // The first entry that begins with the channel's path (any case); a path
    // with the device prefix matches none.
    char path[sizeof channel_->PortPath + 1] = {};
    lstrcpynA(path, channel_->PortPath, sizeof channel_->PortPath);
    LRESULT match = path[0] ? SendMessageA(ports, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(path)) : CB_ERR;
    if (match != CB_ERR) SendMessageA(ports, CB_SETCURSEL, match, 0);

    HWND bauds = Item(BaudListId);
    for (const char* b : mordax::BaudNames) SendMessageA(bauds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(b));
    // A code of 4 or above leaves the list with nothing selected.
    if (channel_->BaudCode < 4) SendMessageA(bauds, CB_SETCURSEL, channel_->BaudCode, 0);

    // Any other code leaves every parity button unchecked.
    switch (channel_->ParityCode) {
    case 0: SetCheck(OddId, true); break;
    case 1: SetCheck(EvenId, true); break;
    case 2: SetCheck(NoneId, true); break;
    default: break;
    }
    SetCheck(AutoStartId, *autoStart_ == 1);
    return true;
}

bool CCommp::OnCommand(int id, int code, HWND control)
{
    switch (id) {
    // Only the choice is recorded; the caller copies ParityChoice to the channel after
    // confirmation.
    case EvenId: ParityChoice = 1; return true;
    case OddId: ParityChoice = 0; return true;
    case NoneId: ParityChoice = 2; return true;
    case BaudListId:
        if (code == CBN_SELCHANGE) {
            LRESULT at = SendMessageA(Item(BaudListId), CB_GETCURSEL, 0, 0);
            if (at >= 0 && at < 4) {
                // The channel's BaudCode changes at once and keeps that value even if the dialog
                // is then cancelled.
                channel_->BaudCode = uint8_t(at);
                BaudChoice = int32_t(at);
            }
        }
        return true;
    case AutoStartId:
        *autoStart_ = Checked(AutoStartId) ? 1 : 0;
        return true;
    case AdvancedId: {
        // Writes the channel directly and changes this dialog's PollInterval, which the caller
        // reads after confirmation.
        CCommpa advanced(channel_, &PollInterval);
        advanced.DoModal(hwnd());
        return true;
    }
    case AttachId:
        // Accepted without any effect.
        return true;
    case IDOK: {
        *confirmed_ = 1;
        // At most 5 characters are read; "Com12" becomes the path "\\.\Com12", 9 characters, which
        // fits the 16-byte PortPath.
        std::string name = Text(PortListId, 5);
        LRESULT at = SendMessageA(Item(PortListId), CB_GETCURSEL, 0, 0);
        // PortChoice gets the port number, or 0 for "Sim", and is left unchanged when no entry is
        // selected.
        if (at != CB_ERR) PortChoice = uint8_t(SendMessageA(Item(PortListId), CB_GETITEMDATA, at, 0));
        CopyText(channel_->PortPath, ("\\\\.\\" + name).c_str());
        CopyText(PortName, name.c_str());
        End(IDOK);
        return true;
    }
    default:
        return Dialog::OnCommand(id, code, control);
    }
}
