#include "pending.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "appbase.h"
#include "globals.h"
#include "persist.h"
#include "wiomsg.h"

namespace {

struct Key {
    unsigned a, b, c;
    bool operator==(const Key& o) const { return a == o.a && b == o.b && c == o.c; }
    bool operator<(const Key& o) const
    {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return c < o.c;
    }
};

Key OwnerKey(const Persist* p) { return {p->OwnerId, p->OwnerType, unsigned(p->ObC)}; }
Key IdKey(const Persist* p) { return {p->ObId, unsigned(p->ObC), 0}; }

// An index of a list by a key of its entries: the (key, position) pairs of
// the list sorted once, so that one build and a binary search per lookup
// replace a scan per lookup. It is built on first use and rebuilt whenever
// the list's length changed behind it (a caller erased or added directly).
template <class List, Key (*KeyOf)(const Persist*)>
struct ListIndex {
    struct Entry {
        Key key;
        size_t at;
        bool operator<(const Entry& o) const { return key < o.key || (key == o.key && at < o.at); }
    };
    std::vector<Entry> entries;
    size_t size = 0;
    bool built = false;

    void Build(const List& list)
    {
        entries.clear();
        entries.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) entries.push_back({KeyOf(list[i]), i});
        std::sort(entries.begin(), entries.end());
        size = list.size();
        built = true;
    }
    void Clear()
    {
        entries = std::vector<Entry>{};
        built = false;
    }
    // First position after `after` whose entry has the key; -1 for none.
    int Next(const List& list, const Key& key, int after)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!built || list.size() != size) Build(list);
            Entry from{key, after < 0 ? 0 : size_t(after) + 1};
            bool stale = false;
            for (auto it = std::lower_bound(entries.begin(), entries.end(), from);
                 it != entries.end() && it->key == key; ++it) {
                const Persist* p = list[it->at];
                if (!p) continue;                 // taken meanwhile
                if (KeyOf(p) == key) return int(it->at);
                stale = true;                     // the list moved under the index
                break;
            }
            if (!stale) return -1;
            built = false;
        }
        return -1;
    }
};

Persist* AsPersist(APPOBJ* o) { return reinterpret_cast<Persist*>(o); }

struct CanvasList {
    const std::vector<APPOBJ*>& list;
    size_t size() const { return list.size(); }
    const Persist* operator[](size_t i) const { return reinterpret_cast<const Persist*>(list[i]); }
};

ListIndex<std::vector<Persist*>, OwnerKey> g_pending;
ListIndex<CanvasList, IdKey> g_canvas;
bool g_claiming = false;
// The requests claimed during this load, by their record's place in the file.
std::unordered_map<WIOMsg*, size_t> g_claimedRequests;

// The claimed requests keep the slots of the request list they were given
// and take them in the order of their records.
void RestoreSavedRequestOrder()
{
    std::vector<size_t> slots;
    std::vector<std::pair<size_t, WIOMsg*>> claimed;
    for (size_t i = 0; i < DRarray.size(); ++i) {
        auto found = g_claimedRequests.find(DRarray[i]);
        if (found == g_claimedRequests.end()) continue;
        slots.push_back(i);
        claimed.emplace_back(found->second, DRarray[i]);
    }
    std::stable_sort(claimed.begin(), claimed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < slots.size(); ++k) DRarray[slots[k]] = claimed[k].second;
    g_claimedRequests.clear();
}

}  // namespace

void BeginClaims()
{
    g_claiming = true;
    g_pending.Clear();
    g_canvas.Clear();
}

void EndClaims()
{
    g_claiming = false;
    RestoreSavedRequestOrder();
    g_pending.Clear();
    g_canvas.Clear();
    PersArray.erase(std::remove(PersArray.begin(), PersArray.end(), nullptr), PersArray.end());
}

int NextPending(unsigned ownerId, unsigned ownerType, unsigned type, int after)
{
    if (g_claiming) return g_pending.Next(PersArray, Key{ownerId, ownerType, type}, after);
    for (size_t i = after < 0 ? 0 : size_t(after) + 1; i < PersArray.size(); ++i) {
        const Persist* p = PersArray[i];
        if (p && p->OwnerId == ownerId && p->OwnerType == ownerType && unsigned(p->ObC) == type) return int(i);
    }
    return -1;
}

Persist* DetachPending(size_t index)
{
    if (index >= PersArray.size()) return nullptr;
    Persist* record = PersArray[index];
    // While claiming, the slot stays (empty) so that later positions hold.
    if (g_claiming) PersArray[index] = nullptr;
    else PersArray.erase(PersArray.begin() + long(index));
    return record;
}

int FindCanvasObject(unsigned id, unsigned type)
{
    if (g_claiming) return g_canvas.Next(CanvasList{::array}, Key{id, type, 0}, -1);
    for (size_t i = 0; i < ::array.size(); ++i) {
        const Persist* p = AsPersist(::array[i]);
        if (p && p->ObId == id && unsigned(p->ObC) == type) return int(i);
    }
    return -1;
}

void NoteClaimedRequest(WIOMsg* request, size_t index)
{
    if (g_claiming && request) g_claimedRequests[request] = index;
}
