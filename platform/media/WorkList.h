#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tl
{

/// The components of one kind that have per-frame work, walked by a system. Each member keeps its
/// own slot (-1 while absent), so joining and leaving cost O(1). Removal during a walk leaves a hole
/// that is compacted before the next walk; members added during a walk are first visited next walk.
template <class T>
class WorkList
{
public:
    /// Adds `item`, whose slot is `slot`; nothing when it is already a member.
    void Add(T& item, int& slot)
    {
        if (slot >= 0)
            return;
        slot = static_cast<int>(m_Items.size());
        m_Items.push_back({&item, &slot});
    }

    /// Removes the member whose slot is `slot`; nothing when it is not a member.
    void Remove(int& slot)
    {
        if (slot < 0)
            return;
        m_Items[static_cast<size_t>(slot)] = {nullptr, nullptr};
        ++m_Holes;
        slot = -1;
    }

    /// Calls `fn(T&)` for every member present when the walk began and still present.
    template <class Fn>
    void ForEach(Fn&& fn)
    {
        Compact();
        const size_t count = m_Items.size();
        const bool outer = !m_Walking;
        m_Walking = true;
        for (size_t i = 0; i < count; ++i)
            if (T* item = m_Items[i].first)
                fn(*item);
        if (outer)
            m_Walking = false;
    }

    size_t Size() const { return m_Items.size() - m_Holes; }

private:
    void Compact()
    {
        if (m_Holes == 0 || m_Walking)
            return;
        size_t out = 0;
        for (auto& entry : m_Items)
            if (entry.first != nullptr)
            {
                *entry.second = static_cast<int>(out);
                m_Items[out++] = entry;
            }
        m_Items.resize(out);
        m_Holes = 0;
    }

    std::vector<std::pair<T*, int*>> m_Items;
    size_t m_Holes = 0;
    bool m_Walking = false;
};

} // namespace tl
