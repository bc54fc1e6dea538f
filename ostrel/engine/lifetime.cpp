#include "lifetime.h"

#include <algorithm>

#include "appbase.h"
#include "apptool.h"
#include "globals.h"
#include "iobase.h"
#include "mouse.h"
#include "rqthread.h"
#include "wbvled.h"
#include "wcomct.h"
#include "wiomsg.h"

namespace {

// Whether the object was on the list.
template <class T>
bool ClearEntry(std::vector<T*>& list, const APPBase* going)
{
    bool found = false;
    for (T*& entry : list) {
        if (entry != going) continue;
        entry = nullptr;
        found = true;
    }
    return found;
}

// Objects that went through ObjectDestroyed and are about to be deleted:
// their destructors find nothing left to do.
std::vector<const APPBase*> g_forgotten;

// `offCanvas`: a canvas object that its caller took off the canvas list;
// the list is not searched for it (no canvas object is another's capture tool).
void Forget(APPBase* going, bool askTools, bool offCanvas = false)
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
    bool canvasObject = offCanvas;
    if (!offCanvas) {
        // Objects that feed a tool that goes lose only that link.
        for (APPOBJ* o : ::array)
            if (o && o != going && o->CaptureTool == going) o->CaptureTool = nullptr;
        canvasObject = ClearEntry(::array, going);
    }
    // Lamps name tools by pointer, and a lamp need not be listed to hold one.
    // A canvas object is never a tool: a screen's release does not walk the
    // lamps once for every object.
    if (!canvasObject) ForgetToolInLampLists(going);
    ClearEntry(WCArray, going);
    ClearEntry(APToolArray, going);
    UnregisterCommLed(going);
    if (APB == going) APB = nullptr;
    if (LMenuOwner == going) LMenuOwner = nullptr;
    if (APO == going) APO = nullptr;
    MouseForget(going);
}

// Marks the object as forgotten, once: a device's own destructor runs the
// destroyed path again after its deleter did, and a second mark would make
// the safety net skip a later object at the same address.
bool IsForgotten(const APPBase* going)
{
    return std::find(g_forgotten.begin(), g_forgotten.end(), going) != g_forgotten.end();
}

void Remember(const APPBase* going)
{
    if (!IsForgotten(going)) g_forgotten.push_back(going);
}

}  // namespace

void ObjectDestroyed(APPBase* going, bool askTools)
{
    if (!going) return;
    EngineGuard lock;
    // A device's destructor runs the path again after its deleter did:
    // nothing holds it any more, and walking the whole canvas list again for
    // every object would make releasing a screen quadratic.
    if (IsForgotten(going)) return;
    Forget(going, askTools);
    Remember(going);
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

namespace {

// Destroys the objects of the list from its first entry to its last. Each
// entry is cleared before its object goes, so the destroyed path need not
// search the list for it and a screen of any size goes in one pass. An object
// that deletes others it owns (a device its wired lamps, a gateway its units)
// takes them off the list itself; the walk goes on from where it stands.
template <class T>
void DestroyEvery(std::vector<T*>& list, bool canvas)
{
    for (size_t i = 0;; ++i) {
        T* going = nullptr;
        {
            EngineGuard lock;
            if (i >= list.size()) {
                list.clear();
                return;
            }
            going = list[i];
            if (!going) continue;
            list[i] = nullptr;
            Forget(going, true, canvas);
            Remember(going);
        }
        delete going;
    }
}

}  // namespace

void DestroyListedObjects()
{
    DestroyEvery(::array, true);
    DestroyEvery(WCArray, false);
    DestroyEvery(APToolArray, false);
    ActiveToolIndex = -1;
}

void ReleaseScreen()
{
    std::vector<WIOMsg*> requests;
    {
        EngineGuard lock;
        requests.swap(DRarray);
        DRq.DRQPos = 0;
        DRq.DRQReplyPos = -1;
        CalloutPending = false;
        CalloutRequest.Device = nullptr;
        CalloutRequest.Action = nullptr;
        CalloutRequest.Group = nullptr;
        CalloutRequest.Parm2 = nullptr;
        ClearCommLeds();
    }
    DestroyListedObjects();
    // The actions took their requests off the list they were on, which no
    // longer holds them: every request listed before goes here.
    for (WIOMsg* request : requests) delete request;
}
