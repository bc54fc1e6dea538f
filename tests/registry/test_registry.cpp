// The plug-in registry: binding by ordinal, refused libraries and names, the
// driver list file, the driver table limit, and the plug-in menu entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "appref.h"
#include "globals.h"
#include "menuarray.h"
#include "registry.h"
#include "registryfixture.h"
#include "testsupport.h"

using namespace regtest;

namespace {

// The default member initialisers read the five entry-point table sizes when an instance is made.
// A `TableSizes` built before a call and another built after it therefore compare the tables'
// growth.
struct TableSizes {
    size_t toolCreate = ToolCreateTable.size(), toolLoad = ToolLoadTable.size(),
           comm = CommCreateTable.size(), childCreate = ChildCreateTable.size(),
           childLoad = ChildLoadTable.size();
    bool operator==(const TableSizes& o) const
    {
        return toolCreate == o.toolCreate && toolLoad == o.toolLoad && comm == o.comm &&
               childCreate == o.childCreate && childLoad == o.childLoad;
    }
};

// Returns the first non-null menu entry with this type id, or nullptr if none has it.
MenuClass* MenuEntryOf(uint32_t type)
{
    for (MenuClass* m : MenuArray)
        if (m && m->TypeId == type) return m;
    return nullptr;
}

}  // namespace

// For each driver type, the member pointers name the tables that must grow by exactly one. A
// type-1 library grows only the comm table, so its second slot is nullptr and is skipped.
TEST(Registry, EachDriverTypeFilesItsOrdinalsOnce)
{
    ClearPluginLog();
    struct Case { const char* library; int type; size_t TableSizes::*grows[2]; };
    const Case cases[] = {
        {"FakeChartA.dll", 0, {&TableSizes::toolCreate, &TableSizes::toolLoad}},
        {"FakeComm.dll", 1, {&TableSizes::comm, nullptr}},
        {"FakeChild.dll", 2, {&TableSizes::childCreate, &TableSizes::childLoad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        int index = DriverIndex(c.library, c.type);
        ASSERT_GE(index, 0);
        TableSizes before;
        ASSERT_TRUE(LoadDriverDll(index));
        TableSizes after;
        for (auto member : c.grows)
            if (member) {
                EXPECT_EQ(after.*member, before.*member + 1);
            }
        // A library bound directly here, not through a profile, is marked loaded with
        // `FromProfile` 0.
        EXPECT_EQ(DriverTable[index]->Loaded, 1);
        EXPECT_EQ(DriverTable[index]->FromProfile, 0);

        // Checking the row again must not file the entry points a second time.
        EXPECT_TRUE(LoadDriverDll(index));
        // The second call still reports success, yet every table keeps the size it had after the
        // first load.
        EXPECT_TRUE(TableSizes() == after);
    }

    // The bound functions are the plug-ins' own: calling them reaches the log.
    APToolCreateFn toolCreate = ToolCreateTable.back();
    ChildAPCreateFn childCreate = ChildCreateTable.back();
    SetupWComDrvFn commCreate = CommCreateTable.back();
    toolCreate(40);
    childCreate(0x2000009, POINT{12, 34});
    commCreate(0x1000001, nullptr);
    auto log = PluginLog();
    // The log writes type numbers in hex: `toolCreate(40)` logs "28", since 40 = 0x28.
    EXPECT_NE(std::find(log.begin(), log.end(), "FakeChartA create 28"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "FakeChild create 2000009 at 12,34"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "FakeComm create 1000001 window null"), log.end());
}

// A library without one of the ordinals it must export is refused as a whole. No table grows, the
// module is unloaded, and the menu entry it registered for type 0x2000040 is removed. `NextMenuId`
// still advances past the id it used.
TEST(Registry, LibraryMissingAnOrdinalIsRefusedAndUnloaded)
{
    int index = DriverIndex("FakeNoLoad.dll", 0);
    ASSERT_GE(index, 0);
    size_t menuEntries = MenuArray.size();
    uint16_t nextId = NextMenuId;
    TableSizes before;
    EXPECT_FALSE(LoadDriverDll(index));
    EXPECT_EQ(DriverTable[index]->Loaded, 0);
    EXPECT_TRUE(TableSizes() == before);
    EXPECT_EQ(GetModuleHandleA("FakeNoLoad.dll"), nullptr) << "the refused library is unloaded";
    EXPECT_EQ(MenuArray.size(), menuEntries) << "its menu entry goes with it";
    EXPECT_EQ(MenuEntryOf(0x2000040), nullptr);
    EXPECT_GT(NextMenuId, nextId) << "ids are never given twice";
}

// Any name with a folder, a drive prefix, "..", a doubled dot before the extension or a UNC prefix
// is refused. The copy in another folder checks that a full path cannot load it.
TEST(Registry, OnlyBareLibraryNamesAreLoaded)
{
    // A copy of a stand-in plug-in in another folder must not be reachable.
    testsupport::TempDir dir;
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe);
    // The cut keeps the trailing backslash, so the library name can be appended directly.
    folder.erase(folder.find_last_of('\\') + 1);
    ASSERT_TRUE(CopyFileA((folder + "FakeChild.dll").c_str(), dir.file("Elsewhere.dll").c_str(), FALSE));

    const std::string elsewhere = dir.file("Elsewhere.dll");
    const char* refused[] = {
        elsewhere.c_str(), "..\\bin\\FakeChild.dll", "../bin/FakeChild.dll", "C:FakeChild.dll",
        "sub\\FakeChild.dll", "sub/FakeChild.dll", "..", "FakeChild..dll", "\\\\server\\share\\x.dll", "",
    };
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsBareLibraryName(name));
        int index = AddDriver(7, name, "refused", 2);
        // `AddDriver` makes no row for an empty name and returns -1. Every other refused name gets
        // a row that then fails to load.
        if (!*name) {
            EXPECT_EQ(index, -1) << "an empty name is no entry";
            continue;
        }
        ASSERT_GE(index, 0);
        TableSizes before;
        EXPECT_FALSE(LoadDriverDll(index));
        EXPECT_EQ(DriverTable[index]->Loaded, 0);
        EXPECT_TRUE(TableSizes() == before);
    }
    EXPECT_EQ(GetModuleHandleA("Elsewhere.dll"), nullptr);
    // Bare names of the form "name.dll" pass.
    EXPECT_TRUE(IsBareLibraryName("FakeChild.dll"));
    EXPECT_TRUE(IsBareLibraryName("Zenmar4.dll"));
}

// A row whose name differs only in letter case refers to a library already loaded. Loading it
// again fails and files no entry points twice.
TEST(Registry, SameLibraryUnderAnotherNameIsNotFiledAgain)
{
    ASSERT_GE(LoadFake("FakeChartB.dll", 0), 0);
    int index = DriverIndex("FAKECHARTB.DLL", 0);
    ASSERT_GE(index, 0);
    TableSizes before;
    EXPECT_FALSE(LoadDriverDll(index));
    EXPECT_TRUE(TableSizes() == before);
}

// An index below zero or beyond `DriverCount` is refused before anything is touched. Type 3 runs
// in a child process, where `FakeComm.dll` has not been loaded yet, so the module-handle check
// shows it was never loaded.
TEST(Registry, UnknownDriverTypeFilesNothing)
{
    EXPECT_FALSE(LoadDriverDll(DriverCount + 1)) << "an index past the count does nothing";
    EXPECT_FALSE(LoadDriverDll(-1));
    // In a child process, where the library is not loaded yet.
    EXPECT_EXIT(
        {
            int index = AddDriver(9, "FakeComm.dll", "type three", 3);
            TableSizes before;
            bool refused = index >= 0 && !LoadDriverDll(index) && DriverTable[index]->Loaded == 0;
            bool untouched = TableSizes() == before && !GetModuleHandleA("FakeComm.dll");
            std::exit(refused && untouched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Registry, DriverListLinesOfBothEndingsAndAShortLastLine)
{
    testsupport::TempDir dir;
    auto line = [](const char* id, const char* lib, const char* desc, const char* type) {
        char text[80];
        // Each field is left-justified and padded to its width; 80 bytes hold the 71 columns and
        // the terminator.
        std::snprintf(text, sizeof text, "%-3s%-16s%-50s%-2s", id, lib, desc, type);
        return std::string(text);
    };
    std::string list = line("11", "ListOne.dll", "First listed driver", "0") + "\r\n" +
                       line("12", "ListTwo.dll", "Second, with LF only", "2") + "\n" +
                       line("13", "ListOne.dll", "Same name again", "1") + "\r\n" +
                       line("14", "ListThree.dll", "Description that fills all fifty columns of it!!!!", "1") + "\n" +
                       line("15", "ListShort.dll", "cut short", "0").substr(0, 60);
    ASSERT_EQ(line("1", "a", "b", "0").size(), 71u);
    std::string path = dir.file("drivers.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(list.begin(), list.end())));

    int before = DriverCount;
    ASSERT_TRUE(LoadDriverFile(nullptr, path.c_str(), nullptr));
    ASSERT_EQ(DriverCount, before + 3);
    struct Expect { int id; const char* library; const char* description; int type; };
    const Expect expect[] = {
        {11, "ListOne.dll", "First listed driver", 0},
        {12, "ListTwo.dll", "Second, with LF only", 2},
        {14, "ListThree.dll", "Description that fills all fifty columns of it!!!!", 1},
    };
    for (int i = 0; i < 3; ++i) {
        const DriverStruct& d = *DriverTable[before + i];
        EXPECT_EQ(d.DriverId, expect[i].id);
        EXPECT_STREQ(d.Library, expect[i].library);
        EXPECT_STREQ(d.Description, expect[i].description);
        EXPECT_EQ(d.DriverType, expect[i].type);
        EXPECT_STREQ(d.ObDesc, "QVXDriver");
        EXPECT_EQ(d.ObC, 16);
        EXPECT_EQ(d.ObSize, 184);
        EXPECT_EQ(d.FromProfile, 0);
        EXPECT_EQ(d.Loaded, 0) << "the list does not load libraries";
    }
    // The truncated last line leaves no row at all for its library.
    EXPECT_EQ(FindDriver("ListShort.dll"), -1);

    // Read again: every name is listed already.
    ASSERT_TRUE(LoadDriverFile(nullptr, path.c_str(), nullptr));
    EXPECT_EQ(DriverCount, before + 3);
}

// A list file that cannot be opened makes `LoadDriverFile` return false. It also shows one error
// box, owned by the window passed in.
TEST(Registry, DriverListThatCannotBeOpened)
{
    testsupport::ClearBoxes();
    HWND owner = testsupport::MakeTestWindow();
    EXPECT_FALSE(LoadDriverFile(nullptr, "no such folder\\drivers.txt", owner));
    ASSERT_EQ(testsupport::Boxes().size(), 1u);
    EXPECT_EQ(testsupport::Boxes()[0].text, "Error Opening Driver File for input");
    EXPECT_EQ(testsupport::Boxes()[0].caption, "Error");
    EXPECT_EQ(testsupport::Boxes()[0].owner, owner);
    DestroyWindow(owner);
}

// Two hundred fillers more than fill the table. The test then needs `DriverCount` to equal
// `DriverTableSize` and one more `AddDriver` to return -1.
TEST(Registry, DriverTableRefusesEntriesBeyondItsSize)
{
    // In a child process: the full table would stay full for the other tests.
    EXPECT_EXIT(
        {
            int added = 0;
            for (int i = 0; i < 200; ++i) {
                // The names run from Filler000 to Filler199, so no two rows share a name.
                char name[32];
                std::snprintf(name, sizeof name, "Filler%03d.dll", i);
                if (AddDriver(i, name, "filler", 0) >= 0) ++added;
            }
            bool ok = DriverCount == DriverTableSize && AddDriver(1, "OneMore.dll", "", 0) == -1;
            std::exit(ok && added > 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Menu ids are handed out one after another from `NextMenuId`. A caption is cut to 19 characters:
// "A caption far longer…" becomes "A caption far longe".
TEST(Menu, EntriesAreNumberedShownOnceAndDispatched)
{
    uint16_t first = NextMenuId;
    MenuClass* a = new MenuClass(0x2000001, "Square lamp");
    MenuClass* b = new MenuClass(37, "Event recorder");
    MenuClass* c = new MenuClass(0x1000001, "A caption far longer than nineteen");
    AddMenuArrayItems(a);
    AddMenuArrayItems(b);
    AddMenuArrayItems(c);
    EXPECT_EQ(a->CommandId, first);
    EXPECT_EQ(b->CommandId, first + 1);
    EXPECT_EQ(c->CommandId, first + 2);
    EXPECT_EQ(NextMenuId, first + 3);
    ASSERT_EQ(MenuArray.back(), c);

    // A null menu takes nothing: the entries stay unshown.
    MenuArrayOnDisplay(nullptr, nullptr);
    EXPECT_EQ(a->Shown, 0);

    HMENU menu = CreatePopupMenu();
    MenuArrayOnDisplay(nullptr, menu);
    // Shown twice, each entry is added to the menu only once; its `Shown` flag marks it as already
    // in the menu.
    MenuArrayOnDisplay(nullptr, menu);
    int count = GetMenuItemCount(menu);
    int found = 0;
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        UINT id = GetMenuItemID(menu, i);
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        if (id == UINT(c->CommandId)) {
            ++found;
            EXPECT_STREQ(text, "A caption far longe");
        }
        if (id == UINT(a->CommandId)) {
            EXPECT_STREQ(text, "Square lamp");
        }
    }
    EXPECT_EQ(found, 1) << "shown once";
    EXPECT_EQ(a->Shown, 1);
    DestroyMenu(menu);

    // Dispatching an entry's id sets `AppCommand` to 1 and `APWidget` to its type. In these cases
    // `ObjectClass` equals the type's top byte: 0x2000001 → 2, 0x1000001 → 1, 37 → 0.
    struct Case { MenuClass* entry; int objectClass; };
    for (const Case& k : {Case{a, 2}, Case{b, 0}, Case{c, 1}}) {
        AppCommand = 0;
        MenuArrayOnDispatch(nullptr, unsigned(k.entry->CommandId), 0);
        EXPECT_EQ(ObjectClass, k.objectClass);
        EXPECT_EQ(AppCommand, 1);
        EXPECT_EQ(APWidget, int(k.entry->TypeId));
    }
    AppCommand = 0;
    APWidget = 5;
    // 0x6fff belongs to no entry, so both globals keep the values set just before.
    MenuArrayOnDispatch(nullptr, 0x6fff, 0);
    EXPECT_EQ(AppCommand, 0) << "an id of no entry changes nothing";
    EXPECT_EQ(APWidget, 5);
    // The global command is cleared so later tests do not see a pending command.
    AppCommand = 0;
}

// Loading a plug-in registers its menu entry. The chart's caption is its library's name, and the
// child entry's object class is 2.
TEST(Menu, PluginsRegisterTheirEntryWhenLoaded)
{
    ASSERT_GE(LoadFake("FakeChartA.dll", 0), 0);
    ASSERT_GE(LoadFake("FakeChild.dll", 2), 0);
    MenuClass* chart = MenuEntryOf(40);
    MenuClass* child = MenuEntryOf(0x2000009);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(chart->Caption, "FakeChartA");
    EXPECT_GE(chart->CommandId, FirstMenuId);
    EXPECT_EQ(child->ObjectClass, 2);
}
