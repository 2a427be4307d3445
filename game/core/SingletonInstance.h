#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tg
{

/// The base of a service component that must outlive its scene: there is one T, found in the loaded
/// scenes or made on first use, and it survives scene loads. A T that comes alive while another
/// live T is registered destroys its own object. T derives from SingletonInstance<T>.
template <class T>
class SingletonInstance : public tl::Behaviour
{
public:
    /// The one T: the registered one while it lives, else the first active T of the loaded scenes,
    /// else a new one on a new object named after T (which survives scene loads). Needs a world.
    static T* Instance()
    {
        if (instance)
            return instance.Get();
        instance = tl::FindObjectOfType<T>();
        if (!instance)
        {
            tl::GameObject& object = tl::World::Current().CreateGameObject(tl::TypeOf<T>().name);
            instance = &object.template AddComponent<T>();
        }
        return instance.Get();
    }

protected:
    /// The creation step: the first T registers itself and survives scene loads; a later T, while
    /// the first lives, destroys its own object.
    void OnCreate() override
    {
        T* self = dynamic_cast<T*>(this);
        if (self == nullptr)
        {
            tl::Log::Error("SingletonInstance<", tl::TypeOf<T>().name, ">: ", GetGameObject().GetName(),
                           " holds a ", Type().name, ", which is not a ", tl::TypeOf<T>().name);
            return;
        }
        // Instance() may have found this very component before its creation step ran (a T read by
        // another component's creation step in the same scene load): that is the one, not a second.
        if (instance && instance.Get() != self)
        {
            tl::Destroy(GetGameObject());
            return;
        }
        instance = self;
        tl::DontDestroyOnLoad(GetGameObject());
    }

private:
    inline static tl::Ref<T> instance;
};

} // namespace tg
