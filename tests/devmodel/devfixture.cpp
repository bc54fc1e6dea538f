/*
 * Sets up the device-model tests, clears shared lists and finds device parts by name. ClearAll
 * empties the object list, the tool list, the queued requests and the pending records. SetUp
 * clears first, and only on the first run in a process registers and loads TestCtrl.dll and caches
 * its placement entry in a static. The Find helpers walk a device's linked lists, return the first
 * part whose name matches, and return null on a miss.
 */
#include "devfixture.h"

#include <cstring>

#include "apptool.h"
#include "profile.h"

namespace devtest {

// Shared by all tests so the plug-in is looked up once; it is null until the first SetUp succeeds,
// and PlaceLamp must not run before that.
PlaceLampFn DevModel::placeLamp_ = nullptr;

void ClearAll()
{
    // The front is read again on every pass because deleting one object can remove others from the
    // list (deleting a device takes its lamps), so a loop over a fixed range could reach freed
    // entries.
    while (!::array.empty()) {
        APPOBJ* o = ::array.front();
        ::array.erase(::array.begin());
        delete o;
    }
    while (!APToolArray.empty()) {
        APPTool* t = APToolArray.back();
        APToolArray.pop_back();
        delete t;
    }
    // Requests are released after objects and tools are gone, and pending records are deleted and
    // the list emptied so the next load starts with none.
    ReleaseRequests();
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
}

void DevModel::SetUp()
{
    ClearAll();
    testsupport::ClearBoxes();
    // The driver is added only if FindDriver does not know it; a failed ASSERT returns early from
    // SetUp and leaves placeLamp_ null, so the next test tries again.
    if (!placeLamp_) {
        int index = FindDriver("TestCtrl.dll");
        if (index < 0) index = AddDriver(7, "TestCtrl.dll", "TestCtrl.dll", 2);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(LoadDriverDll(index));
        HMODULE module = GetModuleHandleA("TestCtrl.dll");
        ASSERT_NE(module, nullptr);
        // The export is fetched by ordinal through GetProcAddress, and the cast goes through void*
        // to turn the returned procedure pointer into PlaceLampFn.
        placeLamp_ = reinterpret_cast<PlaceLampFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(3))));
        ASSERT_NE(placeLamp_, nullptr);
    }
}

void DevModel::TearDown() { ClearAll(); }

CDvDevice* DevModel::PlaceDevice()
{
    APPOBJ* made = APCreate(TestCtrlDeviceType, nullptr, POINT{5, 5});
    return dynamic_cast<CDvDevice*>(made);
}

CDvIODevice* DevModel::PlaceLamp(CDvDevice* device, int ax, int ay, int tx, int ty, int lx, int ly)
{
    // Yields null when the plug-in returns nothing or an object that is not a CDvIODevice.
    return dynamic_cast<CDvIODevice*>(placeLamp_(device, ax, ay, tx, ty, lx, ly));
}

CDvAct* FindAct(CDvDevice* device, const char* name)
{
    // A null device or a device without firmware gives an empty walk and so null; the first action
    // whose name matches wins.
    for (CDvAct* a = device && device->Fw ? device->Fw->ActList : nullptr; a; a = a->NextAct())
        if (std::strcmp(a->ActName, name) == 0) return a;
    return nullptr;
}

CDvTermAct* FindTermAct(CDvDevice* device, const char* name)
{
    // Searches the term-acts of each action in list order and returns the first name match across
    // all of them.
    for (CDvAct* a = device && device->Fw ? device->Fw->ActList : nullptr; a; a = a->NextAct())
        for (CDvTermAct* t = a->CDvTAct; t; t = t->NextTermAct())
            if (std::strcmp(t->Name, name) == 0) return t;
    return nullptr;
}

CDvTermination* FindTerminal(CDvDevice* device, const char* assembly, const char* terminal)
{
    CDvTermAsm* a = device ? device->FindTermAsm(assembly) : nullptr;
    return a ? a->FindTerm(terminal) : nullptr;
}

std::vector<std::string> AssemblyNames(CDvDevice* device)
{
    std::vector<std::string> names;
    // Unlike the Find helpers there is no null check, so device must be non-null here.
    for (CDvTermAsm* a = device->TAList; a; a = a->NextAsm()) names.push_back(a->Name);
    return names;
}

std::vector<std::string> ActionNames(CDvDevice* device)
{
    std::vector<std::string> names;
    // Needs both device and device->Fw to be non-null.
    for (CDvAct* a = device->Fw->ActList; a; a = a->NextAct()) names.push_back(a->ActName);
    return names;
}

}  // namespace devtest
