/*
 * Small helpers shared by the system objects: copying a text chain, filling a context menu, and
 * finding the pending record that an object owns.
 */
#include "syscommon.h"

#include "apotext.h"
#include "appbase.h"
#include "globals.h"

namespace sysobj {

void CopyTexts(APPBase& to, const APPBase& from)
{
    // Centred texts are tested first because they are also APOText and would otherwise be copied
    // as plain ones. Other links are skipped.
    for (APOLink* link = from.TextChain; link; link = link->Next) {
        APOText* copy = nullptr;
        if (auto* centred = dynamic_cast<const APOCText*>(link)) copy = new APOCText(centred);
        else if (auto* text = dynamic_cast<const APOText*>(link)) copy = new APOText(text);
        if (!copy) continue;
        copy->Next = nullptr;
        copy->Attach(&to);
    }
}

void AppendItems(HMENU menu, std::initializer_list<std::pair<UINT, const char*>> items)
{
    for (const auto& item : items) AppendMenuA(menu, MF_STRING, item.first, item.second);
}

Persist* OwnedRecord(const APPBase& owner, int type)
{
    int i = Persist::GetIdViaOwner(owner.ObId, unsigned(owner.ObC), unsigned(type));
    return i >= 0 ? PersArray[size_t(i)] : nullptr;
}

}  // namespace sysobj
