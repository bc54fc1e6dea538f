// Shared state, argument helpers, placement and the command registry.
#include "tool.h"

#include <cstdio>
#include <cstdlib>
#include <map>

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

// The window every object is created on and every dialog is owned by; main sets it before any
// command runs.
HWND Canvas = nullptr;
// The object placed last. Place sets it, and definedevice sets it to each object it places;
// LastPlaced fails while it is still null.
APPBase* Last = nullptr;
// Changes only when Place makes an object that is a CDvDevice, so placing a lamp or label after a
// device leaves that device current.
CDvDevice* Device = nullptr;
int Mode = 0;

namespace {

// Base 0 lets strtol read "12" as decimal, "0x1F" as hex and "017" as octal. The value counts only
// when strtol consumes the whole text, so "12a" is rejected.
bool Number(const std::string& text, long& value)
{
    // An empty text would leave end on its terminator and pass the check below as 0, so it is
    // refused here.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// The event LEDs are not placed through the engine: a device's definition
// dialog makes them and hands them to the canvas list.
APPOBJ* MakeEventLed(long type, int x, int y, int w, int h)
{
    // Any other type gives nullptr, which tells Place that the type is not an event LED.
    if (type == TypeId::WLed0003) return new WLed0003(Canvas, x, y, w, h, "SQUARE LED");
    if (type == TypeId::WLed0004) return new WLed0004(Canvas, x, y, w, h, "ROUND LED");
    return nullptr;
}

std::map<std::string, const Command*>& Registry()
{
    // A function-local static is built on first use, so CommandTable constructors in other files
    // can register during static initialisation in any order.
    static std::map<std::string, const Command*> commands;
    return commands;
}

}  // namespace

long Arg(const std::vector<std::string>& w, size_t i, const char* what)
{
    long v = 0;
    // A missing word and a word that is not a number fail with the same message.
    if (i >= w.size() || !Number(w[i], v)) throw Failure{std::string("expected a number for ") + what};
    return v;
}

const std::string& Text(const std::vector<std::string>& w, size_t i, const char* what)
{
    if (i >= w.size()) throw Failure{std::string("expected ") + what};
    return w[i];
}

APPBase* LastPlaced()
{
    if (!Last) throw Failure{"no object placed yet"};
    return Last;
}

CDvDevice* LastDevice()
{
    if (!Device) throw Failure{"no device placed yet"};
    if (!Device->Fw) throw Failure{"the device placed last has no firmware"};
    return Device;
}

std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

// The device's term-act of that name; an unknown name lists the known ones.
CDvTermAct* FindTermAct(CDvDevice* device, const std::string& name)
{
    std::string known;
    // Searches every action's term-acts in firmware order and returns the first one whose name
    // matches; the names it passes are collected only for the error.
    for (CDvAct* act = device->Fw->ActList; act; act = act->NextAct())
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct()) {
            if (name == t->Name) return t;
            known += " " + Quoted(t->Name);
        }
    throw Failure{"the device has no term-act " + Quoted(name.c_str()) + "; its term-acts:" +
                  (known.empty() ? std::string(" none") : known)};
}

CDvAct* FindAction(CDvDevice* device, const std::string& name)
{
    std::string known;
    for (CDvAct* act = device->Fw->ActList; act; act = act->NextAct()) {
        if (name == act->ActName) return act;
        known += " " + Quoted(act->ActName);
    }
    throw Failure{"the device has no action " + Quoted(name.c_str()) + "; its actions:" +
                  (known.empty() ? std::string(" none") : known)};
}

uint32_t Colour(const std::vector<std::string>& w, size_t i, const char* what)
{
    const std::string& text = Text(w, i, what);
    char* end = nullptr;
    unsigned long rgb = std::strtoul(text.c_str(), &end, 16);
    if (text.size() != 6 || !end || *end) throw Failure{std::string("expected RRGGBB hex for ") + what};
    // The text is read as 0xRRGGBB but returned in Windows RGB order: "FF8000" gives red 0xFF,
    // green 0x80, blue 0x00, packed as 0x0080FF.
    return uint32_t(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// Placement as an editing host does it: the menu entry of the type sets the
// placement request; the click creates the object by its object class.
void Place(long type, int x, int y, bool sized, int w, int h)
{
    bool viaMenu = false;
    // Dispatches the command of the first menu entry whose TypeId matches, as choosing that menu
    // entry would.
    for (MenuClass* entry : MenuArray) {
        if (entry && entry->TypeId == uint32_t(type)) {
            MenuArrayOnDispatch(Canvas, unsigned(entry->CommandId), 0);
            viaMenu = true;
            break;
        }
    }
    if (!viaMenu) {
        // Built-in objects have no plug-in menu entry.
        ObjectClass = uint8_t(uint32_t(type) >> 24);
        APWidget = int(type);
        AppCommand = 1;
    }
    POINT at = {x, y};
    APPBase* made = nullptr;
    // Only types with no menu entry can be event LEDs; without a given size they are made 60 by
    // 30.
    if (APPOBJ* led = viaMenu ? nullptr : MakeEventLed(type, x, y, sized ? w : 60, sized ? h : 30)) {
        AddToarray(led);
        led->SetAPClass(CurrentLayer);
        made = led;
        // 0xFF matches no case, so the switch creates nothing more.
        ObjectClass = 0xFF;   // made: nothing more to create
    }
    switch (ObjectClass) {
    case 2: {
        // Success is judged by the list growing; the new object is taken as the one appended last.
        size_t before = ::array.size();
        APCreate(APWidget, Canvas, at);
        if (::array.size() > before) {
            made = ::array.back();
            made->SetAPClass(CurrentLayer);
        }
        break;
    }
    case 1: {
        size_t before = WCArray.size();
        WComCreate(APWidget, Canvas, at);
        if (WCArray.size() > before) made = WCArray.back();
        break;
    }
    case 0: {
        size_t before = APToolArray.size();
        APTCreate(APWidget, Canvas, at);
        if (APToolArray.size() > before) made = APToolArray.back();
        break;
    }
    default:
        break;
    }
    // AppCommand is cleared whether or not an object was made, before any failure is thrown.
    AppCommand = 0;
    if (!made) {
        char text[80];
        std::snprintf(text, sizeof text, "nothing makes type 0x%lx (is its plug-in loaded?)", type);
        throw Failure{text};
    }
    made->X = x;
    made->Y = y;
    if (sized) {
        made->Width = w;
        made->Height = h;
    }
    // Passing the far corner X+Width, Y+Height makes the object take on the position and size set
    // just above.
    made->ResizeTo(Canvas, made->X + made->Width, made->Y + made->Height, -1, -1);
    made->DeSelect(Canvas, -1, -1);
    Last = made;
    if (CDvDevice* device = dynamic_cast<CDvDevice*>(made)) Device = device;
}

void PrintObject(const char* list, size_t i, APPBase* o)
{
    if (!o) {
        std::printf("%s %u null\n", list, unsigned(i));
        return;
    }
    std::printf("%s %u type 0x%x at %d,%d size %d,%d layer %d label \"%s\" texts %d\n", list, unsigned(i),
                unsigned(o->ObC), o->X, o->Y, o->Width, o->Height, o->Layer, o->Label, o->TextCount());
}

CommandTable::CommandTable(const Command* first, size_t count)
{
    // Two files giving one name would leave a script running whichever
    // registered last: refuse to start instead.
    for (size_t i = 0; i < count; ++i) {
        // emplace refuses a name that is already registered, so the tool exits with code 2 before
        // main runs.
        if (!Registry().emplace(first[i].name, &first[i]).second) {
            std::fprintf(stderr, "profiletool: the command \"%s\" is registered twice\n", first[i].name);
            std::exit(2);
        }
    }
}

const Command* FindCommand(const std::string& name)
{
    auto found = Registry().find(name);
    // An unknown name gives nullptr, which Run turns into an "unknown command" failure.
    return found == Registry().end() ? nullptr : found->second;
}

}  // namespace profiletool
