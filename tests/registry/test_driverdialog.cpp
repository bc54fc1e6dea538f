// The driver dialog and the statistics dialog, driven through their templates.
// A program of its own: the dialog marks the driver list as shown for good.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "appref.h"
#include "dialogdriver.h"
#include "globals.h"
#include "iobase.h"
#include "apptool.h"
#include "menuarray.h"
#include "profile.h"
#include "registry.h"
#include "registryfixture.h"
#include "testsupport.h"

using testsupport::DialogDriver;

namespace {

// Texts the dialog sends to the host window; RecordStatus collects them.
std::vector<std::string> g_status;
WNDPROC g_previous = nullptr;

// Subclass procedure for the host window. It records the text of each message 1029 that carries a
// non-null pointer, then passes every message to the earlier procedure so the window behaves as
// before.
LRESULT CALLBACK RecordStatus(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (message == 1029 && second) g_status.push_back(reinterpret_cast<const char*>(second));
    return CallWindowProcA(g_previous, window, message, first, second);
}

// One row of the driver list file in fixed columns of 3, 16, 50 and 2 characters ended by CR LF;
// for example, id "21" is padded to "21 ".
std::string ListLine(const char* id, const char* library, const char* description, const char* type)
{
    char text[80];
    std::snprintf(text, sizeof text, "%-3s%-16s%-50s%-2s\r\n", id, library, description, type);
    return text;
}

// Check state of every row of list view 1006, in row order.
std::vector<bool> CheckStates(HWND dialog)
{
    HWND list = GetDlgItem(dialog, 1006);
    std::vector<bool> states;
    int n = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) states.push_back(ListView_GetCheckState(list, i) != 0);
    return states;
}

}  // namespace

TEST(DriverDialog, ListsTheTableAndLoadsACheckedRow)
{
    testsupport::TempDir dir;
    // FakeChild is loaded before the dialog opens, so its row starts checked and greyed; the file
    // lists it again under id 23 with another description.
    ASSERT_GE(regtest::LoadFake("FakeChild.dll", 2, 23), 0);
    std::string list = ListLine("21", "FakeComm.dll", "Communication stand-in", "1") +
                       ListLine("22", "Missing.dll", "Not installed", "0") +
                       ListLine("23", "FakeChild.dll", "Listed again", "2");
    std::string path = dir.file("drivers.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::vector<uint8_t>(list.begin(), list.end())));

    HWND window = testsupport::MakeTestWindow("host", 640, 480, true);
    // The earlier procedure is kept so RecordStatus can forward each message to it.
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(RecordStatus)));
    HMENU menu = CreateMenu();
    SetupMenuHandle(window, menu);

    std::vector<std::string> rows;
    std::vector<bool> before, afterComm, afterMissing;
    COLORREF loadedRow = 0, plainRow = 0;
    DialogDriver driver;
    // The steps run in order against the open dialog: read the rows, take the check states, sample
    // the colour of rows 0 and 2, check row 1, try to check row 2, then press OK.
    driver.ExpectCaption("Install New Drivers")
        .ReadList(1006, &rows)
        .Do([&](HWND dialog) { before = CheckStates(dialog); })
        .Do([&](HWND dialog) {
            HWND listView = GetDlgItem(dialog, 1006);
            RECT row0 = {}, row2 = {}, client = {};
            ListView_GetItemRect(listView, 0, &row0, LVIR_BOUNDS);
            ListView_GetItemRect(listView, 2, &row2, LVIR_BOUNDS);
            GetClientRect(listView, &client);
            RedrawWindow(listView, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
            HDC dc = GetDC(listView);
            // Sampling 10 pixels in from the right edge, at the middle of each row, compares a
            // loaded row's background with an unloaded one.
            loadedRow = GetPixel(dc, client.right - 10, (row0.top + row0.bottom) / 2);
            plainRow = GetPixel(dc, client.right - 10, (row2.top + row2.bottom) / 2);
            ReleaseDC(listView, dc);
        })
        .Do([&](HWND dialog) {
            ListView_SetCheckState(GetDlgItem(dialog, 1006), 1, TRUE);
            afterComm = CheckStates(dialog);
        })
        .Do([&](HWND dialog) {
            ListView_SetCheckState(GetDlgItem(dialog, 1006), 2, TRUE);
            afterMissing = CheckStates(dialog);
        })
        .Press(IDOK);
    // Taken before the dialog so the test can show that OK added exactly one communication entry.
    size_t commTable = CommCreateTable.size();
    DisplayDriverList(window, path.c_str());
    ASSERT_TRUE(driver.AllOpened());

    // The loaded FakeChild row comes first and shows its library name; the other two rows show
    // their descriptions from the file.
    std::vector<std::string> expectRows = {"FakeChild.dll", "Communication stand-in", "Not installed"};
    EXPECT_EQ(rows, expectRows);
    EXPECT_EQ(before, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(afterComm, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(afterMissing, (std::vector<bool>{true, true, false})) << "a library that cannot load is unchecked";
    EXPECT_EQ(loadedRow, COLORREF(0xC0C0C0)) << "a loaded driver's row is greyed";
    EXPECT_NE(plainRow, COLORREF(0xC0C0C0));

    int comm = FindDriver("FakeComm.dll");
    ASSERT_GE(comm, 0);
    // OK loaded the checked FakeComm row and took its id 21 from the list file.
    EXPECT_EQ(DriverTable[comm]->Loaded, 1);
    EXPECT_EQ(DriverTable[comm]->DriverId, 21);
    EXPECT_EQ(CommCreateTable.size(), commTable + 1);
    EXPECT_EQ(DriverTable[FindDriver("Missing.dll")]->Loaded, 0);
    EXPECT_EQ(g_status, (std::vector<std::string>{"Choose from the list of drivers"}));

    // OK appended the plug-ins' entries to the host menu.
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[32] = {};
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"FakeChild", "FakeComm"}));

    // Shown once: the list file is not read again, the dialog still opens.
    std::vector<std::string> again;
    DialogDriver second;
    second.ExpectCaption("Install New Drivers").ReadList(1006, &again).PressEscape();
    // After the first showing the list file is not read again, so this returns false.
    EXPECT_FALSE(LoadDriverFile(nullptr, path.c_str(), window));
    // A list file that does not exist still opens the dialog, and it shows the same rows as
    // before.
    DisplayDriverList(window, "no such list.txt");
    EXPECT_EQ(again, expectRows);

    SetupMenuHandle(nullptr, nullptr);
    DestroyWindow(window);
    DestroyMenu(menu);
}

TEST(DriverDialog, StatisticsShowTheListCounts)
{
    ::array.clear();
    APToolArray.clear();
    WCArray.clear();
    APPOBJ a(nullptr, 0, 0, 10, 10, "a"), b(nullptr, 0, 0, 10, 10, "b");
    APPTool tool(nullptr, 0, 0, 10, 10, "tool");
    ::array.push_back(&a);
    ::array.push_back(&b);
    APToolArray.push_back(&tool);

    // Controls 1000, 1001 and 1007 show the sizes of the object list, the communication list and
    // the tool list; the communication list was cleared, so it shows "0".
    std::string app, comms, tools;
    DialogDriver driver;
    driver.ExpectCaption("Velkin Device Statistics")
        .ReadText(1000, &app)
        .ReadText(1001, &comms)
        .ReadText(1007, &tools)
        .Press(IDOK);
    DisplayStats(nullptr);
    EXPECT_TRUE(driver.AllOpened());
    EXPECT_EQ(app, "2");
    EXPECT_EQ(comms, "0");
    EXPECT_EQ(tools, "1");
    ::array.clear();
    APToolArray.clear();
}
