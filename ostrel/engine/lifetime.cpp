#include "lifetime.h"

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

template <class T>
bool Listed(const std::vector<T*>& list, const APPBase* object)
{
    for (T* entry : list)
        if (entry == object) return true;
    return false;
}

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

void ObjectDestroyed(APPBase* going, bool askTools) { Forget(going, askTools); }

void ObjectDestructed(APPBase* going)
{
    if (!going) return;
    EngineGuard lock;
    Forget(going, Listed(::array, going) || Listed(WCArray, going) || Listed(APToolArray, going));
}
