#include "server.h"

#include "channel.h"

using namespace tiskor;

CPXServer::CPXServer(CDvDevice* device, HWND owner)
    : AddressDialog(Template, &SCParm), device_(device), record_(&SCDev), owner_(owner)
{
}

bool CPXServer::OnInit()
{
    ShowAddress();
    return true;
}

bool CPXServer::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK) {
        Listen();
        return true;
    }
    return Dialog::OnCommand(id, code, control);
}

void CPXServer::Listen()
{
    std::string dotted = ReadAddress();
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) Say(hwnd(), "ERROR: WSAStartup unsuccessful");
    // A new server replaces the previous one: its thread ends and its
    // listening socket is closed before the address is bound again. A thread
    // that does not end keeps the new one from starting.
    bool stopped = StopSocketThread(record_);   // closes its listening socket, the record's copy of ours
    parms_->ServerSocket = INVALID_SOCKET;
    if (!stopped) {
        End(IDOK);
        Listening = 0;
        Say(hwnd(), "ERROR: the previous server has not closed");
        return;
    }

    parms_->ServerAddress = MakeAddress(dotted);
    parms_->ServerSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (parms_->ServerSocket == INVALID_SOCKET) Say(hwnd(), "ERROR: WSACleanup unsuccessful");
    if (bind(parms_->ServerSocket, reinterpret_cast<const sockaddr*>(&parms_->ServerAddress),
             sizeof parms_->ServerAddress) != 0) {
        End(IDOK);
        Listening = 0;
        Say(hwnd(), "ERROR: Bind unsuccessful");
        CloseReporting(hwnd(), parms_->ServerSocket);
        return;
    }
    Listening = 1;
    record_->Owner = owner_;
    record_->LocalAddress = parms_->ServerAddress;
    record_->ListenSocket = parms_->ServerSocket;
    record_->ReceiveBuffer = ServerBuffer;
    if (listen(parms_->ServerSocket, 1) != 0) Say(hwnd(), "ERROR: listen unsuccessful");
    StartWatchThread(record_, SocketWatchProcServer);
    End(IDOK);
}

CPXServerShell::CPXServerShell(CDvDevice* device, HWND owner) : dialog_(std::make_shared<CPXServer>(device, owner)) {}

int CPXServerShell::SetupServer()
{
    Result = dialog_->DoModal(GetActiveWindow()) != -1 ? 1 : 0;
    return Result;
}
