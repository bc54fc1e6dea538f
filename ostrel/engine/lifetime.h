// The one path by which a canvas object, communication object or tool leaves
// the system. Whatever deletes an object (an editing command, a plug-in, a
// device dialog, or the object's own destructor before it frees anything the
// request thread may reach) lets ObjectDestroyed run first; the base
// destructor runs ObjectDestructed as a safety net for the rest:
//
//   - the capture tools drop it (DeleteReference on the tools only: value
//     displays and event LEDs answer DeleteReference by dropping all their
//     own tool links, whatever object is named),
//   - the binary-value lamps' event entries that name it forget it,
//   - its entry in the canvas lists becomes null (walks skip null entries),
//   - the communication lamps, the size reference APB, the owner of the
//     open plug-in menu LMenuOwner, the mouse's hit list, text placement and
//     active tool forget it.
//
// All of this happens under the engine lock, so the request thread never
// meets the object again once the call returns.
#pragma once

#include <cstddef>

#include "ostrel_api.h"

class APPBase;

// `askTools` false: the caller has already asked every tool (the tool delete
// command's reference step).
OSTREL_API void ObjectDestroyed(APPBase* going, bool askTools = true);

// The destructors' safety net: the same for an object that did not go
// through ObjectDestroyed before its deletion (nothing for one that did).
OSTREL_API void ObjectDestructed(APPBase* going);

// Destroys every canvas object, then every communication object, then every
// tool, each in list order through the destroyed path (the tools still listed
// drop it first), and empties the three lists. Objects that other objects own
// and delete (a device's wired lamps, a gateway's units) are not deleted twice.
OSTREL_API void DestroyListedObjects();

// Destroys the whole screen, as a profile load drops it, requests included.
// The request thread reaches objects only through the request list, the
// pending callout and the communication lamps; all three are cut under the
// engine lock first, so a running thread never meets an object that is being
// destroyed. Then every object goes (DestroyListedObjects) and, last, the
// requests that were listed.
OSTREL_API void ReleaseScreen();

// Inside the library: the mouse handling forgets the object (mouse.cpp).
void MouseForget(APPBase* going);
// Inside the library: the mouse handling learns that the tool list lost the
// entry at `index` (later tools moved down by one).
void MouseToolErased(size_t index);
