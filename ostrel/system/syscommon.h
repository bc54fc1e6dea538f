// What the system objects share: loaded layers kept in range, texts and
// connectors that a copy takes as its own, and the claiming of an owned
// connector record after a load.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

class APPBase;
class Persist;

namespace sysobj {

// A stored layer outside -1..65535 becomes -1 (every layer).
inline int32_t LoadedLayer(int32_t layer) { return layer < -1 || layer > 65535 ? -1 : layer; }

// `to` gets copies of the texts of `from`'s chain (its own chain is left
// alone, so call it on an object without texts).
void CopyTexts(APPBase& to, const APPBase& from);

// Appends plain string entries to a context menu.
void AppendItems(HMENU menu, std::initializer_list<std::pair<UINT, const char*>> items);

// The pending record of type `type` owned by `owner`, or null.
Persist* OwnedRecord(const APPBase& owner, int type);

// The box (x, y) to (x + w, y + h) as a rectangle.
inline RECT BoxOf(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

}  // namespace sysobj
