/*
 * Builds the display tests' fakes and resets the shared registries. FakeDevice gets a data map
 * over a zero-filled buffer of the given size, and Bind points an I/O point at a slice of that
 * map. ClearAll deletes every canvas object, tool and pending record before and after each
 * DisplayTest.
 */
#include "displayfixture.h"

namespace disptest {

FakeDevice::FakeDevice(unsigned size) : CDvDevice(nullptr, 0, 0, 40, 40, "device")
{
    DataMap = new CDvDMap(nullptr, 0);
    DataMap->Buffer = new uint8_t[size]();
    DataMap->BufferLength = size;
}

void FakeDevice::ExecuteCmd(HWND, unsigned char command, unsigned char state, CDvData*)
{
    Commands.push_back({command, state});
}

void Bind(CDvIODevice* point, FakeDevice* device, int pos, unsigned length, bool keepOrder)
{
    point->CDvTOwner = device;
    point->CDvDMapPos = int16_t(pos);
    point->DataLength = uint16_t(length);
    point->ByteOrder = keepOrder ? 1 : 0;
}

void ClearAll()
{
    while (!::array.empty()) {
        APPOBJ* o = ::array.back();
        ::array.pop_back();
        delete o;
    }
    while (!APToolArray.empty()) {
        APPTool* t = APToolArray.back();
        APToolArray.pop_back();
        delete t;
    }
    for (Persist* p : PersArray) delete p;
    PersArray.clear();
}

void DisplayTest::SetUp()
{
    ClearAll();
    testsupport::ClearBoxes();
    CurrentLayer = -1;
}

void DisplayTest::TearDown() { ClearAll(); }

}  // namespace disptest
