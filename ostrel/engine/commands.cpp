#include "commands.h"

#include "globals.h"
#include "iobase.h"

void ArrayOnIOSetup(HWND window, int* cmd, HINSTANCE module)
{
    // By index, re-reading the size: a set-up may add objects to the list.
    for (size_t i = 0; i < ::array.size(); ++i) {
        APPOBJ* object = ::array[i];
        if (!object || !object->IsSelected) continue;
        object->DefineIOSetup(nullptr, object, module, window);
        if (i < ::array.size() && ::array[i] == object) object->DeSelect(window, -1, -1);
    }
    // Tested after the set-ups: one of them may have chosen the shared driver.
    if (GlobalUseCommDrv) {
        for (size_t i = 0; i < ::array.size(); ++i)
            if (::array[i]) ::array[i]->AttachIOResource(window, 0, 0);
    }
    if (cmd) *cmd = 0;
}
