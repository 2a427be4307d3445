#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tl
{

class Component;

/// The components of one exact type (see ObjectIndex).
struct ObjectIndexBucket
{
    struct Entry
    {
        Component* component = nullptr; ///< Null: a hole left by a component that went.
        uint64_t serial = 0;            ///< Its object's creation number.
    };
    std::vector<Entry> entries;
    size_t holes = 0;
    bool behaviours = false; ///< The type is a Behaviour (it has an enabled flag).
};

/// The world's components by their exact type, each list in the order a walk over every object (in
/// creation order) and its components would meet them: what finding objects by type reads, so that a
/// search visits only the components of matching types.
class ObjectIndex
{
public:
    using Bucket = ObjectIndexBucket;
    using Entry = ObjectIndexBucket::Entry;

    /// Files `component` under its exact type; `serial` orders its object among the others.
    void Add(Component& component, uint64_t serial);
    void Remove(Component& component);

    /// The buckets of every type that is a T, in the order their types first appeared.
    template <class T>
    const std::vector<Bucket*>& BucketsOf() const;

    /// True when `a` comes before `b` in the walk over every object and its components.
    static bool Before(const Entry& a, const Entry& b);

private:
    struct Query
    {
        std::vector<Bucket*> matching;
        std::vector<Bucket*> undecided; ///< Empty when last seen: no component to test yet.
        size_t seen = 0;
    };

    static Component* FirstOf(const Bucket& bucket);
    /// A number of its own for each type asked about, 0, 1, 2...: where its query is kept.
    static size_t NewQuerySlot();
    void Compact(Bucket& bucket);

    std::unordered_map<std::type_index, Bucket*> m_ByType;
    std::vector<std::unique_ptr<Bucket>> m_Buckets;
    /// By query slot (the same types are asked every frame); a deque, so that growing it leaves the
    /// queries being read in place.
    mutable std::deque<Query> m_Queries;
};

template <class T>
const std::vector<ObjectIndex::Bucket*>& ObjectIndex::BucketsOf() const
{
    static const size_t slot = NewQuerySlot();
    if (slot >= m_Queries.size())
        m_Queries.resize(slot + 1);
    Query& query = m_Queries[slot];
    for (; query.seen < m_Buckets.size(); ++query.seen)
        query.undecided.push_back(m_Buckets[query.seen].get());
    if (!query.undecided.empty())
        std::erase_if(query.undecided,
                      [&query](Bucket* bucket)
                      {
                          // A type is a T or not whichever of its components is asked.
                          Component* sample = FirstOf(*bucket);
                          if (sample == nullptr)
                              return false;
                          if (dynamic_cast<T*>(sample) != nullptr)
                              query.matching.push_back(bucket);
                          return true;
                      });
    return query.matching;
}

} // namespace tl
