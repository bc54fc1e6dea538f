#include "lifetime.h"

#include <algorithm>

#include "appbase.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "rqthread.h"
#include "wcomct.h"

namespace {

template <class T>
void ClearEntry(std::vector<T*>& list, const APPBase* going)
{
    for (T*& entry : list)
        if (entry == going) entry = nullptr;
}

// Objects that went through ObjectDestroyed and are about to be deleted:
// their destructors find nothing left to do.
std::vector<const APPBase*> g_forgotten;

void Forget(APPBase* going, bool askTools)
{
    if (!going) return;
    EngineGuard lock;
    if (askTools) {
        // By index: a tool's answer may not change the list, but a walk by
        // index cannot be invalidated if one does.
        for (size_t i = 0; i < APToolArray.size(); ++i) {
            APPTool* tool = APToolArray[i];
            if (tool && tool != going) tool->DeleteReference(going);
        }
    }
    // Objects that feed a tool that goes lose only that link.
    for (APPOBJ* o : ::array)
        if (o && o != going && o->CaptureTool == going) o->CaptureTool = nullptr;
    ClearEntry(::array, going);
    ClearEntry(WCArray, going);
    ClearEntry(APToolArray, going);
    UnregisterCommLed(going);
    if (APB == going) APB = nullptr;
    if (LMenuOwner == going) LMenuOwner = nullptr;
    if (APO == going) APO = nullptr;
    MouseForget(going);
}

}  // namespace

void ObjectDestroyed(APPBase* going, bool askTools)
{
    if (!going) return;
    EngineGuard lock;
    Forget(going, askTools);
    g_forgotten.push_back(going);
}

void ObjectDestructed(APPBase* going)
{
    if (!going) return;
    EngineGuard lock;
    auto found = std::find(g_forgotten.begin(), g_forgotten.end(), going);
    if (found != g_forgotten.end()) {
        g_forgotten.erase(found);
        return;
    }
    Forget(going, true);
}
