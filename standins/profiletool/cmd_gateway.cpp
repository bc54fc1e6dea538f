// Commands for the gateway plug-in (what the editing host does through its
// dialogs):
//   gateway ADDRESS PORT [SECONDS]   connection settings of the gateway placed
//                                    last (as its connect dialog stores them)
//   unit STATION X Y                 "Add Bridge V2" on that gateway: a remote
//                                    unit with its actions, polls and menu,
//                                    given a station and moved to (X, Y)
#include <winsock2.h>

#include <cstdio>

#include "tool.h"

#include "gateway_dialogs.h"
#include "globals.h"
#include "qvx2remdv.h"
#include "wctcp000dv.h"

namespace profiletool {
namespace {

WCTCP000Dv* LastGateway()
{
    auto* gateway = dynamic_cast<WCTCP000Dv*>(LastDevice());
    if (!gateway) throw Failure{"the device placed last is not a gateway"};
    return gateway;
}

void Gateway(const Words& w)
{
    WCTCP000Dv* gateway = LastGateway();
    unsigned a[4];
    const std::string& address = Text(w, 1, "an IPv4 address");
    if (std::sscanf(address.c_str(), "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]) != 4 || a[0] > 255 ||
        a[1] > 255 || a[2] > 255 || a[3] > 255)
        throw Failure{"not an IPv4 address: " + address};
    long port = Arg(w, 2, "the port");
    if (port < 1 || port > 65535) throw Failure{"the port is 1 to 65535"};
    for (int i = 0; i < 4; ++i) gateway->m_IPAddress[i] = uint8_t(a[i]);
    gateway->m_Port = uint16_t(port);
    if (w.size() > 3) gateway->Ev_Timer = int(Arg(w, 3, "the poll interval in seconds")) * 1000;
    // The body, lamps and hit box follow the place the object was given; a
    // gateway is always 420 x 100.
    gateway->Width = WCTCP000Dv::BodyWidth;
    gateway->Height = WCTCP000Dv::BodyHeight;
    gateway->MoveToPos(nullptr, gateway->X, gateway->Y, -1, -1, 0, 0);
}

void Unit(const Words& w)
{
    WCTCP000Dv* gateway = LastGateway();
    long station = Arg(w, 1, "the station");
    if (station < 0 || station > 255) throw Failure{"the station is 0 to 255"};
    QVX2RemDv* unit = AddBridge(gateway, Canvas);
    if (!unit) throw Failure{"no unit made"};
    unit->StationId = uint8_t(station);
    if (w.size() > 3) unit->MoveToPos(nullptr, int(Arg(w, 2, "x")) + 2, int(Arg(w, 3, "y")), -1, -1, 0, 0);
    Last = unit;
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"gateway", Gateway}, {"unit", Unit})
