// Event commands: what the event controller's set-up dialog and an event
// LED's set-up dialog do, for the event controller placed last (type 37,
// Pellom.dll must be loaded with "driver") and the event LED placed last:
//
//   eventlog NAME                the controller's log file (opened as the dialog's OK opens it)
//   eventclass NAME SOUND [AUDIBLE LOGGED LOOP]
//                                add a class with the next key (flags 0 or 1; default 1 1 0;
//                                LOOP 1 repeats its sound until a run-mode click on the controller)
//   event CONDITION KEY          link condition CONDITION of the LED placed last (0 on,
//                                1 off, 2 off to on, 3 on to off) to class KEY of the
//                                controller; KEY -1 unlinks it
#include "tool.h"

#include <cstdio>

#include "globals.h"
#include "wledev.h"
#include "znevent.h"

namespace profiletool {
namespace {

ZNEventControl* LastController()
{
    for (size_t i = APToolArray.size(); i-- > 0;)
        if (auto* c = dynamic_cast<ZNEventControl*>(APToolArray[i])) return c;
    throw Failure{"no event controller is placed (place 37 after loading Pellom.dll)"};
}

uint8_t Flag(const Words& w, size_t i, const char* what, uint8_t otherwise)
{
    if (w.size() <= i) return otherwise;
    long v = Arg(w, i, what);
    if (v != 0 && v != 1) throw Failure{std::string("expected 0 or 1 for ") + what};
    return uint8_t(v);
}

void EventLog(const Words& w)
{
    ZNEventControl* c = LastController();
    const std::string& name = Text(w, 1, "a log file name");
    if (name.size() > ZNEventControl::LogNameLength) throw Failure{"the log file name is longer than 63 characters"};
    CopyText(c->LogFileName, name.c_str());
    c->OpenLog();
}

void EventClass(const Words& w)
{
    ZNEventControl* c = LastController();
    const std::string& name = Text(w, 1, "a class name");
    const std::string& sound = Text(w, 2, "a sound file");
    if (name.empty() || name.size() > ZNEventClass::NameLength) throw Failure{"a class name has 1 to 18 characters"};
    if (sound.size() > ZNEventClass::SoundLength) throw Failure{"the sound file name is longer than 63 characters"};
    ZNEventClass* added = c->AddEventClass(0, 1, sound.c_str(), Flag(w, 3, "audible", 1), Flag(w, 4, "logged", 1),
                                           name.c_str());
    added->Loop = Flag(w, 5, "loop", 0);
    std::printf("event class %d \"%s\"\n", added->ClassKey, added->ClassName);
}

void Event(const Words& w)
{
    LEDEvTypeList* list = nullptr;
    if (auto* square = dynamic_cast<WLed0003*>(LastPlaced())) list = square->EvList;
    else if (auto* round = dynamic_cast<WLed0004*>(LastPlaced())) list = round->EvList;
    if (!list) throw Failure{"the object placed last is not an event LED (0x2000032 or 0x2000046)"};
    long condition = Arg(w, 1, "a condition");
    if (condition < 0 || condition >= LEDEvTypeList::Conditions) throw Failure{"a condition is 0 to 3"};
    long key = Arg(w, 2, "a class key");
    LEDCondition& c = list->Cond[condition];
    if (key == -1) {
        c.Tool = nullptr;
        c.EventKey = c.ToolType = c.ToolId = -1;
        return;
    }
    // As the LED set-up takes a choice of the recorder dialog: the tool and the key.
    ZNEventControl* controller = LastController();
    if (!controller->FindClass(int(key))) throw Failure{"the event controller has no class with that key"};
    c.Tool = controller;
    c.EventKey = int32_t(key);
}

}  // namespace

PROFILETOOL_COMMANDS({"eventlog", EventLog}, {"eventclass", EventClass},
                     {"event", Event})

}  // namespace profiletool
