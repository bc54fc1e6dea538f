/*
 * Keeps the plug-in menu entries. AddMenuArrayItems gives each entry the next command id and lists
 * it, MenuArrayOnDisplay appends the entries not yet shown to a host menu, and MenuArrayOnDispatch
 * turns a chosen id into a placement request.
 */
#include "menuarray.h"

#include "appbase.h"
#include "appref.h"
#include "globals.h"

uint16_t NextMenuId = FirstMenuId;
HMENU HostMenu = nullptr;
HWND HostMenuWindow = nullptr;
HMENU FrameMenu = nullptr;

void AddMenuArrayItems(MenuClass* entry)
{
    if (!entry) return;
    // Ids go up by one for each entry, starting at FirstMenuId.
    entry->CommandId = NextMenuId;
    TerminateText(entry->Caption);
    MenuArray.push_back(entry);
    ++NextMenuId;
}

void SetupMenuHandle(HWND window, HMENU menu)
{
    HostMenuWindow = window;
    HostMenu = menu;
}

void GetFrameMenuHandle(HMENU menu) { FrameMenu = menu; }

void MenuArrayOnDisplay(HWND, HMENU menu)
{
    for (MenuClass* entry : MenuArray) {
        if (!entry || entry->Shown) continue;
        TerminateText(entry->Caption);
        // Shown becomes 1 only when AppendMenuA succeeds, so an entry that failed is tried again
        // on the next display.
        entry->Shown = AppendMenuA(menu, MF_STRING, UINT_PTR(uint32_t(entry->CommandId)), entry->Caption) ? 1 : 0;
    }
    DrawMenuBar(hWndMain);
}

void MenuArrayOnDispatch(HWND, unsigned id, long)
{
    for (MenuClass* entry : MenuArray) {
        // There is no break: if ids repeat, the last matching entry sets the request.
        if (!entry || unsigned(entry->CommandId) != id) continue;
        ObjectClass = entry->ObjectClass;
        AppCommand = 1;
        APWidget = int(entry->TypeId);
    }
}

void LMenuItemDispatch(APPBase* object, HWND window, unsigned id, long lParam)
{
    if (object) object->DoLMenu(window, static_cast<unsigned short>(id), lParam);
}

void LoadVelkinMenu() {}
