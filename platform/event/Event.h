#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>

namespace tl
{

/// A multicast event. Handlers are bound to an owner so that an owner can remove what it added;
/// an owner that is an engine object and has been destroyed is never called (and its handlers are
/// dropped). Raising is safe while handlers add or remove themselves or others: a handler removed
/// (or muted by its gate) during a raise is not called after that, one added during a raise is first
/// called by the next raise. Behaviours subscribe with Behaviour::Listen, which needs no removal.
template <class... Args>
class Event
{
public:
    using Id = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds `handler` for `owner`; returns an id that Remove(Id) takes.
    Id Add(const void* owner, std::function<void(Args...)> handler)
    {
        return Push(owner, std::move(handler), {}, nullptr);
    }

    /// Adds `handler` for the engine object `owner`, heard only while `gate` reads true (read at each
    /// call; it must live as long as the owner) and dropped once the owner is destroyed. The form
    /// behind Behaviour::Listen.
    Id AddGated(Object& owner, const bool& gate, std::function<void(Args...)> handler)
    {
        const Id id = Push(&owner, std::move(handler), {}, owner.Life());
        m_Handlers.back().gate = &gate;
        return id;
    }

    /// Adds `owner->method`; the same pair can be added more than once and is removed one at a time.
    template <class C>
    Id Add(C* owner, void (C::*method)(Args...))
    {
        MethodKey key;
        static_assert(sizeof(method) <= sizeof(key.bytes));
        std::memcpy(key.bytes, &method, sizeof(method));
        key.size = sizeof(method);
        LifeBlock* life = nullptr;
        if constexpr (std::is_base_of_v<Object, C>)
            life = owner->Life();
        return Push(
            owner, [owner, method](Args... args) { (owner->*method)(args...); }, key, life);
    }

    void Remove(Id id)
    {
        for (Handler& h : m_Handlers)
            if (h.id == id && !h.removed)
            {
                Drop(h);
                break;
            }
        Settle();
    }

    /// Removes the handler most recently added for `owner->method`.
    template <class C>
    void Remove(C* owner, void (C::*method)(Args...))
    {
        MethodKey key;
        std::memcpy(key.bytes, &method, sizeof(method));
        key.size = sizeof(method);
        for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
            if (!it->removed && it->owner == owner && it->method == key)
            {
                Drop(*it);
                break;
            }
        Settle();
    }

    /// Removes every handler of `owner`.
    void RemoveAll(const void* owner)
    {
        for (Handler& h : m_Handlers)
            if (!h.removed && h.owner == owner)
                Drop(h);
        Settle();
    }

    void Clear()
    {
        for (Handler& h : m_Handlers)
            if (!h.removed)
                Drop(h);
        Settle();
    }

    /// Calls every handler present when the raise began, in the order they were added.
    void Raise(Args... args)
    {
        ++m_Raising;
        const size_t count = m_Handlers.size();
        for (size_t i = 0; i < count; ++i)
        {
            Handler& h = m_Handlers[i]; // a deque: adding during the raise moves nothing
            if (h.removed)
                continue;
            if (h.life != nullptr && h.life->object == nullptr)
            {
                Drop(h);
                continue;
            }
            if (h.gate != nullptr && !*h.gate)
                continue;
            h.fn(args...);
        }
        if (--m_Raising == 0 && m_Dropped > 0)
            Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    /// Handlers present, not removed and whose owner is alive (muted ones included).
    size_t Count() const
    {
        size_t n = 0;
        for (const Handler& h : m_Handlers)
            n += h.removed || (h.life != nullptr && h.life->object == nullptr) ? 0 : 1;
        return n;
    }

    ~Event()
    {
        for (Handler& h : m_Handlers)
            LifeBlock::Release(h.life);
    }

private:
    struct MethodKey
    {
        unsigned char bytes[2 * sizeof(void*)] = {};
        size_t size = 0;
        bool operator==(const MethodKey& o) const
        {
            return size == o.size && std::memcmp(bytes, o.bytes, size) == 0;
        }
    };
    struct Handler
    {
        Id id;
        const void* owner;
        std::function<void(Args...)> fn;
        MethodKey method;
        LifeBlock* life;
        bool removed = false;
        const bool* gate = nullptr; ///< Read only while `life` says the owner is alive.
    };

    Id Push(const void* owner, std::function<void(Args...)> fn, MethodKey key, LifeBlock* life)
    {
        // Owners destroyed since the last raise leave here, so an event seldom raised does not grow.
        if (m_Raising == 0)
            for (Handler& h : m_Handlers)
                if (!h.removed && h.life != nullptr && h.life->object == nullptr)
                    Drop(h);
        Settle();
        Id id = ++m_NextId;
        m_Handlers.push_back({id, owner, std::move(fn), key, LifeBlock::Acquire(life), false});
        return id;
    }

    /// Marks `h` removed; the list is compacted by Settle, never under a loop over it.
    void Drop(Handler& h)
    {
        h.removed = true;
        LifeBlock::Release(h.life);
        h.life = nullptr;
        ++m_Dropped;
    }

    /// Frees the dropped handlers unless a raise is under way (the handler may be the one running).
    void Settle()
    {
        if (m_Raising == 0 && m_Dropped > 0)
            Compact();
    }

    void Compact()
    {
        std::erase_if(m_Handlers, [](const Handler& h) { return h.removed; });
        m_Dropped = 0;
    }

    std::deque<Handler> m_Handlers;
    Id m_NextId = 0;
    int m_Raising = 0;
    size_t m_Dropped = 0;
};

} // namespace tl
