// The part the client and server dialogs share: the four address numbers
// (1001 to 1004) and the port (1005) of the address record.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "dlg/dialog.h"
#include "sockets.h"

namespace tiskor {

class AddressDialog : public dlg::Dialog {
public:
    enum { AddressFirstId = 1001, PortId = 1005, DebugId = 1006 };

protected:
    AddressDialog(int templ, ExSocketParms* parms) : Dialog(templ), parms_(parms) {}

    // Shows the record's four numbers and port ("%d" each).
    void ShowAddress() const;
    // Reads the four numbers (3 characters each, each kept as a byte) and the
    // port (5 characters) into the record; returns the dotted text.
    std::string ReadAddress() const;
    // AF_INET, the record's port in network order, the dotted address.
    sockaddr_in MakeAddress(const std::string& dotted) const;

    ExSocketParms* parms_;
};

}  // namespace tiskor
