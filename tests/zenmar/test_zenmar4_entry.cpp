// Zenmar4.dll loaded the way a profile's driver record loads it: its menu
// entry, its entry points bound by ordinal, its exported request record.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "modbus_rtu.h"
#include "registry.h"
#include "testsupport.h"

TEST(Zenmar4Entry, LoadsAsAChildDevicePluginWithItsMenuEntryAndRequestRecord)
{
    size_t menus = MenuArray.size();
    size_t creates = ChildCreateTable.size();
    size_t loads = ChildLoadTable.size();
    int index = AddDriver(9, "Zenmar4.dll", "Zenmar4", DriverStruct::ChildDriver);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(LoadDriverDll(index));
    EXPECT_EQ(ChildCreateTable.size(), creates + 1);
    EXPECT_EQ(ChildLoadTable.size(), loads + 1);

    ASSERT_EQ(MenuArray.size(), menus + 1);
    const MenuClass* entry = MenuArray.back();
    EXPECT_STREQ(entry->Caption, "FUJI ZENMAR4 ");
    EXPECT_EQ(entry->TypeId, 0x2000009u);

    HMODULE plugin = GetModuleHandleA("Zenmar4.dll");
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(GetModuleHandleA("Sefrin.dll"), nullptr);
    auto* record = reinterpret_cast<DataStruct*>(GetProcAddress(plugin, "dStruct"));
    auto** pointer = reinterpret_cast<DataStruct**>(GetProcAddress(plugin, "d"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(*pointer, record);
    EXPECT_EQ(GetProcAddress(plugin, "ChildAPCreate"), nullptr) << "entry points by ordinal only";
    EXPECT_EQ(GetProcAddress(plugin, "ChildLoad"), nullptr);

    // Other plug-ins' ids: nothing is placed, nothing is read.
    testsupport::TempDir dir;
    std::string path = dir.file("other.prf");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(100, 0x5A)));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    size_t objects = array.size();
    for (int type : {0x2000027, 0x2000033, 34, 40, 16}) {
        ChildCreateTable.back()(type, POINT{10, 10});
        ChildLoadTable.back()(type, file);
        EXPECT_EQ(array.size(), objects) << std::hex << type;
        EXPECT_EQ(FTell(file), 0) << std::hex << type;
    }
    CloseHandle(file);
}
