#pragma once

#include "engine/bullet/BulletDynamicsWorld.h"
#include "engine/bullet/BulletPairAlgorithms.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tl
{

class BulletPhysicsWorld;

namespace bullet
{

struct BodyEntry;
struct Pair;

/// What every collision object of ours points to: the facts the pair filter and the queries need.
struct Owner
{
    enum class Kind : uint8_t
    {
        Body,
        Collider,
    };
    explicit Owner(Kind k) : kind(k) {}

    Kind kind;
    uint32_t layers = 0;         ///< Layers of the colliders it carries, one bit each.
    uint32_t meets = 0;          ///< Layers that meet at least one of those.
    bool trigger = false;        ///< A trigger collider's own object.
    bool hasBody = false;        ///< A body, or a trigger carried by one.
    bool dynamic = false;        ///< A dynamic body.
    bool empty = false;          ///< A body without solid colliders: it meets nothing.
    const void* group = nullptr; ///< The body it belongs to: the colliders of one body never meet.
};

/// One registered collider. A solid collider of a body is its body's shape (the only solid) or a child
/// of the body's compound shape; a trigger or a static solid has a collision object of its own.
struct ColliderEntry : Owner
{
    ColliderEntry() : Owner(Kind::Collider) {}
    ColliderEntry(const ColliderEntry&) = delete;
    ColliderEntry& operator=(const ColliderEntry&) = delete;
    ~ColliderEntry() { object.reset(); } // the object goes before the shape it points to

    // What every step reads comes first, to share few cache lines.
    GameObject* gameObject = nullptr; ///< The collider's, and its Transform.
    const Transform* transform = nullptr;
    uint64_t version = 0; ///< Transform world version last looked at.
    int layer = 0;
    std::unique_ptr<btCollisionObject> object;
    uint64_t serial = 0;       ///< Registration order; a collider enabled again is a new entry.
    Pair* recent = nullptr;    ///< The last pair found with this entry as its first side, while it lasts.
    BodyEntry* body = nullptr; ///< The body it belongs to (solids) or rides on (triggers).
    Collider* collider = nullptr;
    size_t index = 0;    ///< In BulletPhysicsWorld::m_Colliders.
    bool woken = false;  ///< A static object awake for one step after it was placed.
    ColliderShape built; ///< The scaled shape `shape` was made from.
    Vector3 scale;       ///< The lossy scale `built` was made at.
    btTransform local;   ///< Solid of a body: placement in the body's Transform frame.
    std::unique_ptr<btCollisionShape> shape;
    /// The shape it had before it was taken out of its body or the world, for the next build of the
    /// same scaled shape: a pooled object switched on again makes none.
    std::unique_ptr<btCollisionShape> spareShape;
    ColliderShape spareBuilt;
};

/// One simulated Rigidbody and the backend handle its component holds.
struct BodyEntry : Owner, PhysicsBody
{
    BodyEntry(BulletPhysicsWorld& world, Rigidbody& rigidbody);

    Vector3 GetPosition() const override;
    Quaternion GetRotation() const override;
    Vector3 GetVelocity() const override;
    void SetVelocity(const Vector3& velocity) override;
    Vector3 GetAngularVelocity() const override;
    void SetAngularVelocity(const Vector3& radiansPerSecond) override;
    void AddForce(const Vector3& force, ForceMode mode) override;
    void AddTorque(const Vector3& torque, ForceMode mode) override;
    Vector3 GetWorldCenterOfMass() const override;
    bool IsSleeping() const override;
    void Sleep() override;
    void WakeUp() override;
    void SettingsChanged() override;

    /// The simulated pose of the Rigidbody's Transform frame.
    btTransform Frame() const
    {
        return centred ? body->getWorldTransform() : body->getWorldTransform() * principal.inverse();
    }
    /// The Bullet body's pose for a Transform frame.
    btTransform Pose(const btTransform& frame) const { return centred ? frame : frame * principal; }
    void ClampSpin();
    /// The simulation has just written the Transform: that is no move to follow.
    void NoteShown();

    // What every step reads comes first, to share few cache lines.
    Transform* transform; ///< The Rigidbody's: read and written every step.
    uint64_t version = 0; ///< Transform world version last written or followed.
    std::unique_ptr<btRigidBody> body;
    ColliderEntry* plain = nullptr;     ///< The only solid, simulated as its own shape.
    std::vector<ColliderEntry*> solids; ///< Compound child i is solids[i].
    bool built = false;                 ///< Has been simulated with its current kind (dynamic or kinematic).
    bool still = true;                  ///< `previous` and `current` are the same.
    bool shownStale = false;            ///< The Transform shows a pose other than `current`.
    bool centred = true;                ///< `principal` is the identity.
    GameObject* gameObject;             ///< The Rigidbody's.
    Rigidbody* rigidbody;
    BulletPhysicsWorld* world;
    size_t index = 0;                          ///< In BulletPhysicsWorld::m_Bodies.
    std::unique_ptr<btCompoundShape> compound; ///< Only with two solids or more.
    std::vector<ColliderEntry*> triggers;
    btTransform principal = btTransform::getIdentity(); ///< Centre-of-mass frame in the Transform frame.
    btTransform previous; ///< Transform frame at the step before last (interpolation).
    btTransform current;  ///< Transform frame at the last step.

    /// Both frames at `frame`: the body has not moved between them.
    void Rest(const btTransform& frame)
    {
        previous = current = frame;
        still = true;
    }
};

/// Overlapping collider pairs that involve a trigger, keyed by the two entries' serials.
struct PairKey
{
    uint64_t low;
    uint64_t high;
    bool operator==(const PairKey&) const = default;
};

struct PairKeyHash
{
    size_t operator()(const PairKey& k) const
    {
        return std::hash<uint64_t>()(k.low * 0x9E3779B97F4A7C15ull ^ k.high);
    }
};

/// The behaviours an enter message reached, each with its side (true: collider `a`'s).
using Heard = std::vector<std::pair<Ref<Behaviour>, bool>>;

struct Pair
{
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    uint64_t serial = 0;       ///< Order of finding.
    uint64_t step = 0;         ///< Last step it was found in.
    bool entered = false;      ///< Its enter message has been sent to everyone.
    Heard* entering = nullptr; ///< While its enter is being sent: who has heard it so far.
};

enum class TriggerEvent
{
    Enter,
    Stay,
    Exit,
};

/// A message to send: both colliders and, for each, the object of the body it sits on when that is
/// another object (it hears the message too).
struct TriggerMessage
{
    TriggerEvent event = TriggerEvent::Enter;
    PairKey key{};
    uint64_t serial = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<GameObject> carrierA;
    Ref<GameObject> carrierB;
    /// An exit of a pair that ended while its enter was being sent goes only to those who heard it.
    bool onlyHeard = false;
    Heard heard;
};

/// A stay to send: the pair, found again by its key if some pair ended since it was noted.
struct Stay
{
    PairKey key;
    Pair* pair;
};

} // namespace bullet

/// The physics world on Bullet: rigid bodies with plain or compound shapes, trigger volumes as collision
/// objects without contact response, and the trigger bookkeeping (docs/physics.md).
class BulletPhysicsWorld final : public PhysicsWorld
{
public:
    explicit BulletPhysicsWorld(World& world);
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;
    ~BulletPhysicsWorld() override;

    void FixedStep(float fixedDt) override;
    void Update(float dt, float unscaledDt) override;

    Vector3 GetGravity() const override;
    void SetGravity(const Vector3& gravity) override;
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask, QueryTriggers triggers) override;
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       LayerMask mask, QueryTriggers triggers) override;
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                         QueryTriggers triggers) override;
    std::vector<Collider*> OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                      const Quaternion& rotation, LayerMask mask,
                                      QueryTriggers triggers) override;
    void SyncTransforms() override;

    PhysicsBody& AddBody(Rigidbody& body) override;
    void RemoveBody(Rigidbody& body) override;
    void AddCollider(Collider& collider) override;
    void RemoveCollider(Collider& collider) override;
    void ColliderChanged(Collider& collider) override;

    /// Builds the body's shape, mass and settings again from its components.
    void RebuildBody(bullet::BodyEntry& body);
    /// The collider a collision object stands for (`child`: the compound child index), or null.
    static bullet::ColliderEntry* EntryOf(const btCollisionObject* object, int child);
    static const bullet::Owner* OwnerOf(const btCollisionObject* object);

protected:
    void CollisionMatrixChanged() override;

private:
    // The parts of RebuildBody: the shape (returns the inertia), the pose and mass, the settings.
    btVector3 BuildShape(bullet::BodyEntry& entry, const btTransform& bodyFrame, float mass);
    std::unique_ptr<btCompoundShape> BuildCompound(bullet::BodyEntry& entry, float mass, btVector3& inertia);
    void PlaceBody(bullet::BodyEntry& entry, const btTransform& frame, float mass, const btVector3& inertia,
                   bool kindChanged);
    void ApplySettings(bullet::BodyEntry& entry);

    // Placement of colliders (BulletPhysicsWorld.cpp).
    void Attach(bullet::ColliderEntry& entry);
    void Detach(bullet::ColliderEntry& entry);
    void BuildOwnObject(bullet::ColliderEntry& entry);
    btTransform OwnObjectPose(const bullet::ColliderEntry& entry) const;
    void UpdateOwner(bullet::ColliderEntry& entry);
    void UpdateOwner(bullet::BodyEntry& body);
    bool SolidsChanged(const bullet::BodyEntry& body) const;
    /// Places a moving kinematic object's box in the broadphase; `from`: where it was before the move.
    void FollowMove(btCollisionObject& object, const btVector3& from);
    void SyncBodies();
    void SyncOwnObjects();
    void Wake(bullet::ColliderEntry& entry);
    void LetStaticObjectsSleep();
    void Teleport(bullet::BodyEntry& body, const btTransform& frame);
    void WriteBack();
    void ShowInterpolated(float alpha);

    // Trigger bookkeeping (BulletTriggers.cpp).
    void UpdateTriggers();
    std::vector<bullet::TriggerMessage> LeavePairsOf(const bullet::ColliderEntry& entry);
    bullet::TriggerMessage MessageFor(bullet::TriggerEvent event, const bullet::PairKey& key,
                                      const bullet::Pair& pair) const;
    void Send(const bullet::TriggerMessage& message);
    /// Sends the step's stays; `noted` is m_PairsEnded before the step's first message.
    void SendStays(uint64_t noted);
    bullet::Pair* FindPair(const bullet::PairKey& key);
    using PairMap = std::unordered_map<bullet::PairKey, bullet::Pair, bullet::PairKeyHash>;
    PairMap::iterator ErasePair(PairMap::iterator it);

    // Queries (BulletQueries.cpp).
    float RayLength(const btVector3& origin, const btVector3& direction, float maxDistance) const;
    std::vector<Collider*> Overlap(const btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                                   QueryTriggers triggers);

    World& m_World;
    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    bullet::PairAlgorithms m_PairAlgorithms;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<bullet::DynamicsWorld> m_Dynamics;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;
    btEmptyShape m_EmptyShape;

    std::vector<std::unique_ptr<bullet::BodyEntry>> m_Bodies;
    std::vector<std::unique_ptr<bullet::ColliderEntry>> m_Colliders;
    using BodyMap = std::unordered_map<const Rigidbody*, bullet::BodyEntry*>;
    using ColliderMap = std::unordered_map<const Collider*, bullet::ColliderEntry*>;
    BodyMap m_BodyOf;
    ColliderMap m_ColliderOf;
    // Entries of bodies and colliders taken out, with their map nodes (and a body's Bullet body), made
    // anew for the next ones: pooled objects switched off and on allocate none of these again.
    struct SpareBody
    {
        std::unique_ptr<bullet::BodyEntry> entry;
        BodyMap::node_type node;
    };
    struct SpareCollider
    {
        std::unique_ptr<bullet::ColliderEntry> entry;
        ColliderMap::node_type node;
    };
    static constexpr size_t kMaxSpares = 64;
    std::vector<SpareBody> m_SpareBodies;
    std::vector<SpareCollider> m_SpareColliders;
    std::vector<bullet::ColliderEntry*> m_Members; ///< RemoveBody's, kept for its capacity.
    std::vector<std::unique_ptr<btCollisionShape>> m_RetiredShapes; ///< BuildShape's, likewise.
    uint64_t m_NextSerial = 0;

    PairMap m_Pairs;
    uint64_t m_Step = 0;
    uint64_t m_NextPairSerial = 0;
    uint64_t m_PairsEnded = 0; ///< Pairs ended while messages go out (a handler took a collider out).
    std::vector<bullet::TriggerMessage> m_Enters;
    std::vector<bullet::Stay> m_Stays;
    std::vector<bullet::TriggerMessage> m_Exits;

    double m_SinceStep = 0.0; ///< Game time past the last fixed step, as the clock counts it.
};

} // namespace tl
