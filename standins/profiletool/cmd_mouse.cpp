// Mouse commands, as the host's canvas passes its mouse events:
//
//   mode N                       edit mode for the mouse commands below (0 select, 1 place,
//                                3 move, 5 resize, 7 text, 9 rubber band)
//   press X Y [FLAGS]            left button down at X,Y (FLAGS: key flags, default 1; 5 with shift)
//   drag X Y [FLAGS]             mouse move to X,Y (default flags 1: the button held)
//   release X Y                  left button up at X,Y
//   snap N                       snapping to the grid off (0) or on (1)
//   selection                    print the selected objects, tools and the edit mode
#include "tool.h"

#include <cstdio>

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
namespace {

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

void ModeCmd(const Words& w) { Mode = int(Arg(w, 1, "the edit mode")); }

void Mouse(const Words& w)
{
    const std::string& c = w[0];
    POINT at = {int(Arg(w, 1, "x")), int(Arg(w, 2, "y"))};
    unsigned flags = c == "release" ? 0u : 1u;
    if (w.size() > 3) flags = unsigned(Arg(w, 3, "the key flags"));
    if (c == "press") {
        UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseClickMenu);
        DoLButtonDown(Canvas, flags, at, &Mode, APWidget, -1, -1, 0, 0);
        KillTimer(nullptr, timer);
    } else if (c == "drag") {
        DoMouseMove(Canvas, flags, at, &Mode, APWidget, -1, -1, 0, 0);
    } else {
        DoLButtonUp(Canvas, flags, at, &Mode, APWidget, -1, -1, 0, 0);
    }
}

void Snap(const Words& w) { GSnap = Arg(w, 1, "0 or 1") != 0; }

void Selection(const Words&)
{
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i] && ::array[i]->IsSelected == 1) PrintObject("selected object", i, ::array[i]);
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i] && APToolArray[i]->IsSelected == 1) PrintObject("selected tool", i, APToolArray[i]);
    std::printf("mode %d\n", Mode);
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"mode", ModeCmd}, {"press", Mouse}, {"drag", Mouse}, {"release", Mouse}, {"snap", Snap},
                     {"selection", Selection})
