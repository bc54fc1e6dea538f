// Profile commands: host kind, drivers, new, open, save, the ini file, listings.
//
//   env N                        host kind (ZNEnvironment; 0 editing host, the default)
//   driver ID LIBRARY TYPE [DESCRIPTION]
//                                add a driver record and load its plug-in
//                                (TYPE 0 tool, 1 communication, 2 child device)
//   drivers LISTFILE             read a driver list file and load every driver in it
//   new                          start an empty profile (the lists are emptied)
//   open PROFILE                 load a profile
//   save PROFILE                 save the profile
//   ini SECTION KEY VALUE        write a key of the host's private ini file ("Kavrun.ini"
//                                with env 1, else "Velkin.ini"), e.g. the port set-up of a
//                                profile: section "<profile name> PortSetup"
//   list                         print the objects, tools, communication objects, requests
//                                and the bound I/O objects
//   menu                         print the plug-in menu entries
#include "tool.h"

#include <cstdio>

#include "appbase.h"
#include "appref.h"
#include "apotext.h"
#include "apptool.h"
#include "cdvact.h"
#include "datasheetrpt.h"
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

// The tool links the report library, so the library is attached before any
// driver record names it: it fixes its ini names where a host would load it.
void ReportLibraryLoaded() { FixReportIniNames(); }

void LoadDriver(int index)
{
    if (!LoadDriverDll(index))
        throw Failure{std::string("cannot load plug-in ") + DriverTable[index]->Library};
    ReportLibraryLoaded();
}

void Env(const Words& w) { ZNEnvironment = uint16_t(Arg(w, 1, "the host kind")); }

void Driver(const Words& w)
{
    long id = Arg(w, 1, "the driver id");
    const std::string& library = Text(w, 2, "a library name");
    long type = Arg(w, 3, "the driver type");
    std::string description = w.size() > 4 ? w[4] : library;
    int index = FindDriver(library.c_str());
    if (index < 0) index = AddDriver(int(id), library.c_str(), description.c_str(), int(type));
    if (index < 0) throw Failure{"the driver table is full"};
    LoadDriver(index);
}

void Drivers(const Words& w)
{
    const std::string& path = Text(w, 1, "a driver list file");
    if (!LoadDriverFile(nullptr, path.c_str(), Canvas)) throw Failure{"cannot read " + path};
    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && !DriverTable[i]->Loaded) LoadDriver(i);
}

void New(const Words&)
{
    ::array.clear();
    APToolArray.clear();
    WCArray.clear();
    DRarray.clear();
    Last = nullptr;
    Device = nullptr;
}

void Open(const Words& w)
{
    const std::string& path = Text(w, 1, "a profile");
    if (!LoadProfile(path.c_str(), Canvas)) throw Failure{"cannot open " + path};
    ReportLibraryLoaded();
    Last = nullptr;
    Device = nullptr;
}

void Save(const Words& w)
{
    const std::string& path = Text(w, 1, "a profile");
    if (!SaveProfile(path.c_str(), Canvas)) throw Failure{"cannot save " + path};
}

void Ini(const Words& w)
{
    const std::string& section = Text(w, 1, "a section");
    const std::string& key = Text(w, 2, "a key");
    const std::string& value = Text(w, 3, "a value");
    const char* file = ZNEnvironment == 1 ? "Kavrun.ini" : "Velkin.ini";
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file))
        throw Failure{std::string("cannot write ") + file};
}

void List(const Words&)
{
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
}

void Menu(const Words&)
{
    for (MenuClass* m : MenuArray)
        if (m) std::printf("menu 0x%x type 0x%x class %u \"%s\"\n", unsigned(m->CommandId), m->TypeId,
                           m->ObjectClass, m->Caption);
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"env", Env}, {"driver", Driver}, {"drivers", Drivers}, {"new", New}, {"open", Open},
                     {"save", Save}, {"ini", Ini}, {"list", List}, {"menu", Menu})
