#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace tl
{

class Object;

/// A shared liveness record: `object` is cleared when what it names goes away, and the record is
/// freed when the last holder lets go. Single-threaded by design, like the whole frame loop.
template <class T>
struct Liveness
{
    T* object = nullptr;
    uint32_t refs = 0;

    static Liveness* Acquire(Liveness* record)
    {
        if (record != nullptr)
            ++record->refs;
        return record;
    }
    static void Release(Liveness* record)
    {
        if (record != nullptr && --record->refs == 0)
            delete record;
    }
};

/// The liveness record of one object, shared by every Ref to it.
using LifeBlock = Liveness<Object>;

/// Base of everything the scene owns (game objects and components). An object copied (cloned) gets
/// a liveness record of its own.
class Object
{
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    /// Unique per process, never reused.
    uint64_t GetInstanceID() const { return m_InstanceID; }
    /// False once the object has been destroyed (after the end of the frame of its Destroy).
    bool IsAlive() const { return m_Life->object != nullptr; }
    LifeBlock* Life() const { return m_Life; }

protected:
    /// Called by the engine when the object is really destroyed: every Ref to it tests false from now.
    void MarkDestroyed() { m_Life->object = nullptr; }
    friend class World;

private:
    LifeBlock* m_Life;
    uint64_t m_InstanceID;
};

/// A weak reference to an object of type T (or to an interface T of such an object). It tests false
/// once the object is destroyed; holding raw pointers across frames is a bug, holding a Ref is not.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    Ref(const Ref& o) : m_Block(LifeBlock::Acquire(o.m_Block)), m_Ptr(o.m_Ptr) {}
    Ref(Ref&& o) noexcept : m_Block(std::exchange(o.m_Block, nullptr)), m_Ptr(std::exchange(o.m_Ptr, nullptr))
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : m_Block(LifeBlock::Acquire(o.Block())), m_Ptr(o.Get())
    {
    }
    ~Ref() { LifeBlock::Release(m_Block); }

    Ref& operator=(const Ref& o)
    {
        if (this != &o)
        {
            LifeBlock* old = m_Block;
            m_Block = LifeBlock::Acquire(o.m_Block);
            m_Ptr = o.m_Ptr;
            LifeBlock::Release(old);
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept
    {
        if (this != &o)
        {
            LifeBlock::Release(m_Block);
            m_Block = std::exchange(o.m_Block, nullptr);
            m_Ptr = std::exchange(o.m_Ptr, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* target)
    {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Reset(nullptr);
        return *this;
    }

    /// The object, or null when unset or destroyed.
    T* Get() const { return (m_Block != nullptr && m_Block->object != nullptr) ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    LifeBlock* Block() const { return m_Block; }

    void Reset(T* target)
    {
        LifeBlock* old = m_Block;
        m_Block = nullptr;
        m_Ptr = target;
        if (target != nullptr)
            m_Block = LifeBlock::Acquire(ObjectOf(target)->Life());
        LifeBlock::Release(old);
    }

private:
    static const Object* ObjectOf(T* target)
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return target;
        else
            return dynamic_cast<const Object*>(target);
    }

    LifeBlock* m_Block = nullptr;
    T* m_Ptr = nullptr;
};

} // namespace tl
