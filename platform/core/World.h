#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectIndex.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/routine/DelayedCalls.h"
#include "platform/routine/RoutineScheduler.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tl
{

class Input;

/// An engine service that takes part in the frame (physics, tweens, navigation, the window).
/// Each hook runs at its place in the frame order of World::Tick.
class WorldSystem
{
public:
    virtual ~WorldSystem() = default;
    /// After the OnFixedUpdate of every fixed step: physics steps and trigger messages.
    virtual void FixedStep(float /*fixedDt*/) {}
    /// After every OnUpdate.
    virtual void Update(float /*dt*/, float /*unscaledDt*/) {}
    /// After due calls and sequences: tweens and their callbacks.
    virtual void Animate(float /*dt*/, float /*unscaledDt*/) {}
    /// After every OnLateUpdate.
    virtual void LateUpdate() {}
    /// Last, in the window only.
    virtual void Render() {}
    /// At the very end of every frame, and when the app loses focus, pauses or quits: write what
    /// must survive a kill.
    virtual void Persist() {}
};

/// The scene of objects and the frame loop: one world per process, reached as World::Current().
class World
{
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// The world of this process; it must exist.
    static World& Current();
    static World* TryCurrent();

    /// Runs one frame of `realDt` seconds, in the fixed frame order (see World.cpp).
    void Tick(float realDt);

    Clock& GetClock() { return m_Clock; }
    const Clock& GetClock() const { return m_Clock; }
    RandomSource& GetRandom() { return m_Random; }
    Input& GetInput() { return *m_Input; }

    // Objects.
    GameObject& CreateGameObject(std::string name = "GameObject");
    /// An inert object for cloning; it survives scene loads and is never created or enabled.
    GameObject& CreateTemplate(std::string name);
    /// Deep-clones `original` (a template or a live object) under `parent`; references inside the
    /// clone that pointed into the original point into the clone, others are kept. The root is named
    /// after the original plus "(Clone)"; a clone of a template is active unless the template is not.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    /// Destroys a game object (with its children) or one component at the end of the frame, or
    /// `delay` seconds of game time later.
    void Destroy(Object& object, float delay = 0.0f);
    /// Moves the root of `object` into the survivors' scene: it outlives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// The first live object with this name (active only), or null.
    GameObject* Find(std::string_view name) const;
    size_t ObjectCount() const { return m_ObjectCount; }
    /// Root objects of `scene` in creation order.
    std::vector<GameObject*> RootObjectsOf(const Scene& scene) const;

    /// Objects created between BeginBatch and the matching EndBatch come alive together at EndBatch,
    /// their creation steps in execution order: how scenes load and clones are made.
    void BeginBatch();
    void EndBatch();

    // Scenes.
    void SetBuildList(std::vector<SceneEntry> scenes);
    const std::vector<SceneEntry>& BuildList() const { return m_BuildList; }
    /// Replaces the active scene with the scene at `buildIndex` at the end of this frame.
    /// An index outside the build list is refused with an error.
    void LoadScene(int buildIndex);
    /// Starts an asynchronous load; the scene activates at the end of the frame its load completes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    /// Frames an asynchronous load takes before the scene is ready. [Default: 8, Limit: >= 1]
    void SetAsyncLoadFrames(int frames) { m_AsyncLoadFrames = frames < 1 ? 1 : frames; }
    Scene& GetActiveScene() { return *m_ActiveScene; }
    Scene& GetSurvivorScene() { return *m_SurvivorScene; }

    // Application events, delivered to every active behaviour.
    void SetFocus(bool hasFocus);
    void SetPause(bool paused);
    void Quit();
    bool QuitRequested() const { return m_QuitRequested; }

    // Engine systems.
    template <class T, class... Args>
    T& AddSystem(Args&&... args);
    /// Adds a system that is also found by the interface it implements: GetSystem<Interface>().
    template <class Interface, class T, class... Args>
    T& AddSystemAs(Args&&... args);
    template <class T>
    T* GetSystem() const;

    RoutineScheduler& Routines() { return m_Routines; }
    DelayedCalls& Calls() { return m_Calls; }
    RoutineClock CurrentRoutineClock() const;

    /// Enabled behaviours visited by the update pass (for tests and the profiler).
    size_t UpdateListSize() const;

    // Called by GameObject, Transform and Behaviour.
    void OnActiveChanged(GameObject& object);
    void OnParentChanged(GameObject& object);
    void OnEnabledChanged(Behaviour& behaviour);
    void OnComponentAttached(Component& component);

private:
    struct HookList
    {
        std::vector<Behaviour*> items;
        size_t holes = 0;
        bool iterating = false;
    };
    struct PendingDestroy
    {
        Ref<Object> object;
        double due;
    };

    /// Calls `visit(T*)` for each live component of type T in creation order until it returns false.
    template <class T, class Fn>
    void VisitObjectsOfType(bool includeInactive, Fn&& visit) const;
    GameObject& NewObject(std::string name, Scene* scene, bool isTemplate);
    void Refresh(Behaviour& behaviour);
    void UpdateActive(GameObject& root, std::vector<GameObject*>& changed);
    void RefreshObjects(const std::vector<GameObject*>& objects);
    /// Buffers of an activation change, one set per nesting level (an OnEnable may activate more),
    /// kept so that activating and deactivating pooled objects allocates nothing.
    struct ActivationScratch
    {
        struct Entry
        {
            int executionOrder;
            size_t sequence;
            Ref<Behaviour> behaviour;
        };
        std::vector<GameObject*> changed;
        std::vector<Entry> behaviours;
    };
    class ScratchLease;
    void AddToLists(Behaviour& behaviour);
    void RemoveFromLists(Behaviour& behaviour);
    template <class Fn>
    void RunList(HookList& list, Fn&& fn);
    void RunStarts();
    void RunFixedSteps();
    void RunDestroys(bool all);
    void DestroyNow(Object& object);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void AdvanceSceneLoads();
    void SwapScene(int buildIndex);
    void SetSceneOfSubtree(GameObject& object, Scene* scene);
    void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);
    void PersistSystems();
    void CompactObjects();

    Clock m_Clock;
    RandomSource m_Random;
    ObjectIndex m_Index;
    uint64_t m_NextSerial = 0;
    std::unique_ptr<Input> m_Input;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    size_t m_ObjectCount = 0;
    size_t m_ObjectHoles = 0;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    Scene* m_ActiveScene = nullptr;
    Scene* m_SurvivorScene = nullptr;
    Scene* m_TemplateScene = nullptr;
    std::vector<SceneEntry> m_BuildList;
    int m_PendingScene = -1;
    std::shared_ptr<AsyncOperation> m_AsyncLoad;
    int m_AsyncLoadFrames = 8;

    HookList m_Lists[3];
    std::vector<Ref<Behaviour>> m_PendingStarts;
    std::vector<Ref<Behaviour>> m_Starting; ///< RunStarts' batch, kept for its capacity.
    std::vector<PendingDestroy> m_PendingDestroys;
    int m_BatchDepth = 0;
    std::vector<GameObject*> m_Batch;
    std::vector<std::unique_ptr<ActivationScratch>> m_ActivationScratch;
    size_t m_ActivationDepth = 0;
    RoutineScheduler m_Routines;
    DelayedCalls m_Calls;
    std::vector<std::unique_ptr<WorldSystem>> m_Systems;
    std::unordered_map<std::type_index, void*> m_SystemsByType; // each entry cast to its key's type
    bool m_QuitRequested = false;

    static World* s_Current;
};

template <class T, class Fn>
void World::VisitObjectsOfType(bool includeInactive, Fn&& visit) const
{
    using Bucket = ObjectIndex::Bucket;
    const auto counts = [includeInactive](const Bucket& bucket, const ObjectIndex::Entry& entry)
    {
        if (entry.component == nullptr)
            return false;
        const GameObject& object = entry.component->GetGameObject();
        if (!object.m_Alive || object.m_IsTemplate || (!includeInactive && !object.ActiveInHierarchy()))
            return false;
        // A disabled behaviour counts as inactive; other components have no flag.
        return includeInactive || !bucket.behaviours ||
               static_cast<const Behaviour*>(entry.component)->IsEnabled();
    };
    const auto typed = [](Component* component)
    {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(component);
        else
            return dynamic_cast<T*>(component);
    };

    const std::vector<Bucket*>& buckets = m_Index.BucketsOf<T>();
    if (buckets.size() == 1)
    {
        const Bucket& bucket = *buckets.front();
        for (size_t i = 0; i < bucket.entries.size(); ++i) // visiting may add components
            if (counts(bucket, bucket.entries[i]) && !visit(typed(bucket.entries[i].component)))
                return;
        return;
    }
    // Several types are a T: merge their lists into the one walk order.
    std::vector<size_t> next(buckets.size(), 0);
    for (;;)
    {
        size_t best = buckets.size();
        for (size_t b = 0; b < buckets.size(); ++b)
        {
            const Bucket& bucket = *buckets[b];
            while (next[b] < bucket.entries.size() && !counts(bucket, bucket.entries[next[b]]))
                ++next[b];
            if (next[b] < bucket.entries.size() &&
                (best == buckets.size() ||
                 ObjectIndex::Before(bucket.entries[next[b]], buckets[best]->entries[next[best]])))
                best = b;
        }
        if (best == buckets.size())
            return;
        Component* found = buckets[best]->entries[next[best]++].component;
        if (!visit(typed(found)))
            return;
    }
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> found;
    VisitObjectsOfType<T>(includeInactive,
                          [&found](T* typed)
                          {
                              found.push_back(typed);
                              return true;
                          });
    return found;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const
{
    T* first = nullptr;
    VisitObjectsOfType<T>(includeInactive,
                          [&first](T* typed)
                          {
                              first = typed;
                              return false;
                          });
    return first;
}

template <class T, class... Args>
T& World::AddSystem(Args&&... args)
{
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    m_SystemsByType[typeid(T)] = static_cast<void*>(system.get());
    m_Systems.push_back(std::move(system));
    return ref;
}

template <class Interface, class T, class... Args>
T& World::AddSystemAs(Args&&... args)
{
    static_assert(std::is_base_of_v<Interface, T>);
    T& system = AddSystem<T>(std::forward<Args>(args)...);
    m_SystemsByType[typeid(Interface)] = static_cast<void*>(static_cast<Interface*>(&system));
    return system;
}

template <class T>
T* World::GetSystem() const
{
    auto it = m_SystemsByType.find(typeid(T));
    return it == m_SystemsByType.end() ? nullptr : static_cast<T*>(it->second);
}

// Game-code shorthands on the current world.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Clones the object of `component` and returns the matching component of the clone.
template <class T>
T& Instantiate(const T& component, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr)
{
    GameObject& clone = Instantiate(component.GetGameObject(), position, rotation, parent);
    return *clone.GetComponent<T>();
}
void Destroy(Object& object, float delay = 0.0f);
void DontDestroyOnLoad(GameObject& object);
template <class T>
T* FindObjectOfType(bool includeInactive = false)
{
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

} // namespace tl
