// Plug-in menu entries: every plug-in registers one entry per object type it
// offers for placement; the library numbers them from 0x7000, appends them to
// the host's menu and turns a chosen entry into a placement request.
#pragma once

#include <windows.h>
#include <cstdint>

#include "ostrel_api.h"

class MenuClass;
class APPBase;

enum : uint16_t { FirstMenuId = 0x7000 };

OSTREL_API extern uint16_t NextMenuId;      // the next command id to give
OSTREL_API extern HMENU HostMenu;           // set by SetupMenuHandle
OSTREL_API extern HWND HostMenuWindow;
OSTREL_API extern HMENU FrameMenu;          // the runtime program's frame menu

OSTREL_API void AddMenuArrayItems(MenuClass* entry);
OSTREL_API void SetupMenuHandle(HWND window, HMENU menu);
OSTREL_API void GetFrameMenuHandle(HMENU menu);
// Appends the entries not shown yet to `menu` and redraws the menu bar.
OSTREL_API void MenuArrayOnDisplay(HWND window, HMENU menu);
// Sets the placement request (ObjectClass, AppCommand 1, APWidget) of the entry with this id.
OSTREL_API void MenuArrayOnDispatch(HWND window, unsigned id, long lParam);
// Hands a command of an object's own menu items to the object.
OSTREL_API void LMenuItemDispatch(APPBase* object, HWND window, unsigned id, long lParam);
OSTREL_API void LoadVelkinMenu();
