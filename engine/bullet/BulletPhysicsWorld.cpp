/*
 * Keeps a Bullet world in step with the game's Rigidbody and Collider components. A solid collider
 * with a body becomes part of that body's shape; a trigger or a collider without a body gets a
 * collision object of its own. FixedStep carries changed Transforms into Bullet, steps it, writes
 * the poses back and then updates the triggers, while Update shows interpolated bodies between two
 * steps. World versions noted on each entry tell a Transform moved from outside from one written
 * here. Removed entries are kept as spares and built anew in place, so pooled objects need fewer
 * allocations.
 */
#include "engine/bullet/BulletPhysicsWorld.h"

#include "engine/bullet/BulletAllocator.h"
#include "engine/bullet/BulletShapes.h"
#include "engine/bullet/WorldScale.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tl
{

using bullet::BodyEntry;
using bullet::ColliderEntry;
using bullet::FrameOf;
using bullet::FromBt;
using bullet::Owner;
using bullet::ToBt;

namespace
{

// Bullet takes zero mass for an immovable body; the floor keeps dynamic bodies dynamic and the
// division by inverse mass in AddForce finite.
constexpr float kMinimumMass = 1e-4f;
// A body at rest below these speeds for two seconds falls asleep.
constexpr float kSleepSpeed = 0.1f;
constexpr float kSleepSpin = 0.1f;
// A moving kinematic object's broadphase box is its own grown by a margin (metres) and stretched along
// its last move for some steps ahead (at most so far), and stays until the object leaves it: Bullet's
// tree is not rebuilt around a carried log at every step.
constexpr float kMovingMargin = 0.1f;
constexpr float kStepsAhead = 16.0f;
constexpr float kFarthestAhead = 2.0f;

// Averages where Bullet would multiply: 0.6 against 0.2 gives 0.4, not 0.12.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return 0.5f * (a->getFriction() + b->getFriction());
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

/// Decides which pairs Bullet looks at closely: layers that meet, never two colliders of one body,
/// a trigger only with something that has a body, two solids only when one of them is dynamic.
class PairFilter final : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const Owner* a =
            BulletPhysicsWorld::OwnerOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const Owner* b =
            BulletPhysicsWorld::OwnerOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        if (a->empty || b->empty)
            return false;
        // A body and the triggers it carries share a group; colliders without a body have none and
        // are not held apart by this test.
        if (a->group != nullptr && a->group == b->group)
            return false;
        if ((a->meets & b->layers) == 0)
            return false;
        // hasBody is also true for a trigger riding on a body, so a carried trigger finds static
        // ones.
        if (a->trigger || b->trigger)
            return a->hasBody || b->hasBody;
        return a->dynamic || b->dynamic;
    }
};

btTransform Offset(const Vector3& centre)
{
    return btTransform(btQuaternion::getIdentity(), ToBt(centre));
}

// Removes by moving the last entry into the gap, so the order is not kept and the moved entry's
// index must follow: taking 1 from A, B, C, D leaves A, D, C, with D at 1.
template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& list, size_t index)
{
    std::unique_ptr<T> taken = std::move(list[index]);
    // For the last entry there is nothing to move, and its slot is already empty: following it
    // would dereference null.
    if (index + 1 < list.size())
    {
        list[index] = std::move(list.back());
        list[index]->index = index;
    }
    list.pop_back();
    return taken;
}

/// Notes the collider's scaled shape, and the scale it was made at.
void MeasureShape(ColliderEntry& entry)
{
    entry.scale = bullet::LossyScale(*entry.transform);
    entry.built = entry.collider->ScaledShape(entry.scale);
}

/// Whether the collider's scaled shape is no longer the one it was built with: sets `shape` to the new
/// one when so. Reading the scale is enough while it is the one the shape was made at.
bool Reshaped(const ColliderEntry& entry, ColliderShape& shape)
{
    const Vector3 scale = bullet::LossyScale(*entry.transform);
    if (bullet::NearlySameScale(scale, entry.scale))
        return false;
    shape = entry.collider->ScaledShape(scale);
    return !bullet::NearlyEqual(shape, entry.built);
}

/// The shape for `entry.built`: its spare one when that is the same.
std::unique_ptr<btCollisionShape> ShapeFor(ColliderEntry& entry)
{
    std::unique_ptr<btCollisionShape> spare = std::move(entry.spareShape);
    if (spare && bullet::NearlyEqual(entry.spareBuilt, entry.built))
        return spare;
    return bullet::MakeShape(entry.built);
}

/// Keeps the shape of an entry taken out of its body or the world as its spare.
void KeepShape(ColliderEntry& entry)
{
    if (!entry.shape)
        return;
    entry.spareShape = std::move(entry.shape);
    entry.spareBuilt = entry.built;
}

/// Files `entry` under `key`, in a spare's map node when there is one.
template <class Map>
void FileUnder(Map& map, typename Map::node_type& node, typename Map::key_type key,
               typename Map::mapped_type entry)
{
    // A node kept from an earlier entry is filed without allocating. The key must not be in the
    // map yet: inserting a node leaves an entry already there as it is.
    if (!node)
    {
        map[key] = entry;
        return;
    }
    node.key() = key;
    node.mapped() = entry;
    map.insert(std::move(node));
}

/// Calls `visit` with every collider of `object` and of its descendants while they are active in the
/// hierarchy, as GetComponentsInChildren finds them, without collecting them.
template <class Visit>
void VisitColliders(const GameObject& object, Visit&& visit)
{
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& component : object.Components())
        if (auto* collider = dynamic_cast<Collider*>(component.get()))
            visit(*collider);
    for (Transform* child : object.GetTransform().Children())
        VisitColliders(child->GetGameObject(), visit);
}

} // namespace

BulletPhysicsWorld::BulletPhysicsWorld(World& world)
    : m_World(world), m_Configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      m_Dispatcher(std::make_unique<btCollisionDispatcher>(m_Configuration.get())),
      m_PairAlgorithms(*m_Dispatcher, *m_Configuration), m_Broadphase(std::make_unique<btDbvtBroadphase>()),
      m_Solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_Dynamics(std::make_unique<bullet::DynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                         m_Solver.get(), m_Configuration.get())),
      m_Filter(std::make_unique<PairFilter>())
{
    // The Bullet objects made in the initialisers above may come from the allocator in use before;
    // the recycler knows its own blocks and hands others to the C allocator when they are freed.
    bullet::RecycleSmallBlocks();
    // Triggers carried by kinematic bodies meet static triggers on purpose: no warning for it.
    m_Dispatcher->setDispatcherFlags(m_Dispatcher->getDispatcherFlags() |
                                     btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
    m_Dynamics->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Sleeping bodies and static colliders keep their boxes; what we move, we update.
    m_Dynamics->setForceUpdateAllAabbs(false);
    m_Dynamics->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // These two callbacks are globals of Bullet: they hold for each Bullet world in the process.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

BulletPhysicsWorld::~BulletPhysicsWorld()
{
    // Objects leave the world while they and their shapes still exist, since Bullet's world keeps
    // raw pointers and walks the objects left in it when it is destroyed.
    for (auto& body : m_Bodies)
        m_Dynamics->removeRigidBody(body->body.get());
    for (auto& entry : m_Colliders)
        if (entry->object)
            m_Dynamics->removeCollisionObject(entry->object.get());
    m_Pairs.clear();
    m_Bodies.clear();
    m_Colliders.clear();
    m_SpareBodies.clear();
    m_SpareColliders.clear();
    m_Dynamics.reset();
    m_Filter.reset();
}

const Owner* BulletPhysicsWorld::OwnerOf(const btCollisionObject* object)
{
    return static_cast<const Owner*>(object->getUserPointer());
}

// Finds the collider behind an object and child index: an own object is its entry, a plain body
// has one solid whatever the index, and a compound's children lie in the order of solids. Null for
// a body without solids or a compound index out of range.
ColliderEntry* BulletPhysicsWorld::EntryOf(const btCollisionObject* object, int child)
{
    auto* owner = static_cast<Owner*>(object->getUserPointer());
    if (owner->kind == Owner::Kind::Collider)
        return static_cast<ColliderEntry*>(owner);
    auto* body = static_cast<BodyEntry*>(owner);
    if (!body->compound)
        return body->plain;
    if (child < 0 || static_cast<size_t>(child) >= body->solids.size())
        return nullptr;
    return body->solids[static_cast<size_t>(child)];
}

Vector3 BulletPhysicsWorld::GetGravity() const
{
    return FromBt(m_Dynamics->getGravity());
}

void BulletPhysicsWorld::SetGravity(const Vector3& gravity)
{
    m_Dynamics->setGravity(ToBt(gravity));
    // Bullet tells only the awake bodies; the sleeping ones must fall the same way when woken.
    for (auto& body : m_Bodies)
        if (body->dynamic && body->rigidbody->UsesGravity())
            body->body->setGravity(ToBt(gravity));
}

// Registration.

PhysicsBody& BulletPhysicsWorld::AddBody(Rigidbody& rigidbody)
{
    // Zero mass and the empty shape only start the object off; RebuildBody below gives it its real
    // ones.
    const btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m_EmptyShape);
    std::unique_ptr<BodyEntry> owned;
    BodyMap::node_type node;
    if (m_SpareBodies.empty())
    {
        owned = std::make_unique<BodyEntry>(*this, rigidbody);
        owned->body = std::make_unique<btRigidBody>(info);
    }
    else
    {
        // Made anew in the spare's memory; its lists keep their capacity.
        owned = std::move(m_SpareBodies.back().entry);
        node = std::move(m_SpareBodies.back().node);
        m_SpareBodies.pop_back();
        std::unique_ptr<btRigidBody> body = std::move(owned->body);
        // Destroying the entry would free these lists' memory, so they are moved out first and put
        // back after; the old pointers in them are dropped in between.
        std::vector<ColliderEntry*> solids = std::move(owned->solids);
        std::vector<ColliderEntry*> triggers = std::move(owned->triggers);
        BodyEntry* renewed = owned.release();
        renewed->~BodyEntry();
        owned.reset(new (renewed) BodyEntry(*this, rigidbody));
        solids.clear();
        triggers.clear();
        owned->solids = std::move(solids);
        owned->triggers = std::move(triggers);
        body->~btRigidBody();
        new (body.get()) btRigidBody(info);
        owned->body = std::move(body);
    }
    BodyEntry& entry = *owned;
    // The void pointer must be made from an Owner pointer, as OwnerOf casts it back to exactly
    // that type.
    entry.body->setUserPointer(static_cast<Owner*>(&entry));
    entry.index = m_Bodies.size();
    m_Bodies.push_back(std::move(owned));
    // Filed before the colliders are visited: Attach looks the body up in this map.
    FileUnder(m_BodyOf, node, &rigidbody, &entry);
    RebuildBody(entry);

    // Colliders enabled before their body, or held by a body further up, move over to it.
    VisitColliders(rigidbody.GetGameObject(),
                   [&](Collider& collider)
                   {
                       // The walk also meets colliders not registered yet and those of bodies
                       // further down; both stay where they are.
                       auto it = m_ColliderOf.find(&collider);
                       if (it == m_ColliderOf.end() || it->second->body == &entry ||
                           collider.GetAttachedRigidbody() != &rigidbody)
                           return;
                       Detach(*it->second);
                       Attach(*it->second);
                   });
    return entry;
}

void BulletPhysicsWorld::RemoveBody(Rigidbody& rigidbody)
{
    auto it = m_BodyOf.find(&rigidbody);
    if (it == m_BodyOf.end())
        return;
    BodyEntry* entry = it->second;
    BodyMap::node_type node = m_BodyOf.extract(it);
    m_Dynamics->removeRigidBody(entry->body.get());

    // A buffer of the world's: bodies of pooled objects come and go all the time.
    std::vector<ColliderEntry*>& members = m_Members;
    // Copied, since the entry goes to the spares or is destroyed before the members are placed
    // anew.
    members.assign(entry->solids.begin(), entry->solids.end());
    members.insert(members.end(), entry->triggers.begin(), entry->triggers.end());
    for (ColliderEntry* member : members)
    {
        if (member->object)
        {
            m_Dynamics->removeCollisionObject(member->object.get());
            member->object.reset();
        }
        member->body = nullptr;
    }
    // The body lets go of its compound, and the compound goes, before the shapes they point to.
    std::unique_ptr<BodyEntry> gone = TakeOut(m_Bodies, entry->index);
    gone->body->setCollisionShape(&m_EmptyShape);
    gone->compound.reset();
    if (m_SpareBodies.size() < kMaxSpares)
        m_SpareBodies.push_back({std::move(gone), std::move(node)});
    gone.reset();
    // The members stay registered: an active one attaches to a body further up if there is one,
    // and otherwise becomes static.
    for (ColliderEntry* member : members)
    {
        KeepShape(*member);
        // Colliders of an object being deactivated are removed next: no object of their own meanwhile.
        if (member->gameObject->ActiveInHierarchy())
            Attach(*member);
    }
}

void BulletPhysicsWorld::AddCollider(Collider& collider)
{
    std::unique_ptr<ColliderEntry> owned;
    ColliderMap::node_type node;
    if (m_SpareColliders.empty())
    {
        owned = std::make_unique<ColliderEntry>();
    }
    else
    {
        owned = std::move(m_SpareColliders.back().entry);
        node = std::move(m_SpareColliders.back().node);
        m_SpareColliders.pop_back();
        std::unique_ptr<btCollisionShape> spareShape = std::move(owned->spareShape);
        const ColliderShape spareBuilt = owned->spareBuilt;
        // Everything but the spare shape starts from its defaults, so nothing else of the former
        // collider, such as its body or object, is carried over.
        ColliderEntry* renewed = owned.release();
        renewed->~ColliderEntry();
        owned.reset(new (renewed) ColliderEntry());
        owned->spareShape = std::move(spareShape);
        owned->spareBuilt = spareBuilt;
    }
    ColliderEntry& entry = *owned;
    entry.collider = &collider;
    entry.gameObject = &collider.GetGameObject();
    entry.transform = &collider.GetTransform();
    // A renewed entry has the address of an old one; the serial, counted up for each entry, tells
    // them apart.
    entry.serial = ++m_NextSerial;
    entry.index = m_Colliders.size();
    m_Colliders.push_back(std::move(owned));
    FileUnder(m_ColliderOf, node, &collider, &entry);
    Attach(entry);
}

void BulletPhysicsWorld::RemoveCollider(Collider& collider)
{
    auto it = m_ColliderOf.find(&collider);
    if (it == m_ColliderOf.end())
        return;
    ColliderEntry* entry = it->second;
    ColliderMap::node_type node = m_ColliderOf.extract(it);
    std::vector<bullet::TriggerMessage> exits = LeavePairsOf(*entry);
    Detach(*entry);
    std::unique_ptr<ColliderEntry> gone = TakeOut(m_Colliders, entry->index);
    if (m_SpareColliders.size() < kMaxSpares)
        m_SpareColliders.push_back({std::move(gone), std::move(node)});
    // Sent last: a handler may enable it again, or change anything else.
    for (const bullet::TriggerMessage& message : exits)
        Send(message);
}

void BulletPhysicsWorld::ColliderChanged(Collider& collider)
{
    auto it = m_ColliderOf.find(&collider);
    if (it == m_ColliderOf.end())
        return;
    // Attach reads every setting afresh, so this also turns a solid into a trigger and back; an
    // unchanged shape comes back from the spare.
    Detach(*it->second);
    Attach(*it->second);
}

void BulletPhysicsWorld::CollisionMatrixChanged()
{
    for (auto& body : m_Bodies)
    {
        UpdateOwner(*body);
        // Bullet asks the filter only when a pair is formed; a new proxy makes it form the
        // object's pairs again under the new masks.
        m_Dynamics->refreshBroadphaseProxy(body->body.get());
    }
    for (auto& entry : m_Colliders)
        if (entry->object)
        {
            UpdateOwner(*entry);
            m_Dynamics->refreshBroadphaseProxy(entry->object.get());
            Wake(*entry);
        }
}

// Placement of colliders.

void BulletPhysicsWorld::Attach(ColliderEntry& entry)
{
    Collider& collider = *entry.collider;
    Rigidbody* rigidbody = collider.GetAttachedRigidbody();
    // A Rigidbody that is not registered counts as none: the collider stays static until AddBody
    // moves it over.
    auto found = rigidbody != nullptr ? m_BodyOf.find(rigidbody) : m_BodyOf.end();
    BodyEntry* body = found != m_BodyOf.end() ? found->second : nullptr;
    entry.body = body;
    entry.layer = collider.GetGameObject().GetLayer();
    entry.version = collider.GetTransform().GetWorldVersion();
    MeasureShape(entry);
    if (body != nullptr && !collider.IsTrigger())
    {
        body->solids.push_back(&entry);
        // A solid has no object of its own; the rebuild makes its shape part of the body's.
        RebuildBody(*body);
        return;
    }
    if (body != nullptr)
        body->triggers.push_back(&entry);
    BuildOwnObject(entry);
}

void BulletPhysicsWorld::Detach(ColliderEntry& entry)
{
    if (entry.object)
    {
        m_Dynamics->removeCollisionObject(entry.object.get());
        entry.object.reset();
        entry.woken = false;
    }
    if (BodyEntry* body = std::exchange(entry.body, nullptr))
    {
        // The lists are searched rather than asking IsTrigger, which may have changed since the
        // collider was attached.
        auto solid = std::find(body->solids.begin(), body->solids.end(), &entry);
        if (solid != body->solids.end())
        {
            body->solids.erase(solid);
            RebuildBody(*body);
        }
        else
        {
            std::erase(body->triggers, &entry);
        }
    }
    // Last, since until the rebuild above the body still points to this shape.
    KeepShape(entry);
}

void BulletPhysicsWorld::BuildOwnObject(ColliderEntry& entry)
{
    const Collider& collider = *entry.collider;
    entry.shape = ShapeFor(entry);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.shape.get());
    object->setUserPointer(static_cast<Owner*>(&entry));
    int flags =
        entry.body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.IsTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(collider.GetFriction());
    object->setRestitution(collider.GetBounciness());
    // One carried by a body moves with it every step. A static one sleeps but for the step after it
    // is placed: Bullet skips pairs of two sleepers and keeps their last contacts, which stay true
    // while neither moves.
    if (entry.body != nullptr)
        object->forceActivationState(DISABLE_DEACTIVATION);
    entry.object = std::move(object);
    entry.object->setWorldTransform(OwnObjectPose(entry));
    // Before the object is added: adding it may form pairs, and the filter reads the owner's
    // masks.
    UpdateOwner(entry);
    m_Dynamics->addCollisionObject(entry.object.get());
    Wake(entry);
}

// Keeps a placed static object awake for one step, until LetStaticObjectsSleep, so that Bullet
// looks at its pairs with sleeping bodies again.
void BulletPhysicsWorld::Wake(ColliderEntry& entry)
{
    if (entry.body != nullptr)
        return;
    entry.object->forceActivationState(ACTIVE_TAG);
    entry.woken = true;
}

void BulletPhysicsWorld::LetStaticObjectsSleep()
{
    for (auto& entry : m_Colliders)
        if (entry->woken)
        {
            entry->object->forceActivationState(ISLAND_SLEEPING);
            entry->woken = false;
        }
}

// Takes the pose from the Transform and adds the shape's centre. For an interpolated body the
// collider's place relative to the shown body is carried over to the simulated one: shown at x =
// 1.0 with the collider at 1.5, and simulated at 1.2, it comes to 1.7.
btTransform BulletPhysicsWorld::OwnObjectPose(const ColliderEntry& entry) const
{
    btTransform frame = FrameOf(entry.collider->GetTransform());
    const BodyEntry* body = entry.body;
    // An interpolated body's Transform runs a step behind its simulation; ride on the simulation.
    if (body != nullptr && body->dynamic && body->rigidbody->IsInterpolated())
        frame = body->Frame() * (FrameOf(body->rigidbody->GetTransform()).inverse() * frame);
    return frame * Offset(entry.built.centre);
}

void BulletPhysicsWorld::UpdateOwner(ColliderEntry& entry)
{
    entry.layers = 1u << entry.layer;
    entry.meets = GetCollisionMatrix().Row(entry.layer);
    entry.trigger = entry.collider->IsTrigger();
    entry.hasBody = entry.body != nullptr;
    entry.dynamic = false;
    entry.empty = false;
    entry.group = entry.body;
}

void BulletPhysicsWorld::UpdateOwner(BodyEntry& body)
{
    // A body's solids may lie on several layers, each setting its bit: 3 and 5 give 8 + 32 = 40.
    body.layers = 0;
    for (const ColliderEntry* solid : body.solids)
        body.layers |= 1u << solid->layer;
    body.meets = GetCollisionMatrix().RowsOf(body.layers);
    body.trigger = false;
    body.hasBody = true;
    body.dynamic = !body.rigidbody->IsKinematic();
    body.empty = body.solids.empty();
    body.group = &body;
}

// Takes the body out of the world, builds its shape, mass and settings again and puts it back. The
// steps depend on each other: BuildShape finds the principal frame that PlaceBody poses the body
// by, and the owner's masks must be ready before the body is added.
void BulletPhysicsWorld::RebuildBody(BodyEntry& entry)
{
    Rigidbody& rigidbody = *entry.rigidbody;
    const bool kinematic = rigidbody.IsKinematic();
    // entry.dynamic still holds the old kind until UpdateOwner, so being equal to kinematic means
    // the body has switched.
    const bool kindChanged = !entry.built || entry.dynamic == kinematic;
    const btTransform bodyFrame = FrameOf(rigidbody.GetTransform());
    // A dynamic body keeps its simulated pose; a new or kinematic one starts from its Transform.
    const btTransform frame = kindChanged || kinematic ? bodyFrame : entry.Frame();
    if (entry.body->isInWorld())
        m_Dynamics->removeRigidBody(entry.body.get());

    const float mass = std::max(rigidbody.GetMass(), kMinimumMass);
    const btVector3 inertia = BuildShape(entry, bodyFrame, mass);
    PlaceBody(entry, frame, mass, inertia, kindChanged);
    ApplySettings(entry);
    entry.built = true;
    entry.version = rigidbody.GetTransform().GetWorldVersion();
    UpdateOwner(entry);
    m_Dynamics->addRigidBody(entry.body.get());
}

btVector3 BulletPhysicsWorld::BuildShape(BodyEntry& entry, const btTransform& bodyFrame, float mass)
{
    // The old shapes go only once the body points to the new ones (a buffer of the world's: bodies
    // of pooled objects are built again and again).
    std::vector<std::unique_ptr<btCollisionShape>>& retired = m_RetiredShapes;
    const btTransform toBody = bodyFrame.inverse();
    for (ColliderEntry* solid : entry.solids)
    {
        const Collider& collider = *solid->collider;
        MeasureShape(*solid);
        solid->layer = collider.GetGameObject().GetLayer();
        solid->version = collider.GetTransform().GetWorldVersion();
        retired.push_back(std::move(solid->shape));
        solid->shape = ShapeFor(*solid);
        // On the body's own object, exactly its centre: a plain log is simulated in its Transform's frame.
        solid->local = solid->transform == entry.transform
                           ? Offset(solid->built.centre)
                           : toBody * FrameOf(collider.GetTransform()) * Offset(solid->built.centre);
    }

    btRigidBody& body = *entry.body;
    btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass); // a solid ball half a metre across
    entry.principal.setIdentity();
    entry.plain = entry.solids.size() == 1 ? entry.solids.front() : nullptr;
    std::unique_ptr<btCompoundShape> compound;
    if (entry.solids.empty())
    {
        body.setCollisionShape(&m_EmptyShape);
    }
    else if (entry.solids.size() == 1)
    {
        // One collider is simulated as its plain shape: its own frame is the principal one.
        ColliderEntry& solid = *entry.solids.front();
        // Bullet bodies turn about their origin, so the body's frame is moved to the collider's
        // centre and orientation.
        entry.principal = solid.local;
        solid.shape->calculateLocalInertia(mass, inertia);
        body.setCollisionShape(solid.shape.get());
    }
    else
    {
        compound = BuildCompound(entry, mass, inertia);
        body.setCollisionShape(compound.get());
    }
    // The former compound dies here, after the body has been pointed to the new shape and before
    // its children go in retired.clear.
    entry.compound = std::move(compound);
    entry.centred = entry.principal == btTransform::getIdentity();
    retired.clear();
    // Bullet reads zero inertia as an axis that can't turn; a mass of 2 gives at least 0.0002 on
    // each axis.
    inertia.setMax(btVector3(1e-4f, 1e-4f, 1e-4f) * mass);
    return inertia;
}

// Shares the mass out by volume and shifts the children so that the compound's origin is the
// centre of mass and its axes the principal ones, as Bullet requires of a body.
std::unique_ptr<btCompoundShape> BulletPhysicsWorld::BuildCompound(BodyEntry& entry, float mass,
                                                                   btVector3& inertia)
{
    const size_t count = entry.solids.size();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(count));
    std::vector<btScalar> masses;
    float totalVolume = 0.0f;
    for (ColliderEntry* solid : entry.solids)
    {
        compound->addChildShape(solid->local, solid->shape.get());
        masses.push_back(bullet::Volume(solid->built));
        totalVolume += masses.back();
    }
    // Volumes of 1 and 3 split a mass of 8 into 2 and 6; without any volume the shares are equal.
    for (btScalar& share : masses)
        share = totalVolume > 0.0f ? mass * share / totalVolume : mass / static_cast<float>(count);
    compound->calculatePrincipalAxisTransform(masses.data(), entry.principal, inertia);
    const btTransform toPrincipal = entry.principal.inverse();
    // The principal frame is taken out of each child and carried by the body's own pose instead,
    // so the shapes stay where they were. The compound's local box is computed once, with the last
    // child.
    for (int i = 0; i < static_cast<int>(count); ++i)
        compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i),
                                       i + 1 == static_cast<int>(count));
    return compound;
}

void BulletPhysicsWorld::PlaceBody(BodyEntry& entry, const btTransform& frame, float mass,
                                   const btVector3& inertia, bool kindChanged)
{
    btRigidBody& body = *entry.body;
    const btTransform pose = entry.Pose(frame);
    body.setWorldTransform(pose);
    // Both poses are set alike, or a kinematic body's velocity, taken from their difference, would
    // include the jump.
    body.setInterpolationWorldTransform(pose);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (entry.rigidbody->IsKinematic())
    {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    else
    {
        body.setMassProps(mass, inertia);
    }
    // After setMassProps, which marks a massless body static: these flags replace that mark with
    // the kinematic one.
    body.setCollisionFlags(flags);
    // A rebuild of the same kind, after a change of shape or settings, keeps the body's velocity.
    if (kindChanged)
    {
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        entry.Rest(frame);
        entry.shownStale = false;
    }
}

void BulletPhysicsWorld::ApplySettings(BodyEntry& entry)
{
    const Rigidbody& rigidbody = *entry.rigidbody;
    btRigidBody& body = *entry.body;
    const bool kinematic = rigidbody.IsKinematic();
    const bool gravity = !kinematic && rigidbody.UsesGravity();
    // Without this flag, adding the body to the world would give it the world's gravity over the
    // value set next.
    body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                          : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(gravity ? m_Dynamics->getGravity() : btVector3(0.0f, 0.0f, 0.0f));
    // Bullet keeps the fraction (1 - damping) of the velocity per second, so this form gives decay
    // by e^-drag: a drag of 1 makes a damping of 0.632 and leaves 37 percent after a second.
    body.setDamping(1.0f - std::exp(-rigidbody.GetDrag()), 1.0f - std::exp(-rigidbody.GetAngularDrag()));
    const int frozen = rigidbody.GetConstraints();
    auto free = [frozen](int bit) { return (frozen & bit) != 0 ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    body.setSleepingThresholds(kSleepSpeed, kSleepSpin);
    // A Bullet body has one friction and one restitution, so the first solid speaks for all; the
    // fixed values serve a body without any.
    const Collider* material = entry.solids.empty() ? nullptr : entry.solids.front()->collider;
    body.setFriction(material != nullptr ? material->GetFriction() : 0.6f);
    body.setRestitution(material != nullptr ? material->GetBounciness() : 0.0f);
    // The world-space inertia follows from the mass and pose just set, and AddTorque may read it
    // before the next step.
    body.updateInertiaTensor();
    if (kinematic)
    {
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
    else
    {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
}

// Following Transforms.

bool BulletPhysicsWorld::SolidsChanged(const BodyEntry& entry) const
{
    const Transform& bodyTransform = *entry.transform;
    ColliderShape shape;
    std::optional<btTransform> toBody; // only for colliders on other objects than the body's
    for (const ColliderEntry* solid : entry.solids)
    {
        if (Reshaped(*solid, shape))
            return true;
        // A collider on the body's own object can't move against it; only its scale matters, and
        // that was checked above.
        if (solid->transform == &bodyTransform)
            continue;
        if (!toBody)
            toBody = FrameOf(bodyTransform).inverse();
        if (!bullet::NearlyEqual(*toBody * FrameOf(*solid->transform) * Offset(solid->built.centre),
                                 solid->local))
            return true;
    }
    return false;
}

// Sets the broadphase box of an object that has just moved away from `from`: the old enlarged box
// while the object is still inside it, otherwise a new one.
void BulletPhysicsWorld::FollowMove(btCollisionObject& object, const btVector3& from)
{
    btVector3 low;
    btVector3 high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    // Bullet's own box, grown by the distance at which contacts are kept.
    const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= contact;
    high += contact;
    btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    const btVector3& fatLow = proxy.m_aabbMin;
    const btVector3& fatHigh = proxy.m_aabbMax;
    const bool inside = low.x() >= fatLow.x() && low.y() >= fatLow.y() && low.z() >= fatLow.z() &&
                        high.x() <= fatHigh.x() && high.y() <= fatHigh.y() && high.z() <= fatHigh.z();
    if (inside)
    {
        low = fatLow;
        high = fatHigh;
    }
    else
    {
        const btVector3 margin(kMovingMargin, kMovingMargin, kMovingMargin);
        low -= margin;
        high += margin;
        // The box is stretched only on the side it moves towards: 0.05 m in the last step gives
        // 0.8 m ahead, good for about 18 more such steps with the margin, and 0.2 m gives 3.2, cut
        // to 2.
        const btVector3 ahead = (object.getWorldTransform().getOrigin() - from) * kStepsAhead;
        for (int axis = 0; axis < 3; ++axis)
        {
            const btScalar stretch = std::clamp(ahead[axis], -kFarthestAhead, kFarthestAhead);
            if (stretch > 0.0f)
                high[axis] += stretch;
            else
                low[axis] += stretch;
        }
        if ((high - low).length2() >= btScalar(1e12))
        {
            // Bullet's own handling of a runaway object.
            m_Dynamics->updateSingleAabb(&object);
            return;
        }
    }
    // Told every step even when inside: Bullet keeps a box it hears of among the moving ones.
    m_Broadphase->setAabb(&proxy, low, high, m_Dispatcher.get());
}

// Puts a dynamic body where its Transform was set from outside, wakes it, and updates its box at
// once rather than in the next step.
void BulletPhysicsWorld::Teleport(BodyEntry& entry, const btTransform& frame)
{
    const btTransform pose = entry.Pose(frame);
    entry.body->setWorldTransform(pose);
    entry.body->setInterpolationWorldTransform(pose);
    entry.body->activate(true);
    entry.Rest(frame);
    entry.shownStale = false;
    m_Dynamics->updateSingleAabb(entry.body.get());
}

// Looks for bodies whose Transform or solids changed since the versions last noted. A change of
// shape or of a solid's place rebuilds the body; a plain move sets only the pose, as a teleport
// for a dynamic body and as motion for a kinematic one.
void BulletPhysicsWorld::SyncBodies()
{
    for (auto& owned : m_Bodies)
    {
        BodyEntry& entry = *owned;
        const Transform& transform = *entry.transform;

        bool relayered = false;
        bool partMoved = false;
        for (ColliderEntry* solid : entry.solids)
        {
            const int layer = solid->gameObject->GetLayer();
            relayered |= layer != solid->layer;
            solid->layer = layer;
            partMoved |= solid->transform->GetWorldVersion() != solid->version;
        }
        if (relayered)
        {
            UpdateOwner(entry);
            m_Dynamics->refreshBroadphaseProxy(entry.body.get());
        }
        const bool moved = transform.GetWorldVersion() != entry.version;
        if (!moved && !partMoved)
            continue;

        if (SolidsChanged(entry))
        {
            RebuildBody(entry);
            // The rebuild kept the simulated pose of a dynamic body, so a move from outside has to
            // be applied on top.
            if (moved && entry.dynamic)
                Teleport(entry, FrameOf(transform));
            continue;
        }
        for (ColliderEntry* solid : entry.solids)
            solid->version = solid->transform->GetWorldVersion();
        entry.version = transform.GetWorldVersion();
        const btTransform frame = FrameOf(transform);
        if (!entry.dynamic)
        {
            // Only the pose: Bullet takes the kinematic body's velocity from the move over the step.
            const btVector3 from = entry.body->getWorldTransform().getOrigin();
            entry.body->setWorldTransform(entry.Pose(frame));
            entry.Rest(frame);
            FollowMove(*entry.body, from);
        }
        else if (moved)
        {
            Teleport(entry, frame);
        }
    }
}

void BulletPhysicsWorld::SyncOwnObjects()
{
    for (auto& owned : m_Colliders)
    {
        ColliderEntry& entry = *owned;
        if (!entry.object)
            continue;
        const int layer = entry.gameObject->GetLayer();
        if (layer != entry.layer)
        {
            entry.layer = layer;
            UpdateOwner(entry);
            m_Dynamics->refreshBroadphaseProxy(entry.object.get());
            Wake(entry);
        }
        const uint64_t version = entry.transform->GetWorldVersion();
        // An interpolated body is simulated ahead of its Transform, so its triggers must follow
        // even when no Transform changed.
        const bool riding = entry.hasBody && entry.body->dynamic && entry.body->rigidbody->IsInterpolated();
        if (version == entry.version && !riding)
            continue;
        entry.version = version;
        ColliderShape shape;
        std::unique_ptr<btCollisionShape> retired;
        if (Reshaped(entry, shape))
        {
            MeasureShape(entry);
            retired = std::exchange(entry.shape, bullet::MakeShape(entry.built));
            entry.object->setCollisionShape(entry.shape.get());
        }
        const btVector3 from = entry.object->getWorldTransform().getOrigin();
        entry.object->setWorldTransform(OwnObjectPose(entry));
        // A new proxy drops the object's pairs along with the contact algorithms made for the old
        // shape; otherwise a trigger on a kinematic body takes the enlarged box, and the rest
        // Bullet's own.
        if (retired)
            m_Dynamics->refreshBroadphaseProxy(entry.object.get());
        else if (entry.hasBody && !entry.body->dynamic)
            FollowMove(*entry.object, from);
        else
            m_Dynamics->updateSingleAabb(entry.object.get());
        Wake(entry);
    }
}

void BulletPhysicsWorld::SyncTransforms()
{
    // Bodies first: a carried trigger's pose may be taken from its body's simulated frame.
    SyncBodies();
    SyncOwnObjects();
}

// The step.

void BulletPhysicsWorld::FixedStep(float fixedDt)
{
    SyncTransforms();
    // Update adds the frame time and each step takes its length off, so what remains is the time
    // since the last step; it may be below zero between the two.
    m_SinceStep -= fixedDt;
    // With a limit of zero substeps Bullet makes one step of exactly fixedDt and keeps no
    // remainder of its own.
    m_Dynamics->stepSimulation(fixedDt, 0);
    LetStaticObjectsSleep();
    WriteBack();
    UpdateTriggers();
}

void BulletPhysicsWorld::WriteBack()
{
    auto show = [](BodyEntry& entry)
    {
        Transform& transform = *entry.transform;
        transform.SetPositionAndRotation(FromBt(entry.current.getOrigin()),
                                         FromBt(entry.current.getRotation()));
        // Without noting the new version, the next SyncBodies would take this write for a move
        // from outside and teleport the body.
        entry.NoteShown();
        entry.shownStale = false;
    };
    for (auto& owned : m_Bodies)
    {
        BodyEntry& entry = *owned;
        if (!entry.dynamic)
            continue;
        if (!entry.body->isActive())
        {
            entry.previous = entry.current;
            entry.still = true;
            // A body that fell asleep with its Transform between two poses, and is no longer
            // interpolated, gets its final pose here.
            if (entry.shownStale && !entry.rigidbody->IsInterpolated())
                show(entry);
            continue;
        }
        const bool interpolated = entry.rigidbody->IsInterpolated();
        entry.ClampSpin();
        // The last two simulated poses are what ShowInterpolated blends, so the old one is kept
        // before the new is read.
        entry.previous = entry.current;
        entry.current = entry.Frame();
        entry.still = entry.previous == entry.current;
        if (!interpolated)
            show(entry);
        // Its triggers go along now, so that queries until the next step find them with it.
        for (ColliderEntry* trigger : entry.triggers)
        {
            trigger->object->setWorldTransform(OwnObjectPose(*trigger));
            m_Dynamics->updateSingleAabb(trigger->object.get());
        }
    }
}

void BulletPhysicsWorld::Update(float dt, float /*unscaledDt*/)
{
    const Clock& clock = m_World.GetClock();
    m_SinceStep += std::min(dt, clock.MaximumDeltaTime());
    // With steps of 0.02 s, 0.012 s since the last one give 0.6; the clamp covers a remainder
    // below zero or beyond one step.
    const double alpha = m_SinceStep / static_cast<double>(clock.FixedDeltaTime());
    ShowInterpolated(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

void BulletPhysicsWorld::ShowInterpolated(float alpha)
{
    for (auto& owned : m_Bodies)
    {
        BodyEntry& entry = *owned;
        if (!entry.dynamic)
            continue;
        // A body that has not moved shows its pose already, interpolated or not.
        const bool still = entry.still;
        // Bodies without interpolation were shown by WriteBack; one at rest is written once more
        // if its Transform is short of the final pose.
        if ((still && !entry.shownStale) || !entry.rigidbody->IsInterpolated())
            continue;
        // The picture runs up to a step behind: between x = 1.0 and 1.2, an alpha of 0.25 shows
        // 1.05.
        const btVector3 position = entry.previous.getOrigin().lerp(entry.current.getOrigin(), alpha);
        const btQuaternion rotation = entry.previous.getRotation().slerp(entry.current.getRotation(), alpha);
        Transform& transform = *entry.transform;
        transform.SetPositionAndRotation(FromBt(position), FromBt(rotation));
        entry.NoteShown();
        entry.shownStale = !still && alpha < 1.0f;
    }
}

// The body handle.

namespace bullet
{

BodyEntry::BodyEntry(BulletPhysicsWorld& owner, Rigidbody& component)
    : Owner(Kind::Body), transform(&component.GetTransform()), gameObject(&component.GetGameObject()),
      rigidbody(&component), world(&owner)
{
    group = this;
    hasBody = true;
}

Vector3 BodyEntry::GetPosition() const
{
    return FromBt(Frame().getOrigin());
}

Quaternion BodyEntry::GetRotation() const
{
    return FromBt(Frame().getRotation());
}

Vector3 BodyEntry::GetVelocity() const
{
    return dynamic ? FromBt(body->getLinearVelocity()) : Vector3::Zero();
}

void BodyEntry::SetVelocity(const Vector3& velocity)
{
    if (!dynamic)
        return;
    // The factor holds frozen axes still: (1, 2, 3) with Y frozen becomes (1, 0, 3). Bullet
    // doesn't wake a body whose velocity is set, hence the activation.
    body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
    body->activate(true);
}

Vector3 BodyEntry::GetAngularVelocity() const
{
    return dynamic ? FromBt(body->getAngularVelocity()) : Vector3::Zero();
}

void BodyEntry::SetAngularVelocity(const Vector3& radiansPerSecond)
{
    if (!dynamic)
        return;
    body->setAngularVelocity(ToBt(radiansPerSecond) * body->getAngularFactor());
    ClampSpin();
    body->activate(true);
}

void BodyEntry::AddForce(const Vector3& force, ForceMode mode)
{
    if (!dynamic)
        return;
    const btVector3 f = ToBt(force);
    const btScalar mass = 1.0f / body->getInvMass();
    switch (mode)
    {
    case ForceMode::Force:
        body->applyCentralForce(f);
        break;
    // Bullet divides by the mass, so the modes that ignore mass multiply by it first: a velocity
    // change of 3 on a mass of 4 is an impulse of 12.
    case ForceMode::Acceleration:
        body->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        body->applyCentralImpulse(f * mass);
        break;
    }
    body->activate(true);
}

void BodyEntry::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (!dynamic)
        return;
    const btVector3 t = ToBt(torque);
    switch (mode)
    {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Bullet multiplies by the inverse inertia, so the wanted acceleration is first turned
        // into the torque that yields it.
        body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    }
    // Limits what the impulse modes did at once; a torque acts only in the step, and WriteBack
    // limits it after that.
    ClampSpin();
    body->activate(true);
}

Vector3 BodyEntry::GetWorldCenterOfMass() const
{
    return FromBt(body->getCenterOfMassPosition());
}

bool BodyEntry::IsSleeping() const
{
    return dynamic && body->getActivationState() == ISLAND_SLEEPING;
}

void BodyEntry::Sleep()
{
    if (!dynamic)
        return;
    // Without this the body would move on with its old velocity when woken.
    body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->forceActivationState(ISLAND_SLEEPING);
}

void BodyEntry::WakeUp()
{
    if (dynamic)
        body->activate(true);
}

void BodyEntry::SettingsChanged()
{
    // A full rebuild, as mass, constraints and kind may all have changed; a dynamic body that
    // stays dynamic keeps its pose and velocity.
    world->RebuildBody(*this);
}

void BodyEntry::NoteShown()
{
    version = transform->GetWorldVersion();
    // Its colliders moved with it, not against it.
    for (ColliderEntry* solid : solids)
        solid->version = solid->transform->GetWorldVersion();
}

void BodyEntry::ClampSpin()
{
    const btScalar limit = rigidbody->GetMaxAngularVelocity();
    const btVector3 spin = body->getAngularVelocity();
    const btScalar speed = spin.length();
    // Keeps the axis and cuts only the speed: a spin of (0, 14, 0) with a limit of 7 becomes (0,
    // 7, 0).
    if (speed > limit)
        body->setAngularVelocity(spin * (limit / speed));
}

} // namespace bullet

} // namespace tl
