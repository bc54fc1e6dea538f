// profiletool: builds and inspects profiles the way an editing host does.
//
//   profiletool [-c "command[; command]..."]... [script]...   (script "-" reads standard input)
//
// Runs the commands in order, one per line; '#' starts a comment, words are
// separated by blanks, "double quotes" keep blanks in a word. Commands:
//
//   env N                        host kind (ZNEnvironment; 0 editing host, the default)
//   driver ID LIBRARY TYPE [DESCRIPTION]
//                                add a driver record and load its plug-in
//                                (TYPE 0 tool, 1 communication, 2 child device)
//   drivers LISTFILE             read a driver list file and load every driver in it
//   new                          start an empty profile (the lists are emptied)
//   open PROFILE                 load a profile
//   place TYPE X Y [W H]         place an object by type id (decimal or 0x hex) at X,Y
//                                through the plug-in menu entry of that type, as a host does;
//                                the event LEDs (0x2000032 square, 0x2000046 round), which
//                                a device's definition dialog makes, are made as it makes them
//   label TEXT                   label the object placed last
//   text TEXT [DX DY]            attach a text to the object placed last, at DX,DY from
//                                the object's corner (default 0,0)
//   layer N                      put the object placed last on layer N (-1 every layer)
//   colors ON OFF                the on and off colours (RRGGBB hex) of the LED placed last
//   format DTYPE [DECIMALS]      the data type (e.g. 15 IEEE float, 2 word) and decimal places
//                                of the value display placed last, as its set-up dialog sets them
//   save PROFILE                 save the profile
//   ini SECTION KEY VALUE        write a key of the host's private ini file ("Kavrun.ini"
//                                with env 1, else "Velkin.ini"), e.g. the port set-up of a
//                                profile: section "<profile name> PortSetup"
//   list                         print the objects, tools, communication objects, requests
//                                and the bound I/O objects
//   mode N                       edit mode for the mouse commands below (0 select, 1 place,
//                                3 move, 5 resize, 7 text, 9 rubber band)
//   press X Y [FLAGS]            left button down at X,Y (FLAGS: key flags, default 1; 5 with shift)
//   drag X Y [FLAGS]             mouse move to X,Y (default flags 1: the button held)
//   release X Y                  left button up at X,Y
//   snap N                       snapping to the grid off (0) or on (1)
//   selection                    print the selected objects, tools and the edit mode
//   menu                         print the plug-in menu entries
//
// Wiring a device, as its definition dialog does (the device is the one placed last):
//   bind TERMACT                 connect the I/O object placed last (LED, value display,
//                                button) to the device's term-act of that name, e.g.
//                                "Fuji3,7-8C" (CDvTermAct::ConnectIOD)
//   request ACTION               queue a poll request for the device's action of that name,
//                                e.g. "Poll PV/SV" (a WIOMsg with parameter 1 = 2, added to
//                                the end of the request list with DRq.AddRequest)
//   actions                      print the device's actions and their term-acts
// Unknown names are errors that list the names the device has. The wiring is
// saved with the profile, so a saved profile polls after it is loaded.
//
// Message boxes are not shown: each is printed to standard error as
// "BOX[caption] text" and answered with OK. Exit code 0 when every command
// succeeded, 1 after the first failing command, 2 for a usage error, 3 when
// the library ended the process (a profile that cannot be loaded).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

HWND g_canvas = nullptr;
APPBase* g_last = nullptr;
CDvDevice* g_device = nullptr;   // the field device placed last
int g_mode = 0;   // the edit mode the mouse commands pass, as a host's AppCommand

int AnswerBox(HWND, const char* text, const char* caption, UINT)
{
    std::fprintf(stderr, "BOX[%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    return IDOK;
}

HWND MakeCanvas()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ProfileToolCanvas";
    RegisterClassA(&wc);
    return CreateWindowA("ProfileToolCanvas", "profiletool", WS_OVERLAPPEDWINDOW, 0, 0, VWidth, VHeight, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

// The click menu that a press on overlapping objects opens is printed and
// closed from a timer: a script never waits for an operator.
void CALLBACK CloseClickMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (HitMenu) {
        for (int i = 0; i < GetMenuItemCount(HitMenu); ++i) {
            char text[64] = {};
            GetMenuStringA(HitMenu, UINT(i), text, sizeof text, MF_BYPOSITION);
            std::printf("click menu %u \"%s\"\n", GetMenuItemID(HitMenu, i), text);
        }
        std::fflush(stdout);
    }
    EndMenu();
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) end = line.size();
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

bool Number(const std::string& text, long& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 0);
    return end && *end == '\0';
}

struct Failure {
    std::string text;
};

long Arg(const std::vector<std::string>& w, size_t i, const char* what)
{
    long v = 0;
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
    if (!g_last) throw Failure{"no object placed yet"};
    return g_last;
}

CDvDevice* LastDevice()
{
    if (!g_device) throw Failure{"no device placed yet"};
    if (!g_device->Fw) throw Failure{"the device placed last has no firmware"};
    return g_device;
}

std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

// The device's term-act of that name; an unknown name lists the known ones.
CDvTermAct* FindTermAct(CDvDevice* device, const std::string& name)
{
    std::string known;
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

// The event LEDs are not placed through the engine: a device's definition
// dialog makes them and hands them to the canvas list.
APPOBJ* MakeEventLed(long type, int x, int y, int w, int h)
{
    if (type == TypeId::WLed0003) return new WLed0003(g_canvas, x, y, w, h, "SQUARE LED");
    if (type == TypeId::WLed0004) return new WLed0004(g_canvas, x, y, w, h, "ROUND LED");
    return nullptr;
}

uint32_t Colour(const std::vector<std::string>& w, size_t i, const char* what)
{
    const std::string& text = Text(w, i, what);
    char* end = nullptr;
    unsigned long rgb = std::strtoul(text.c_str(), &end, 16);
    if (text.size() != 6 || !end || *end) throw Failure{std::string("expected RRGGBB hex for ") + what};
    return uint32_t(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

void LoadDriver(int index)
{
    if (!LoadDriverDll(index))
        throw Failure{std::string("cannot load plug-in ") + DriverTable[index]->Library};
}

// Placement as an editing host does it: the menu entry of the type sets the
// placement request; the click creates the object by its object class.
void Place(long type, int x, int y, bool sized, int w, int h)
{
    bool viaMenu = false;
    for (MenuClass* entry : MenuArray) {
        if (entry && entry->TypeId == uint32_t(type)) {
            MenuArrayOnDispatch(g_canvas, unsigned(entry->CommandId), 0);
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
    if (APPOBJ* led = viaMenu ? nullptr : MakeEventLed(type, x, y, sized ? w : 60, sized ? h : 30)) {
        AddToarray(led);
        led->SetAPClass(CurrentLayer);
        made = led;
        ObjectClass = 0xFF;   // made: nothing more to create
    }
    switch (ObjectClass) {
    case 2: {
        size_t before = ::array.size();
        APCreate(APWidget, g_canvas, at);
        if (::array.size() > before) {
            made = ::array.back();
            made->SetAPClass(CurrentLayer);
        }
        break;
    }
    case 1: {
        size_t before = WCArray.size();
        WComCreate(APWidget, g_canvas, at);
        if (WCArray.size() > before) made = WCArray.back();
        break;
    }
    case 0: {
        size_t before = APToolArray.size();
        APTCreate(APWidget, g_canvas, at);
        if (APToolArray.size() > before) made = APToolArray.back();
        break;
    }
    default:
        break;
    }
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
    made->ResizeTo(g_canvas, made->X + made->Width, made->Y + made->Height, -1, -1);
    made->DeSelect(g_canvas, -1, -1);
    g_last = made;
    if (CDvDevice* device = dynamic_cast<CDvDevice*>(made)) g_device = device;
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

void Run(const std::vector<std::string>& w)
{
    const std::string& c = w[0];
    if (c == "env") {
        ZNEnvironment = uint16_t(Arg(w, 1, "the host kind"));
    } else if (c == "driver") {
        long id = Arg(w, 1, "the driver id");
        const std::string& library = Text(w, 2, "a library name");
        long type = Arg(w, 3, "the driver type");
        std::string description = w.size() > 4 ? w[4] : library;
        int index = FindDriver(library.c_str());
        if (index < 0) index = AddDriver(int(id), library.c_str(), description.c_str(), int(type));
        if (index < 0) throw Failure{"the driver table is full"};
        LoadDriver(index);
    } else if (c == "drivers") {
        const std::string& path = Text(w, 1, "a driver list file");
        if (!LoadDriverFile(nullptr, path.c_str(), g_canvas)) throw Failure{"cannot read " + path};
        for (int i = 0; i < DriverCount; ++i)
            if (DriverTable[i] && !DriverTable[i]->Loaded) LoadDriver(i);
    } else if (c == "new") {
        ::array.clear();
        APToolArray.clear();
        WCArray.clear();
        DRarray.clear();
        g_last = nullptr;
        g_device = nullptr;
    } else if (c == "open") {
        const std::string& path = Text(w, 1, "a profile");
        if (!LoadProfile(path.c_str(), g_canvas)) throw Failure{"cannot open " + path};
        g_last = nullptr;
        g_device = nullptr;
    } else if (c == "place") {
        long type = Arg(w, 1, "the type id");
        long x = Arg(w, 2, "x");
        long y = Arg(w, 3, "y");
        bool sized = w.size() > 4;
        long width = sized ? Arg(w, 4, "the width") : 0;
        long height = sized ? Arg(w, 5, "the height") : 0;
        Place(type, int(x), int(y), sized, int(width), int(height));
    } else if (c == "label") {
        LastPlaced()->AddLabel(Text(w, 1, "a label").c_str());
    } else if (c == "text") {
        std::string text = Text(w, 1, "a text");
        int dx = w.size() > 2 ? int(Arg(w, 2, "dx")) : 0;
        int dy = w.size() > 2 ? int(Arg(w, 3, "dy")) : 0;
        APPBase* owner = LastPlaced();
        owner->AddText(&text[0], g_canvas, dx, dy);
        // A text with an offset is placed by it, not centred on the object.
        APOText* added = dynamic_cast<APOText*>(owner->TextAt(owner->TextCount() - 1));
        if (added && w.size() > 2) added->SetTextJustify(added->DrawFlags, 1);
    } else if (c == "layer") {
        LastPlaced()->SetAPClass(int(Arg(w, 1, "the layer")));
    } else if (c == "ini") {
        const std::string& section = Text(w, 1, "a section");
        const std::string& key = Text(w, 2, "a key");
        const std::string& value = Text(w, 3, "a value");
        const char* file = ZNEnvironment == 1 ? "Kavrun.ini" : "Velkin.ini";
        if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file))
            throw Failure{std::string("cannot write ") + file};
    } else if (c == "colors") {
        uint32_t on = Colour(w, 1, "the on colour");
        uint32_t off = Colour(w, 2, "the off colour");
        APPBase* o = LastPlaced();
        if (WLED1* square = dynamic_cast<WLED1*>(o)) {
            square->OnColor = on;
            square->OffColor = off;
        } else if (WLED2* round = dynamic_cast<WLED2*>(o)) {
            round->OnColor = on;
            round->OffColor = off;
        } else {
            throw Failure{"the object placed last is not an LED"};
        }
    } else if (c == "format") {
        WIOBinDisp* display = dynamic_cast<WIOBinDisp*>(LastPlaced());
        if (!display) throw Failure{"the object placed last is not a value display"};
        AnalogSetup values = {};
        values.DType = int32_t(Arg(w, 1, "the data type"));
        values.DecimalPlaces = w.size() > 2 ? int32_t(Arg(w, 2, "the decimal places")) : 0;
        if (values.DType < 0 || values.DType > DTIntFixedPoint) throw Failure{"unknown data type"};
        if (values.DecimalPlaces < 0 || values.DecimalPlaces > 6) throw Failure{"decimal places: 0 to 6"};
        values.InputLow = display->InputLow;
        values.InputHigh = display->InputHigh;
        values.RawLow = display->RawLow;
        values.RawHigh = display->RawHigh;
        display->ApplySetup(values);
    } else if (c == "bind") {
        CDvDevice* device = LastDevice();
        CDvIODevice* io = dynamic_cast<CDvIODevice*>(LastPlaced());
        if (!io) throw Failure{"the object placed last is not an I/O object"};
        CDvTermAct* termAct = FindTermAct(device, Text(w, 1, "a term-act name"));
        if (termAct->CDvIOD) throw Failure{"term-act " + Quoted(termAct->Name) + " is already bound"};
        termAct->ConnectIOD(io, device);
    } else if (c == "request") {
        CDvDevice* device = LastDevice();
        CDvAct* act = FindAction(device, Text(w, 1, "an action name"));
        DRq.AddRequest(new WIOMsg(g_canvas, device->Fw->CDvFwG, act->IBMsgId, act->OBMsgId, act, 2, nullptr));
    } else if (c == "actions") {
        CDvDevice* device = LastDevice();
        for (CDvAct* act = device->Fw->ActList; act; act = act->NextAct()) {
            std::printf("action \"%s\" id %u\n", act->ActName, unsigned(act->IBMsgId));
            for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct())
                std::printf("  term-act \"%s\"%s\n", t->Name, t->CDvIOD ? " bound" : "");
        }
    } else if (c == "save") {
        const std::string& path = Text(w, 1, "a profile");
        if (!SaveProfile(path.c_str(), g_canvas)) throw Failure{"cannot save " + path};
    } else if (c == "list") {
        for (size_t i = 0; i < ::array.size(); ++i) PrintObject("object", i, ::array[i]);
        for (size_t i = 0; i < APToolArray.size(); ++i) PrintObject("tool", i, APToolArray[i]);
        for (size_t i = 0; i < WCArray.size(); ++i) PrintObject("comm", i, WCArray[i]);
        for (size_t i = 0; i < DRarray.size(); ++i) {
            WIOMsg* r = DRarray[i];
            if (!r) continue;
            std::printf("request %u action \"%s\" id %d status %u parm %u%s\n", unsigned(i),
                        r->CDvA ? r->CDvA->ActName : "", int(r->IBMsgId), unsigned(r->Status), unsigned(r->Parm1),
                        r->W ? "" : " no group");
        }
        for (APPOBJ* o : ::array) {
            CDvIODevice* io = dynamic_cast<CDvIODevice*>(o);
            if (io && io->CDvTAct)
                std::printf("bound type 0x%x at %d,%d to \"%s\"%s\n", unsigned(io->ObC), io->X, io->Y,
                            io->CDvTAct->Name, io->CDvTOwner ? "" : " no device");
        }
        for (int i = 0; i < DriverCount; ++i)
            if (DriverTable[i])
                std::printf("driver %d id %d library %s type %d %s\n", i, DriverTable[i]->DriverId,
                            DriverTable[i]->Library, DriverTable[i]->DriverType,
                            DriverTable[i]->Loaded ? "loaded" : "not loaded");
    } else if (c == "menu") {
        for (MenuClass* m : MenuArray)
            if (m) std::printf("menu 0x%x type 0x%x class %u \"%s\"\n", unsigned(m->CommandId), m->TypeId,
                               m->ObjectClass, m->Caption);
    } else if (c == "mode") {
        g_mode = int(Arg(w, 1, "the edit mode"));
    } else if (c == "press" || c == "drag" || c == "release") {
        POINT at = {int(Arg(w, 1, "x")), int(Arg(w, 2, "y"))};
        unsigned flags = c == "release" ? 0u : 1u;
        if (w.size() > 3) flags = unsigned(Arg(w, 3, "the key flags"));
        if (c == "press") {
            UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseClickMenu);
            DoLButtonDown(g_canvas, flags, at, &g_mode, APWidget, -1, -1, 0, 0);
            KillTimer(nullptr, timer);
        }
        else if (c == "drag") DoMouseMove(g_canvas, flags, at, &g_mode, APWidget, -1, -1, 0, 0);
        else DoLButtonUp(g_canvas, flags, at, &g_mode, APWidget, -1, -1, 0, 0);
    } else if (c == "snap") {
        GSnap = Arg(w, 1, "0 or 1") != 0;
    } else if (c == "selection") {
        for (size_t i = 0; i < ::array.size(); ++i)
            if (::array[i] && ::array[i]->IsSelected == 1) PrintObject("selected object", i, ::array[i]);
        for (size_t i = 0; i < APToolArray.size(); ++i)
            if (APToolArray[i] && APToolArray[i]->IsSelected == 1) PrintObject("selected tool", i, APToolArray[i]);
        std::printf("mode %d\n", g_mode);
    } else {
        throw Failure{"unknown command \"" + c + "\""};
    }
    std::fflush(stdout);
}

// Runs the lines of one script; false after the first failing command.
bool RunScript(std::istream& in, const std::string& name)
{
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        try {
            Run(words);
        } catch (const Failure& f) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), number, f.text.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxAnswerer(AnswerBox);
    ZNEnvironment = 0;
    g_canvas = MakeCanvas();
    hWndMain = g_canvas;

    if (argc < 2) {
        std::fprintf(stderr, "usage: profiletool [-c \"command\"]... [script | -]...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool ok;
        if (arg == "-c") {
            if (++i >= argc) {
                std::fprintf(stderr, "profiletool: -c needs a command\n");
                return 2;
            }
            // Several commands may share one -c, separated by ';'.
            std::string commands = argv[i];
            for (char& ch : commands)
                if (ch == ';') ch = '\n';
            std::istringstream in(commands);
            ok = RunScript(in, "-c");
        } else if (arg == "-") {
            ok = RunScript(std::cin, "stdin");
        } else {
            std::ifstream in(arg);
            if (!in) {
                std::fprintf(stderr, "profiletool: cannot read %s\n", arg.c_str());
                return 2;
            }
            ok = RunScript(in, arg);
        }
        if (!ok) return 1;
    }
    return 0;
}
