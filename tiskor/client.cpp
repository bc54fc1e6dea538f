#include "client.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "channel.h"
#include "globals.h"

using namespace tiskor;

CTCPClient::CTCPClient(CDvDevice* device, HWND owner, ExSocketThreadMgmt* record)
    : AddressDialog(Template, &SCParm), device_(device), record_(record), owner_(owner)
{
}

bool CTCPClient::OnInit()
{
    ShowAddress();
    SetInt(DebugId, 0);
    SetInt(PollIntervalId, parms_->PollInterval);
    SetInt(SleepTimeId, record_ ? record_->SleepTime : 0);
    return true;
}

bool CTCPClient::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK) {
        Connect();
        return true;
    }
    if (id == DisconnectId) {
        Disconnect();
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

namespace {

// The poll interval in ms, a decimal number that may carry a fraction (its
// whole part counts); false for what is not a number in range.
bool ReadPollInterval(const std::string& text, int& ms)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ') ++end;
    if (*end != '\0' || value < 0 || value > CTCPClient::MaxPollInterval) return false;
    ms = int(value);
    return true;
}

}  // namespace

void CTCPClient::Connect()
{
    // Checked before anything changes: a refused value leaves the dialog open
    // and the channel, the poll period and the record as they were.
    int pollInterval = 0;
    if (!ReadPollInterval(Text(PollIntervalId, 7), pollInterval)) {
        Say(hwnd(), "Poll Interval must be a number of milliseconds from 0 to 9999999");
        SetFocus(GetDlgItem(hwnd(), PollIntervalId));
        return;
    }
    GlobalUseCommDrv = true;
    std::string dotted = ReadAddress();
    if (record_) record_->DebugLevel = Int(DebugId, 4);
    EvTimer = pollInterval;
    parms_->PollInterval = EvTimer;
    if (record_) record_->SleepTime = Int(SleepTimeId, 4);

    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) Say(hwnd(), "ERROR: WSAStartup unsuccessful");
    // A new connection replaces the previous one: its thread is stopped and
    // its socket closed first, so neither is left behind. A thread that does
    // not end keeps the new one from starting.
    if (record_ && record_->DataSocket == parms_->ClientSocket) parms_->ClientSocket = INVALID_SOCKET;
    if (!StopSocketThread(record_)) {   // closes the record's socket
        End(IDOK);
        Connected = 0;
        CommConnected = false;
        Say(hwnd(), "ERROR: the previous connection has not closed");
        return;
    }
    CloseReporting(hwnd(), parms_->ClientSocket);

    parms_->ClientAddress = MakeAddress(dotted);
    parms_->ClientSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (parms_->ClientSocket == INVALID_SOCKET) Say(hwnd(), "ERROR: WSACleanup unsuccessful");
    int size = 524;
    setsockopt(parms_->ClientSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof size);
    setsockopt(parms_->ClientSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);

    if (connect(parms_->ClientSocket, reinterpret_cast<const sockaddr*>(&parms_->ClientAddress),
                sizeof parms_->ClientAddress) == 0) {
        Connected = 1;
        CommConnected = true;
        if (record_) {
            record_->Owner = owner_;
            record_->PeerAddress = parms_->ClientAddress;
            record_->DataSocket = parms_->ClientSocket;
            record_->ReceiveBuffer = ClientBuffer;
            StartWatchThread(record_, SocketWatchProc);
        }
        End(IDOK);
        return;
    }
    End(IDOK);
    Connected = 0;
    Say(hwnd(), "ERROR: Connect unsuccessful");
    CommConnected = false;
    CloseReporting(hwnd(), parms_->ClientSocket);
}

// Both directions are shut down; the socket stays open and the receive
// thread ends on its zero-byte read (where a local shutdown does not wake a
// read, as under Wine, once the peer closes in turn); told to stop as well,
// it reports nothing.
void CTCPClient::Disconnect()
{
    shutdown(parms_->ClientSocket, SD_BOTH);
    if (record_) {
        record_->Running = 0;
        WakeSocketThread(record_);   // ends its sleep before the read
    }
    CommConnected = false;
    Connected = 0;
    End(DisconnectId);
}

CTCPClientShell::CTCPClientShell(CDvDevice* device, HWND owner, ExSocketThreadMgmt* record)
    : dialog_(std::make_shared<CTCPClient>(device, owner, record))
{
}

int CTCPClientShell::SetupClient()
{
    int ran = dialog_->DoModal(GetActiveWindow());
    Result = ran != -1 && dialog_->Connected ? 1 : 0;
    return Result;
}
