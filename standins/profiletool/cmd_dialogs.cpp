// Set-up dialog commands: what an editing host's Configure entry does.
//
//   configure                    open the set-up dialog of the object placed last (its
//                                Configure or Define command: "Button Setup", "LED Indicator
//                                Setup", "Analog Display Setup", ...) over the canvas; what
//                                is confirmed with OK is kept, as in the host
#include "tool.h"

#include "appbase.h"
#include "iobase.h"

namespace profiletool {
namespace {

void Configure(const Words&)
{
    auto* object = dynamic_cast<APPOBJ*>(LastPlaced());
    if (!object) throw Failure{"the object placed last has no set-up dialog"};
    object->DefineIOMessage(nullptr, object, nullptr, Canvas);
}

}  // namespace
}  // namespace profiletool

PROFILETOOL_COMMANDS({"configure", profiletool::Configure})
