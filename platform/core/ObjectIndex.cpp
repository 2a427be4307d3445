/*
 * Keeps a bucket of components for each exact C++ type, ordered by the serial passed to Add. A
 * component remembers its bucket and slot, so Remove needs no search: it leaves a hole, and
 * Compact later closes the holes. Whatever moves entries must also rewrite their m_IndexSlot.
 */
#include "platform/core/ObjectIndex.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace tl
{

namespace
{
constexpr size_t kMinHolesToCompact = 32;

size_t PositionInObject(const Component& component)
{
    const auto& all = component.GetGameObject().Components();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &component)
            return i;
    return all.size();
}
} // namespace

bool ObjectIndex::Before(const Entry& a, const Entry& b)
{
    if (a.serial != b.serial)
        return a.serial < b.serial;
    // The scan of the object's component list is needed only when serials tie.
    return PositionInObject(*a.component) < PositionInObject(*b.component);
}

void ObjectIndex::Add(Component& component, uint64_t serial)
{
    Bucket*& slot = m_ByType[typeid(component)];
    if (slot == nullptr)
    {
        m_Buckets.push_back(std::make_unique<Bucket>());
        // The bucket is held by unique_ptr, so this pointer and those in the components stay valid
        // as m_Buckets grows.
        slot = m_Buckets.back().get();
        slot->behaviours = dynamic_cast<Behaviour*>(&component) != nullptr;
    }
    Bucket& bucket = *slot;
    component.m_IndexBucket = &bucket;
    // Objects are mostly given components in creation order; a component added later to an older
    // object goes to its object's place.
    if (bucket.entries.empty() || bucket.entries.back().serial <= serial)
    {
        component.m_IndexSlot = bucket.entries.size();
        bucket.entries.push_back({&component, serial});
        return;
    }
    // Holes must go first, because the renumbering loop below dereferences each entry's component.
    Compact(bucket);
    // Equal serials keep their order of arrival: adding 3 to 1, 3, 5 puts it at index 2 and moves
    // 5 to slot 3.
    auto at = std::upper_bound(bucket.entries.begin(), bucket.entries.end(), serial,
                               [](uint64_t s, const Entry& e) { return s < e.serial; });
    at = bucket.entries.insert(at, {&component, serial});
    for (auto it = at; it != bucket.entries.end(); ++it)
        it->component->m_IndexSlot = static_cast<size_t>(it - bucket.entries.begin());
}

void ObjectIndex::Remove(Component& component)
{
    Bucket* bucket = component.m_IndexBucket;
    if (bucket == nullptr)
        return;
    // The emptied entry keeps its serial and place, so the order and the other slots still hold.
    bucket->entries[component.m_IndexSlot].component = nullptr;
    component.m_IndexBucket = nullptr;
    ++bucket->holes;
    // With 32 holes, 64 entries are left alone (64 > 64 fails) while 63 are compacted.
    if (bucket->holes >= kMinHolesToCompact && bucket->holes * 2 > bucket->entries.size())
        Compact(*bucket);
}

size_t ObjectIndex::NewQuerySlot()
{
    static size_t next = 0;
    // Numbers run from 0 and are shared by the whole process, not by one index.
    return next++;
}

Component* ObjectIndex::FirstOf(const Bucket& bucket)
{
    for (const Entry& entry : bucket.entries)
        if (entry.component != nullptr)
            return entry.component;
    return nullptr;
}

void ObjectIndex::Compact(Bucket& bucket)
{
    if (bucket.holes == 0)
        return;
    std::erase_if(bucket.entries, [](const Entry& e) { return e.component == nullptr; });
    for (size_t i = 0; i < bucket.entries.size(); ++i)
        bucket.entries[i].component->m_IndexSlot = i;
    bucket.holes = 0;
}

} // namespace tl
