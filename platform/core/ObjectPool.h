#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace tl
{

namespace detail
{
/// Kills every tween whose target is `item`, one of its components, or anything under it.
void KillTweensOf(GameObject& item);
} // namespace detail

/// Reusable copies of one original: a game object, or a component type whose object is copied.
/// An item is free while its own object is inactive: the holder gives it back by deactivating it
/// (an item hidden only by an inactive parent stays in use). Get hands out the first free item in
/// list order, without activating it (the caller places it, then activates it), and with no tween
/// still running on it. The pool owns its items; it never shrinks and never destroys them.
template <class T>
class ObjectPool
{
    static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>);

public:
    /// Makes `count` copies of `original` at `position` with no rotation under `parent`, each
    /// deactivated, appended in order. When every item is in use, Get makes `growBy` more the same
    /// way (0: the pool never grows). `original` must outlive the pool's growth (a template does).
    void Create(const T& original, int count, int growBy, Transform* parent = nullptr,
                const Vector3& position = Vector3())
    {
        m_Original = const_cast<T*>(&original);
        m_Parent = parent;
        m_Position = position;
        m_GrowBy = std::max(growBy, 0);
        Grow(count);
    }

    /// The first free item in list order, growing the pool by its chunk when none is free; null
    /// when none is free and the pool does not grow.
    T* Get()
    {
        if (T* item = FirstFree())
            return item;
        if (m_GrowBy == 0)
            return nullptr;
        Grow(m_GrowBy);
        return FirstFree();
    }

    /// Every item, free or in use, in list order.
    const std::vector<Ref<T>>& Items() const { return m_Items; }
    int Count() const { return static_cast<int>(m_Items.size()); }

private:
    static GameObject& ObjectOf(T& item)
    {
        if constexpr (std::is_same_v<T, GameObject>)
            return item;
        else
            return item.GetGameObject();
    }

    T* FirstFree()
    {
        // Items are never destroyed by design; one destroyed anyway leaves the list.
        std::erase_if(m_Items, [](const Ref<T>& item) { return !item; });
        for (const Ref<T>& ref : m_Items)
        {
            GameObject& object = ObjectOf(*ref);
            if (!object.ActiveSelf() && !object.IsDestroying())
            {
                detail::KillTweensOf(object);
                return ref.Get();
            }
        }
        return nullptr;
    }

    void Grow(int count)
    {
        if (count > 0 && !m_Original)
        {
            Log::Error("ObjectPool: the original is unset or destroyed; the pool cannot grow");
            return;
        }
        for (int i = 0; i < count; ++i)
        {
            GameObject& original = ObjectOf(*m_Original);
            GameObject& copy =
                original.GetWorld().Instantiate(original, m_Position, Quaternion::Identity(), m_Parent.Get());
            copy.SetActive(false);
            if constexpr (std::is_same_v<T, GameObject>)
                m_Items.push_back(&copy);
            else
                m_Items.push_back(copy.GetComponent<T>());
        }
    }

    Ref<T> m_Original;
    Ref<Transform> m_Parent;
    Vector3 m_Position;
    int m_GrowBy = 0;
    std::vector<Ref<T>> m_Items;
};

} // namespace tl
