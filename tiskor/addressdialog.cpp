/*
 * Fills and reads the address fields of the client and server dialogs through the shared address
 * record, and builds the socket address from it. ReadAddress stores the port that MakeAddress
 * later uses, so it must run first.
 */
#include "addressdialog.h"

#include <cstdio>

#include "channel.h"
#include "errors.h"

namespace tiskor {

void AddressDialog::ShowAddress() const
{
    for (int i = 0; i < 4; ++i) SetInt(AddressFirstId + i, parms_->Address[i]);
    SetInt(PortId, parms_->Port);
}

std::string AddressDialog::ReadAddress() const
{
    // Each number is cut to a byte, so a typed 300 is kept as 44.
    for (int i = 0; i < 4; ++i) parms_->Address[i] = uint8_t(Int(AddressFirstId + i, 3));
    parms_->Port = uint16_t(Int(PortId, 5));
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", parms_->Address[0], parms_->Address[1], parms_->Address[2],
                  parms_->Address[3]);
    return dotted;
}

sockaddr_in AddressDialog::MakeAddress(const std::string& dotted) const
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(parms_->Port);
    address.sin_addr.s_addr = inet_addr(dotted.c_str());
    return address;
}

void Say(HWND over, const char* text) { ShowMessageBox(over, text, "Message", MB_OK); }

void CloseReporting(HWND over, SOCKET& s)
{
    if (s != INVALID_SOCKET && closesocket(s) == SOCKET_ERROR) Say(over, "ERROR: WSACleanup unsuccessful");
    // Reset even after a failed close, so a second call closes nothing.
    s = INVALID_SOCKET;
}

}  // namespace tiskor
