/*
 * Owns the game objects, scenes and engine systems, and drives them through one frame at a time in
 * Tick. Creation, parenting and activation changes end in Refresh, which compares a behaviour's
 * flags with its object's state and runs the create, enable or disable hook that is due. Enabled
 * behaviours sit in three hook lists that the frame walks, while first starts, destroys and scene
 * loads are queued and carried out at fixed points of the frame. Hooks may change the world while
 * it is being walked, so the walks use indices, Refs or swapped buffers instead of plain iterators
 * over live containers.
 */
#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tl
{

// The first world constructed takes this slot; a second one made while it exists does not replace
// it.
World* World::s_Current = nullptr;

namespace
{

enum ListIndex
{
    LIST_UPDATE = 0,
    LIST_LATE_UPDATE = 1,
    LIST_FIXED_UPDATE = 2,
};
// Indexed by ListIndex. m_Lists and Behaviour::m_Slots use the same order, so one index k selects
// the hook bit, the list and the slot.
constexpr uint32_t kListHooks[3] = {HOOK_UPDATE, HOOK_LATE_UPDATE, HOOK_FIXED_UPDATE};

// Appends parents before their children, so out[0] is the root itself.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out)
{
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children())
        CollectSubtree(child->GetGameObject(), out);
}

} // namespace

World::World() : m_Input(std::make_unique<Input>())
{
    if (s_Current == nullptr)
        s_Current = this;
    // Scenes are held by unique_ptr, so the raw pointer returned here stays valid when m_Scenes
    // grows or is filtered later.
    auto makeScene = [this](int index, std::string name)
    {
        m_Scenes.push_back(std::make_unique<Scene>(index, std::move(name)));
        m_Scenes.back()->m_World = this;
        return m_Scenes.back().get();
    };
    // Built-in scenes take negative indices, which cannot collide with build indices, as those
    // start at 0.
    m_ActiveScene = makeScene(-2, "Untitled");
    m_SurvivorScene = makeScene(-1, "DontDestroyOnLoad");
    m_TemplateScene = makeScene(-3, "Templates");
}

World::~World()
{
    // Everything goes, survivors and templates too, each with its disable and destroy steps.
    for (auto& object : m_Objects)
        if (object && object->GetTransform().GetParent() == nullptr)
            Destroy(*object);
    // Passing true ignores remaining delays. This runs before the systems are cleared and before
    // s_Current is reset, so OnDisable and OnDestroy can still reach both.
    RunDestroys(true);
    m_Systems.clear();
    if (s_Current == this)
        s_Current = nullptr;
}

World& World::Current()
{
    return *s_Current;
}
World* World::TryCurrent()
{
    return s_Current;
}

RoutineClock World::CurrentRoutineClock() const
{
    return {m_Clock.GameTime(), m_Clock.RealTime(), m_Clock.FrameCount()};
}

// One frame. The order is fixed; every later system relies on it.
void World::Tick(float realDt)
{
    // Input: this frame's touches, keys and joystick become visible.
    m_Input->BeginFrame(static_cast<int64_t>(m_Clock.FrameCount() + 1), m_Clock.RealTime());

    // Time.
    m_Clock.BeginFrame(realDt);

    // Starts of behaviours enabled since the last frame.
    RunStarts();

    // Fixed steps: OnFixedUpdate, physics, trigger messages.
    RunFixedSteps();

    // Updates.
    RunList(m_Lists[LIST_UPDATE], [](Behaviour& b) { b.OnUpdate(); });
    // Systems are walked by index: a hook may add one (the tween system is made on first use).
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->Update(m_Clock.DeltaTime(), m_Clock.UnscaledDeltaTime());

    // Due calls, then sequences whose wait is over.
    m_Calls.RunDue(m_Clock.GameTime());
    m_Routines.Resume(CurrentRoutineClock());

    // Tweens.
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->Animate(m_Clock.DeltaTime(), m_Clock.UnscaledDeltaTime());

    // Late updates.
    RunList(m_Lists[LIST_LATE_UPDATE], [](Behaviour& b) { b.OnLateUpdate(); });
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->LateUpdate();

    // Deferred destroys, then a pending scene swap.
    RunDestroys(false);
    // Loads advance after the destroys, so a swap begins once this frame's due destroys have been
    // carried out.
    AdvanceSceneLoads();

    // Render (the window only).
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->Render();

    // What the frame changed goes to disk once, after everything that could change it.
    PersistSystems();
}

void World::PersistSystems()
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->Persist();
}

// Calls OnStart once per behaviour, in the order they were enabled. An OnStart that enables
// further behaviours fills m_PendingStarts again, and the outer loop repeats until nothing is
// waiting, so those start in the same frame.
void World::RunStarts()
{
    // Both buffers keep their capacity: objects enabled for the first time cost no allocation.
    while (!m_PendingStarts.empty())
    {
        std::vector<Ref<Behaviour>>& starting = m_Starting;
        // The swap leaves m_PendingStarts empty for new entries, so an OnStart that enables
        // something cannot invalidate the loop below.
        starting.swap(m_PendingStarts);
        for (Ref<Behaviour>& ref : starting)
        {
            Behaviour* b = ref.Get();
            if (b == nullptr)
                continue;
            // Cleared even if the behaviour was disabled in the meantime. It then stays unstarted,
            // and the next enable can queue it again.
            b->m_StartPending = false;
            if (b->m_Active && !b->m_Started)
            {
                // Set before the hook: a disable and enable inside OnStart must not queue a second
                // start.
                b->m_Started = true;
                b->OnStart();
            }
        }
        starting.clear();
    }
}

// Consumes the accumulated time in whole steps. With a step of 0.02 and 0.05 accumulated, two
// steps run and about 0.01 is left for a later frame; with 0.01 accumulated, none runs. The step
// must be above zero for the loop to end.
void World::RunFixedSteps()
{
    const float step = m_Clock.FixedDeltaTime();
    // The small tolerance keeps rounding from postponing a step when the accumulator falls a hair
    // short of it.
    while (m_Clock.m_FixedAccumulator + 1e-9 >= step)
    {
        m_Clock.m_FixedAccumulator -= step;
        m_Clock.m_InFixedStep = true;
        RunList(m_Lists[LIST_FIXED_UPDATE], [](Behaviour& b) { b.OnFixedUpdate(); });
        for (size_t i = 0; i < m_Systems.size(); ++i)
            m_Systems[i]->FixedStep(step);
        m_Clock.m_InFixedStep = false;
    }
}

// Calls fn on the started behaviours of one hook list. Hooks may enable or disable behaviours
// meanwhile: removal only nulls an entry and addition only appends, so the index i stays
// meaningful throughout the pass.
template <class Fn>
void World::RunList(HookList& list, Fn&& fn)
{
    // Closing the gaps moves entries, so it is done only when no pass is walking this list. For
    // items A, null, B, the entry B moves to index 1, its slot is updated to match, and the list
    // shrinks to two.
    if (list.holes > 0 && !list.iterating)
    {
        size_t out = 0;
        for (Behaviour* b : list.items)
            if (b != nullptr)
            {
                b->m_Slots[&list - m_Lists] = static_cast<int32_t>(out);
                list.items[out++] = b;
            }
        list.items.resize(out);
        list.holes = 0;
    }
    // Behaviours enabled during the pass are appended past `count` and first run next frame.
    const size_t count = list.items.size();
    // A pass started from inside a hook must not clear the flag, or the outer pass would lose its
    // protection against compaction.
    const bool outer = !list.iterating;
    list.iterating = true;
    for (size_t i = 0; i < count; ++i)
    {
        // Read from the list each time, because an append in a hook may reallocate the storage and
        // a removal may have nulled this entry.
        Behaviour* b = list.items[i];
        // A behaviour enabled after RunStarts, for example in OnFixedUpdate, is already listed but
        // not started. It is passed over here until its OnStart has run in the next frame.
        if (b != nullptr && b->m_Started)
            fn(*b);
    }
    if (outer)
        list.iterating = false;
}

// Removed entries stay as nulls until the next compaction, so they are subtracted: 10 items with 3
// holes give 7.
size_t World::UpdateListSize() const
{
    return m_Lists[LIST_UPDATE].items.size() - m_Lists[LIST_UPDATE].holes;
}

void World::AddToLists(Behaviour& b)
{
    // A behaviour is listed only for the hooks its type declares. A slot of -1 means not listed,
    // which also prevents a double entry.
    const uint32_t hooks = b.Type().hooks;
    for (int k = 0; k < 3; ++k)
        if ((hooks & kListHooks[k]) != 0 && b.m_Slots[k] < 0)
        {
            b.m_Slots[k] = static_cast<int32_t>(m_Lists[k].items.size());
            m_Lists[k].items.push_back(&b);
        }
}

// Nulls the entry instead of erasing it, since erasing would shift the slots of later behaviours
// and disturb a running pass. Calling it for an unlisted behaviour does nothing.
void World::RemoveFromLists(Behaviour& b)
{
    for (int k = 0; k < 3; ++k)
        if (b.m_Slots[k] >= 0)
        {
            m_Lists[k].items[static_cast<size_t>(b.m_Slots[k])] = nullptr;
            ++m_Lists[k].holes;
            b.m_Slots[k] = -1;
        }
}

// Brings one behaviour's created/enabled state in line with its flag and its object.
void World::Refresh(Behaviour& b)
{
    GameObject& object = b.GetGameObject();
    // Objects of an open batch are not yet m_Alive and templates never pass this test, so
    // attaching behaviours to them runs no hooks.
    const bool objectActive = object.m_Alive && object.m_ActiveInHierarchy && !object.m_IsTemplate;
    if (objectActive && !b.m_Created)
    {
        // State flags here change before their hook is called. A hook that leads back into Refresh
        // then sees the new state and does not repeat the step.
        b.m_Created = true;
        b.OnCreate();
    }
    // m_ActiveInHierarchy is read again because OnCreate may have deactivated the object or
    // disabled this behaviour. In that case OnEnable is not called.
    const bool want = objectActive && b.m_Created && b.m_Enabled && object.m_ActiveInHierarchy && b.IsAlive();
    if (want && !b.m_Active)
    {
        b.m_Active = true;
        AddToLists(b);
        // OnStart belongs to the first enable only: a behaviour that has started, or is already
        // queued, is not queued again.
        if (!b.m_Started && !b.m_StartPending)
        {
            b.m_StartPending = true;
            m_PendingStarts.emplace_back(&b);
        }
        b.OnEnable();
    }
    else if (!want && b.m_Active)
    {
        b.m_Active = false;
        RemoveFromLists(b);
        // Disabling ends the routines of the behaviour, but its delayed calls are kept; those are
        // cancelled when it is destroyed.
        m_Routines.StopAll(b);
        b.OnDisable();
    }
}

// Recomputes the active flag from the top down, so a child reads its parent's fresh value. Only
// objects whose flag flipped go into `changed`: activating a parent whose child has m_ActiveSelf
// false reports the parent but not that child. No hooks run here, so the tree cannot change during
// the walk.
void World::UpdateActive(GameObject& object, std::vector<GameObject*>& changed)
{
    const Transform* parent = object.GetTransform().GetParent();
    const bool parentActive = parent == nullptr || parent->GetGameObject().m_ActiveInHierarchy;
    const bool active = object.m_Alive && !object.m_IsTemplate && object.m_ActiveSelf && parentActive;
    if (active != object.m_ActiveInHierarchy)
    {
        object.m_ActiveInHierarchy = active;
        changed.push_back(&object);
    }
    for (Transform* child : object.GetTransform().Children())
        UpdateActive(child->GetGameObject(), changed);
}

// The scratch buffers of the current nesting level, emptied again when the lease ends.
class World::ScratchLease
{
public:
    explicit ScratchLease(World& world) : m_World(world)
    {
        // Buffers are made the first time a nesting depth is reached and reused after that. They
        // are held by pointer, so growing the outer vector leaves those of the outer levels in
        // place.
        if (world.m_ActivationDepth == world.m_ActivationScratch.size())
            world.m_ActivationScratch.push_back(std::make_unique<ActivationScratch>());
        m_Scratch = world.m_ActivationScratch[world.m_ActivationDepth++].get();
    }
    ~ScratchLease()
    {
        // clear keeps the capacity, which is what makes later activations free of allocation.
        m_Scratch->changed.clear();
        m_Scratch->behaviours.clear();
        --m_World.m_ActivationDepth;
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    ActivationScratch& operator*() const { return *m_Scratch; }
    ActivationScratch* operator->() const { return m_Scratch; }

private:
    World& m_World;
    ActivationScratch* m_Scratch;
};

// Refreshes every behaviour of `objects`: the creation and enable steps of a batch run in the
// execution order of their types (lowest first), then in object and component order.
void World::RefreshObjects(const std::vector<GameObject*>& objects)
{
    // Takes its own level, as `objects` may be the `changed` buffer of the caller's lease.
    ScratchLease scratch(*this);
    std::vector<ActivationScratch::Entry>& behaviours = scratch->behaviours;
    for (GameObject* object : objects)
        for (const auto& c : object->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                behaviours.push_back({b->Type().executionOrder, behaviours.size(), b});
    // A sort that needs no buffer: the sequence keeps the order of equals.
    std::sort(behaviours.begin(), behaviours.end(),
              [](const ActivationScratch::Entry& a, const ActivationScratch::Entry& b)
              { return a.executionOrder != b.executionOrder ? a.executionOrder < b.executionOrder
                                                            : a.sequence < b.sequence; });
    // The entries hold Refs because a hook that ran earlier in this loop may have destroyed a
    // later behaviour.
    for (ActivationScratch::Entry& entry : behaviours)
        if (Behaviour* b = entry.behaviour.Get())
            Refresh(*b);
}

void World::OnActiveChanged(GameObject& object)
{
    ScratchLease scratch(*this);
    UpdateActive(object, scratch->changed);
    RefreshObjects(scratch->changed);
}

void World::OnParentChanged(GameObject& object)
{
    Transform* parent = object.GetTransform().GetParent();
    // A child takes the scene of its parent. An object detached to the root joins the active
    // scene, even if it came from the survivors, unless it is a template.
    Scene* scene = parent != nullptr ? parent->GetGameObject().m_Scene : m_ActiveScene;
    if (object.m_IsTemplate && parent == nullptr)
        scene = m_TemplateScene;
    // The scene must be settled first: SetSceneOfSubtree also updates m_IsTemplate, which the
    // activation below depends on.
    if (scene != object.m_Scene)
        SetSceneOfSubtree(object, scene);
    OnActiveChanged(object);
}

void World::OnEnabledChanged(Behaviour& behaviour)
{
    Refresh(behaviour);
}

void World::OnComponentAttached(Component& component)
{
    // Indexed before Refresh, so a type search made inside OnCreate can already find this
    // component.
    m_Index.Add(component, component.GetGameObject().m_Serial);
    if (auto* b = dynamic_cast<Behaviour*>(&component))
        Refresh(*b);
}

void World::SetSceneOfSubtree(GameObject& object, Scene* scene)
{
    object.m_Scene = scene;
    // The template flag follows the scene, so moving a subtree into or out of the template scene
    // switches it between inert and usable.
    object.m_IsTemplate = scene == m_TemplateScene;
    for (Transform* child : object.GetTransform().Children())
        SetSceneOfSubtree(child->GetGameObject(), scene);
}

GameObject& World::NewObject(std::string name, Scene* scene, bool isTemplate)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    ref.m_Scene = scene;
    ref.m_IsTemplate = isTemplate;
    // m_WorldIndex is the current slot in m_Objects and changes on compaction; m_Serial is handed
    // out once and keeps the creation order.
    ref.m_WorldIndex = m_Objects.size();
    ref.m_Serial = m_NextSerial++;
    m_Objects.push_back(std::move(object));
    m_Index.Add(ref.GetTransform(), ref.m_Serial);
    ++m_ObjectCount;
    // Templates return with m_Alive unset, which keeps Refresh from ever creating their
    // behaviours. They do count in m_ObjectCount.
    if (isTemplate)
        return ref;
    // In a batch the object stays not alive until EndBatch. Outside one it is active at once, and
    // behaviours attached later are refreshed one by one.
    if (m_BatchDepth > 0)
    {
        m_Batch.push_back(&ref);
    }
    else
    {
        ref.m_Alive = true;
        ref.m_ActiveInHierarchy = true;
    }
    return ref;
}

GameObject& World::CreateGameObject(std::string name)
{
    return NewObject(std::move(name), m_ActiveScene, false);
}

GameObject& World::CreateTemplate(std::string name)
{
    return NewObject(std::move(name), m_TemplateScene, true);
}

void World::BeginBatch()
{
    ++m_BatchDepth;
}

void World::EndBatch()
{
    if (m_BatchDepth == 0)
    {
        Log::Error("EndBatch without BeginBatch");
        return;
    }
    // Only the outermost EndBatch activates anything. An Instantiate inside a scene's build
    // function takes the depth from 1 to 2 and back, so its clones wait for the whole scene.
    if (--m_BatchDepth > 0)
        return;
    // The batch is moved to local storage and m_Batch emptied before hooks run, so a hook can open
    // a batch of its own.
    std::vector<Ref<GameObject>> batch(m_Batch.begin(), m_Batch.end());
    std::unordered_set<const GameObject*> members(m_Batch.begin(), m_Batch.end());
    m_Batch.clear();
    // Members are marked alive before the walk, since UpdateActive goes down from a root into
    // members that come later in the list.
    for (Ref<GameObject>& ref : batch)
        if (GameObject* object = ref.Get())
            object->m_Alive = true;
    // Walk down from each root of the batch: an object whose parent is not of the batch.
    std::vector<GameObject*> changed;
    for (Ref<GameObject>& ref : batch)
    {
        GameObject* object = ref.Get();
        if (object == nullptr || object->m_Destroying)
            continue;
        Transform* parent = object->GetTransform().GetParent();
        if (parent == nullptr || members.count(&parent->GetGameObject()) == 0)
            UpdateActive(*object, changed);
    }
    RefreshObjects(changed);
}

// The clone takes the world position and rotation of the original, also when it is placed under
// another parent.
GameObject& World::Instantiate(const GameObject& original, Transform* parent)
{
    const Transform& t = original.GetTransform();
    Vector3 position = t.GetPosition();
    Quaternion rotation = t.GetRotation();
    return Instantiate(original, position, rotation, parent);
}

namespace
{

// Points every reference of a value that targets the original tree at the matching clone.
void RemapValue(const FieldType& type, void* value, const std::unordered_map<const Object*, Object*>& map)
{
    switch (type.kind)
    {
    case FieldKind::Reference:
    {
        Object* target = type.getRef(value);
        auto it = map.find(target);
        // Null and targets outside the cloned tree are not in the map, so they keep their value.
        if (it != map.end())
            type.setRef(value, it->second);
        break;
    }
    case FieldKind::List:
    {
        // Elements of other kinds cannot contain a reference, so lists of plain values are skipped
        // without visiting each element.
        if (type.element->kind != FieldKind::Reference && type.element->kind != FieldKind::List &&
            type.element->kind != FieldKind::Record)
            break;
        const size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i)
            RemapValue(*type.element, type.at(value, i), map);
        break;
    }
    case FieldKind::Record:
        for (const FieldInfo& field : *type.recordFields)
            RemapValue(*field.type, field.address(value), map);
        break;
    default:
        break;
    }
}

} // namespace

GameObject& World::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent)
{
    // The batch holds back creation and enable hooks until the clone has its components,
    // references, parent and pose.
    BeginBatch();
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> clonedComponents;

    std::function<GameObject&(const GameObject&, Transform*)> cloneTree = [&](const GameObject& source,
                                                                              Transform* under) -> GameObject&
    {
        GameObject& copy = NewObject(source.GetName(), m_ActiveScene, false);
        copy.m_Tag = source.m_Tag;
        copy.m_Layer = source.m_Layer;
        copy.m_ActiveSelf = source.m_ActiveSelf;
        map[&source] = &copy;
        const Transform& st = source.GetTransform();
        Transform& ct = copy.GetTransform();
        map[&st] = &ct;
        if (under != nullptr)
            ct.SetParent(under, false);
        // Set after parenting, so the copy ends with the local pose of its source whatever
        // SetParent did to it.
        ct.SetLocalPositionAndRotation(st.GetLocalPosition(), st.GetLocalRotation());
        ct.SetLocalScale(st.GetLocalScale());
        for (const auto& component : source.Components())
        {
            // The new object already has its own Transform, which was filled in above.
            if (component.get() == &st)
                continue;
            const TypeInfo& type = component->Type();
            // A component left out here is not in the map either, so references to it in the clone
            // still point to the original's component.
            if (type.clone == nullptr)
            {
                Log::Error("Instantiate: ", type.name, " on ", source.GetName(),
                           " cannot be copied; left out");
                continue;
            }
            std::unique_ptr<Component> cloned = type.clone(*component);
            auto* sourceBehaviour = dynamic_cast<const Behaviour*>(component.get());
            if (auto* behaviour = dynamic_cast<Behaviour*>(cloned.get()); behaviour && sourceBehaviour)
                behaviour->m_Enabled = sourceBehaviour->m_Enabled;
            Component& added = copy.Attach(std::move(cloned), type);
            map[component.get()] = &added;
            clonedComponents.emplace_back(component.get(), &added);
        }
        for (Transform* child : st.Children())
            cloneTree(child->GetGameObject(), &ct);
        return copy;
    };

    GameObject& root = cloneTree(original, nullptr);
    root.SetName(original.GetName() + "(Clone)");
    // Remapping waits for the complete tree, because a component may refer to an object cloned
    // after it, such as a later sibling.
    for (auto& [source, copy] : clonedComponents)
        for (const FieldInfo* field : copy->Type().AllFields())
            RemapValue(*field->type, field->address(copy), map);

    // Attached only once the copying is finished: if `parent` lies inside the original, the clone
    // is not met as a child and copied again.
    if (parent != nullptr)
        root.GetTransform().SetParent(parent, false);
    root.GetTransform().SetPositionAndRotation(position, rotation);
    EndBatch();
    return root;
}

// Only queues the object; RunDestroys does the work. A delay of 2.5 at game time 10 gives a due
// time of 12.5, and the object goes in the first frame whose game time reaches it.
void World::Destroy(Object& object, float delay)
{
    if (auto* go = dynamic_cast<GameObject*>(&object))
    {
        if (go->m_Destroying)
            return;
        // Only an immediate destroy marks the subtree. An object waiting on a delay can therefore
        // still be destroyed sooner, and its old queue entry is dropped once its Ref is empty.
        if (delay <= 0.0f)
        {
            std::vector<GameObject*> subtree;
            CollectSubtree(*go, subtree);
            for (GameObject* o : subtree)
                o->m_Destroying = true;
        }
    }
    else if (dynamic_cast<Transform*>(&object) != nullptr)
    {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    m_PendingDestroys.push_back({Ref<Object>(&object), m_Clock.GameTime() + delay});
}

void World::RunDestroys(bool all)
{
    for (;;)
    {
        // Due entries move to a local list before any hook runs, because OnDisable and OnDestroy
        // may call Destroy and append to m_PendingDestroys. The loop then repeats, so destroys
        // without delay asked for by those hooks finish in the same call.
        std::vector<Ref<Object>> due;
        const double now = m_Clock.GameTime();
        std::erase_if(m_PendingDestroys,
                      [&](PendingDestroy& p)
                      {
                          if (!p.object)
                              return true;
                          if (all || p.due <= now + 1e-6)
                          {
                              due.push_back(p.object);
                              return true;
                          }
                          return false;
                      });
        if (due.empty())
            break;
        for (Ref<Object>& ref : due)
            if (Object* object = ref.Get())
                DestroyNow(*object);
    }
    // Compaction waits until here because DestroyObjectNow finds the slot to free through
    // m_WorldIndex.
    CompactObjects();
}

void World::DestroyNow(Object& object)
{
    if (auto* go = dynamic_cast<GameObject*>(&object))
        DestroyObjectNow(*go);
    else if (auto* component = dynamic_cast<Component*>(&object))
        DestroyComponentNow(*component);
}

void World::DestroyObjectNow(GameObject& root)
{
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());

    // Disable steps, then destroy steps, while every object of the tree still exists.
    for (GameObject* o : subtree)
    {
        o->m_Destroying = true;
        // With the flag cleared across the whole tree, Refresh sees each behaviour as unwanted and
        // disables those that were active.
        o->m_ActiveInHierarchy = false;
    }
    for (Ref<GameObject>& ref : refs)
        if (GameObject* o = ref.Get())
            for (const auto& c : o->Components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                    Refresh(*b);
    // OnDestroy pairs with OnCreate: behaviours of an object that was never active get neither.
    for (Ref<GameObject>& ref : refs)
        if (GameObject* o = ref.Get())
            for (const auto& c : o->Components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->m_Created)
                {
                    b->m_Created = false;
                    b->OnDestroy();
                }

    // Unlinks the tree from a parent that lives on, before its transforms are freed.
    root.GetTransform().DetachFromParent();
    for (Ref<GameObject>& ref : refs)
    {
        GameObject* o = ref.Get();
        if (o == nullptr)
            continue;
        for (const auto& c : o->Components())
        {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            {
                // Repeated after the hooks, since OnDisable or OnDestroy may have started new
                // routines or delayed calls.
                m_Routines.StopAll(*b);
                m_Calls.CancelAll(*b);
                RemoveFromLists(*b);
            }
            m_Index.Remove(*c);
            c->MarkDestroyed();
        }
        o->MarkDestroyed();
        --m_ObjectCount;
        ++m_ObjectHoles;
        // Frees the object but keeps its slot as a hole, so the indices of other objects stay
        // right.
        m_Objects[o->m_WorldIndex].reset();
    }
}

void World::DestroyComponentNow(Component& component)
{
    GameObject& owner = component.GetGameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component))
    {
        // Clearing the enabled flag makes Refresh take the ordinary disable path, so OnDisable
        // comes before OnDestroy.
        b->m_Enabled = false;
        Refresh(*b);
        if (b->m_Created)
        {
            b->m_Created = false;
            b->OnDestroy();
        }
        m_Routines.StopAll(*b);
        m_Calls.CancelAll(*b);
        RemoveFromLists(*b);
    }
    m_Index.Remove(component);
    component.MarkDestroyed();
    // This frees the component, so nothing may use it afterwards; the index, lists and routines
    // have let go of it above.
    std::erase_if(owner.m_Components,
                  [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void World::CompactObjects()
{
    // Compacts once a quarter of the slots are holes: with 100 slots, 24 holes are left and 25
    // trigger it. The order of the remaining objects is kept, which Find and RootObjectsOf rely on
    // for creation order.
    if (m_ObjectHoles == 0 || m_ObjectHoles < m_Objects.size() / 4)
        return;
    size_t out = 0;
    for (auto& object : m_Objects)
        if (object)
        {
            object->m_WorldIndex = out;
            m_Objects[out++] = std::move(object);
        }
    m_Objects.resize(out);
    m_ObjectHoles = 0;
}

void World::DontDestroyOnLoad(GameObject& object)
{
    // Applies to the whole tree, because the scene swap destroys by root: a child could not
    // survive without its root.
    GameObject& root = object.GetTransform().GetRoot().GetGameObject();
    if (root.m_IsTemplate)
        return;
    SetSceneOfSubtree(root, m_SurvivorScene);
}

// An object passed to Destroy stays active until RunDestroys reaches it, so it can still be found
// during the rest of the frame.
GameObject* World::Find(std::string_view name) const
{
    for (const auto& object : m_Objects)
        if (object && object->m_ActiveInHierarchy && object->GetName() == name)
            return object.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjectsOf(const Scene& scene) const
{
    std::vector<GameObject*> roots;
    for (const auto& object : m_Objects)
        if (object && object->m_Scene == &scene && object->GetTransform().GetParent() == nullptr &&
            !object->m_Destroying)
            roots.push_back(object.get());
    return roots;
}

void World::SetBuildList(std::vector<SceneEntry> scenes)
{
    m_BuildList = std::move(scenes);
}

void World::LoadScene(int buildIndex)
{
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_BuildList.size()))
    {
        Log::Error("LoadScene: no scene at build index ", buildIndex, " (the build has ", m_BuildList.size(),
                   ")");
        return;
    }
    // Only remembered until AdvanceSceneLoads, so the calling hook finishes in the old scene. Of
    // several calls in one frame the last counts.
    m_PendingScene = buildIndex;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex)
{
    auto operation = std::make_shared<AsyncOperation>();
    operation->m_BuildIndex = buildIndex;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_BuildList.size()))
    {
        Log::Error("LoadSceneAsync: no scene at build index ", buildIndex, " (the build has ",
                   m_BuildList.size(), ")");
        // A refused load is returned as already done, so code waiting for it does not wait
        // forever.
        operation->m_Done = true;
        return operation;
    }
    m_AsyncLoad = operation;
    return operation;
}

void World::AdvanceSceneLoads()
{
    if (m_AsyncLoad)
    {
        AsyncOperation& op = *m_AsyncLoad;
        if (op.m_FramesLoaded < m_AsyncLoadFrames)
            ++op.m_FramesLoaded;
        // Loading fills progress up to 0.9: with 8 frames, 4 loaded frames give 0.45. It stays at
        // 0.9 while allowSceneActivation is false and becomes 1 after the swap.
        op.m_Progress = 0.9f * static_cast<float>(op.m_FramesLoaded) / static_cast<float>(m_AsyncLoadFrames);
        if (op.m_FramesLoaded >= m_AsyncLoadFrames && op.allowSceneActivation)
        {
            // Moved out before the swap, so a load started by the new scene's hooks gets
            // m_AsyncLoad to itself and is not lost when this one ends.
            std::shared_ptr<AsyncOperation> finished = std::move(m_AsyncLoad);
            m_PendingScene = -1;
            SwapScene(finished->m_BuildIndex);
            finished->m_Progress = 1.0f;
            finished->m_Done = true;
            return;
        }
    }
    if (m_PendingScene >= 0)
    {
        int index = m_PendingScene;
        // Cleared before the swap, so a LoadScene call made while the new scene is built is kept
        // for the next frame.
        m_PendingScene = -1;
        m_AsyncLoad.reset();
        SwapScene(index);
    }
}

void World::SwapScene(int buildIndex)
{
    Scene* old = m_ActiveScene;
    // Survivors and templates belong to other scenes, so they are passed over. Only roots are
    // needed, as Destroy takes their children along.
    for (auto& object : m_Objects)
        if (object && object->m_Scene == old && object->GetTransform().GetParent() == nullptr)
            Destroy(*object);
    RunDestroys(false);

    const SceneEntry& entry = m_BuildList[static_cast<size_t>(buildIndex)];
    m_Scenes.push_back(std::make_unique<Scene>(buildIndex, entry.name));
    m_Scenes.back()->m_World = this;
    // The new scene becomes active before the old one is freed, so m_ActiveScene does not point to
    // a deleted scene.
    m_ActiveScene = m_Scenes.back().get();
    std::erase_if(m_Scenes, [old](const std::unique_ptr<Scene>& s) { return s.get() == old; });

    // The scene is built as one batch, so its creation hooks run after the build function has
    // returned and can find the other objects.
    BeginBatch();
    if (entry.build)
        entry.build(*this, *m_ActiveScene);
    EndBatch();
}

void World::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn)
{
    // Collected first and called afterwards, because a callback may create or destroy objects.
    // Each behaviour is checked again before its call, as an earlier callback may have disabled or
    // destroyed it.
    std::vector<Ref<Behaviour>> active;
    for (auto& object : m_Objects)
        if (object && object->m_ActiveInHierarchy)
            for (const auto& c : object->Components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->m_Active)
                    active.emplace_back(b);
    for (Ref<Behaviour>& ref : active)
        if (Behaviour* b = ref.Get(); b != nullptr && b->m_Active)
            fn(*b);
}

void World::SetFocus(bool hasFocus)
{
    ForEachActiveBehaviour([hasFocus](Behaviour& b) { b.OnFocusChanged(hasFocus); });
    // Persisting comes after the callbacks, so what they changed is written too.
    if (!hasFocus)
        PersistSystems();
}

void World::SetPause(bool paused)
{
    ForEachActiveBehaviour([paused](Behaviour& b) { b.OnPause(paused); });
    if (paused)
        PersistSystems();
}

void World::Quit()
{
    // Only records the request and notifies; the world itself is not torn down here.
    m_QuitRequested = true;
    ForEachActiveBehaviour([](Behaviour& b) { b.OnQuit(); });
    PersistSystems();
}

// These shorthands go through World::Current(), so they may be called only while a world exists.
GameObject& Instantiate(const GameObject& original, Transform* parent)
{
    return World::Current().Instantiate(original, parent);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent)
{
    return World::Current().Instantiate(original, position, rotation, parent);
}

void Destroy(Object& object, float delay)
{
    World::Current().Destroy(object, delay);
}

void DontDestroyOnLoad(GameObject& object)
{
    World::Current().DontDestroyOnLoad(object);
}

} // namespace tl
