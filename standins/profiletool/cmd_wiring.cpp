// Wiring a device, as its definition dialog does (the device is the one placed last):
//
//   bind TERMACT                 connect the I/O object placed last (LED, value display,
//                                button) to the device's term-act of that name, e.g.
//                                "Fuji3,7-8C" (CDvTermAct::ConnectIOD)
//   request ACTION               queue a poll request for the device's action of that name,
//                                e.g. "Poll PV/SV" (a WIOMsg with parameter 1 = 2, added to
//                                the end of the request list with DRq.AddRequest)
//   actions                      print the device's actions and their term-acts
//
// Unknown names are errors that list the names the device has. The wiring is
// saved with the profile, so a saved profile polls after it is loaded.
#include "tool.h"

#include <cstdio>

#include "appbase.h"
#include "appref.h"
#include "apotext.h"
#include "apptool.h"
#include "cdvact.h"
#include "cdvdevice.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "firmware.h"
#include "wiobindisp.h"
#include "wiomsg.h"
#include "wled.h"
#include "wledev.h"
#include "errors.h"
#include "globals.h"
#include "iobase.h"
#include "menuarray.h"
#include "mouse.h"
#include "profile.h"
#include "registry.h"
#include "wcomct.h"

namespace profiletool {
namespace {

void Bind(const Words& w)
{
    CDvDevice* device = LastDevice();
    CDvIODevice* io = dynamic_cast<CDvIODevice*>(LastPlaced());
    if (!io) throw Failure{"the object placed last is not an I/O object"};
    CDvTermAct* termAct = FindTermAct(device, Text(w, 1, "a term-act name"));
    if (termAct->CDvIOD) throw Failure{"term-act " + Quoted(termAct->Name) + " is already bound"};
    termAct->ConnectIOD(io, device);
}

void Request(const Words& w)
{
    CDvDevice* device = LastDevice();
    CDvAct* act = FindAction(device, Text(w, 1, "an action name"));
    DRq.AddRequest(new WIOMsg(Canvas, device->Fw->CDvFwG, act->IBMsgId, act->OBMsgId, act, 2, nullptr));
}

void Actions(const Words&)
{
    CDvDevice* device = LastDevice();
    for (CDvAct* act = device->Fw->ActList; act; act = act->NextAct()) {
        std::printf("action \"%s\" id %u\n", act->ActName, unsigned(act->IBMsgId));
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
            std::printf("  term-act \"%s\"%s\n", t->Name, t->CDvIOD ? " bound" : "");
    }
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"bind", Bind}, {"request", Request}, {"actions", Actions})
