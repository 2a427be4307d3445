/*
 * Answers the ray and overlap queries of the physics world from what Bullet holds at the time of
 * the call: object poses are read as they stand, and SyncTransforms is not called here. A ray is
 * made unit length, cut to the extent of the broadphase and walked through its tree; RayCallback
 * then tests the shapes by formula in their own frames. An overlap places a temporary probe object
 * and gathers its contacts through ContactCallback. Both filter twice, first the whole object with
 * Sees, then the single collider by its layer. Registration serials settle ties and order, so
 * results do not depend on the order in which Bullet visits objects.
 */
#include "engine/bullet/BulletPhysicsWorld.h"
#include "engine/bullet/BulletShapes.h"

#include <algorithm>
#include <cmath>

namespace tl
{

using bullet::ColliderEntry;
using bullet::FromBt;
using bullet::Owner;
using bullet::ToBt;

namespace
{

/// Whether a query with this mask and trigger choice looks at an object at all.
bool Sees(const Owner& owner, LayerMask mask, QueryTriggers triggers)
{
    // For a body `layers` is the union over its colliders, so passing here means only that some
    // collider may match. A body with solids on two layers passes a mask naming just one of them;
    // the callbacks therefore check the layer of each collider again.
    return !owner.empty && (owner.layers & mask.bits) != 0 &&
           !(owner.trigger && triggers == QueryTriggers::Ignore);
}

// One collider the ray enters: the distance along the unit direction and the outward unit normal,
// both valid in world space.
struct Found
{
    ColliderEntry* entry;
    float distance;
    btVector3 normal;
};

// Bullet's convex ray casts stop within a centimetre of the surface; our three shapes are cast exactly.
// Each takes the ray in the shape's own frame (unit direction) and gives the distance to where it
// enters the shape and the outward normal there; a ray starting inside does not enter.

bool EnterBox(const btVector3& origin, const btVector3& direction, const btVector3& half, float& distance,
              btVector3& normal)
{
    // Each axis cuts the ray to the stretch between two parallel faces, and the box is where the
    // three stretches overlap: from the latest entry to the earliest exit. With half extents 1,
    // origin (-3, -2, 0) and direction (0.8, 0.6, 0), x gives 2.5 to 5 and y about 1.67 to 5, so
    // the ray enters at 2.5 through the x face with normal (-1, 0, 0).
    float enter = -BT_LARGE_FLOAT;
    float leave = BT_LARGE_FLOAT;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to these faces never crosses them, and dividing would give infinity, or
        // NaN for an origin exactly on a face. It either misses altogether or leaves this axis
        // without a say.
        if (std::fabs(direction[axis]) < 1e-12f)
        {
            if (std::fabs(origin[axis]) > half[axis])
                return false;
            continue;
        }
        float t0 = (-half[axis] - origin[axis]) / direction[axis];
        float t1 = (half[axis] - origin[axis]) / direction[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter)
        {
            enter = t0;
            enterAxis = axis;
        }
        leave = std::min(leave, t1);
    }
    // An entry after the exit means the stretches do not overlap. A negative entry means that the
    // ray starts inside or that the box lies behind it; a start on a face, heading inwards, still
    // counts at distance 0.
    if (enterAxis < 0 || enter > leave || enter < 0.0f)
        return false;
    distance = enter;
    normal = btVector3(0.0f, 0.0f, 0.0f);
    // The face entered looks against the ray, so the normal takes the opposite sign of the
    // direction on that axis.
    normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

bool EnterSphere(const btVector3& origin, const btVector3& direction, const btVector3& centre, float radius,
                 float& distance, btVector3& normal)
{
    const btVector3 offset = origin - centre;
    // With a unit direction, the distance t to the surface solves t * t + 2 * b * t + c = 0. From
    // (-5, 0, 0) along +x at a sphere of radius 1 around the origin, c is 24, b is -5 and the
    // discriminant 1, so the nearer root is 5 - 1 = 4. A start on the surface has c = 0 and is
    // turned away like one inside.
    const float c = offset.length2() - radius * radius;
    if (c <= 0.0f)
        return false;
    const float b = offset.dot(direction);
    const float discriminant = b * b - c;
    // A positive b means the ray is heading away from the centre; since the start is outside, it
    // cannot meet the sphere any more. A negative discriminant means the line passes it by.
    if (b > 0.0f || discriminant < 0.0f)
        return false;
    distance = -b - std::sqrt(discriminant);
    normal = (offset + direction * distance) / radius;
    return true;
}

bool EnterCapsule(const btVector3& origin, const btVector3& direction, int axis, float halfSegment,
                  float radius, float& distance, btVector3& normal)
{
    // Starting inside: closer than the radius to the segment.
    btVector3 nearest(0.0f, 0.0f, 0.0f);
    nearest[axis] = std::clamp(origin[axis], -halfSegment, halfSegment);
    if ((origin - nearest).length2() <= radius * radius)
        return false;
    bool found = false;
    // The side: the cylinder around the axis, between the caps.
    btVector3 o = origin;
    // Dropping the axis component turns the cylinder into a circle in the plane across it. The
    // shortened `d` is no longer unit length, hence the division by `a` below, but t remains a
    // distance along the full ray.
    btVector3 d = direction;
    o[axis] = 0.0f;
    d[axis] = 0.0f;
    const float a = d.length2();
    // When this is almost zero the ray runs along the axis: it can only come in through a cap, and
    // the division by `a` would be meaningless.
    if (a > 1e-12f)
    {
        const float b = o.dot(d);
        const float discriminant = b * b - a * (o.length2() - radius * radius);
        if (discriminant >= 0.0f)
        {
            // For an axis along y, radius 0.5 and a ray from (-3, 0, 0) along +x, a is 1, b is -3
            // and the discriminant 0.25, so t is 3 - 0.5 = 2.5.
            const float t = (-b - std::sqrt(discriminant)) / a;
            const float along = origin[axis] + direction[axis] * t;
            // The cylinder solved for has no ends. A start beyond a cap can lie within it, which
            // makes t negative, and a hit past the segment is on no real surface; in both cases
            // the caps decide.
            if (t >= 0.0f && std::fabs(along) <= halfSegment)
            {
                distance = t;
                normal = (o + d * t) / radius;
                found = true;
            }
        }
    }
    // The caps are tested as whole spheres. Their inner halves lie within the cylinder, so a ray
    // reaching one of those has come through the side or the other cap first, and keeping the
    // smallest distance discards it.
    for (float end : {-halfSegment, halfSegment})
    {
        btVector3 centre(0.0f, 0.0f, 0.0f);
        centre[axis] = end;
        float t;
        btVector3 n;
        if (EnterSphere(origin, direction, centre, radius, t, n) && (!found || t < distance))
        {
            distance = t;
            normal = n;
            found = true;
        }
    }
    return found;
}

/// Where the ray (world space, unit direction) enters a collider placed at `pose`.
bool Enter(const ColliderShape& shape, const btTransform& pose, const btVector3& from,
           const btVector3& direction, float& distance, btVector3& normal)
{
    // The pose only rotates and moves, scale being part of `built` already, so a distance found in
    // the shape's frame holds in the world too. The direction takes the rotation alone, without
    // the translation.
    const btTransform toShape = pose.inverse();
    const btVector3 origin = toShape * from;
    const btVector3 local = toShape.getBasis() * direction;
    btVector3 localNormal;
    bool entered = false;
    switch (shape.kind)
    {
    case ColliderShapeKind::Box:
        entered = EnterBox(origin, local, ToBt(shape.halfExtents), distance, localNormal);
        break;
    case ColliderShapeKind::Sphere:
        entered =
            EnterSphere(origin, local, btVector3(0.0f, 0.0f, 0.0f), shape.radius, distance, localNormal);
        break;
    case ColliderShapeKind::Capsule:
        // `height` includes both caps: height 2 and radius 0.5 leave a half segment of 0.5. A
        // height below two radii is clamped to a segment of length zero, which makes the capsule a
        // sphere.
        entered =
            EnterCapsule(origin, local, shape.direction, std::max(shape.height * 0.5f - shape.radius, 0.0f),
                         shape.radius, distance, localNormal);
        break;
    }
    if (entered)
        normal = (pose.getBasis() * localNormal).normalized();
    return entered;
}

/// Visits the objects whose boxes the ray crosses and casts it exactly against their colliders.
class RayCallback final : public btBroadphaseRayCallback
{
public:
    RayCallback(const btVector3& from, const btVector3& direction, float length, LayerMask mask,
                QueryTriggers triggers, bool all)
        : m_From(from), m_Direction(direction), m_Length(length), m_Mask(mask), m_Triggers(triggers),
          m_All(all)
    {
        // The broadphase reads these inherited fields while it walks its tree, so they must be set
        // before rayTest. A zero component gets a huge inverse instead of a division by zero.
        for (int axis = 0; axis < 3; ++axis)
        {
            m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Owner& owner = *BulletPhysicsWorld::OwnerOf(object);
        if (!Sees(owner, m_Mask, m_Triggers))
            return true;
        // The object of a trigger or static solid stands for a single collider, so its world
        // transform is already the pose of the shape; -1 says that there is no compound child.
        if (owner.kind == Owner::Kind::Collider)
        {
            Cast(*BulletPhysicsWorld::EntryOf(object, -1), object->getWorldTransform());
            return true;
        }
        if (object->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        {
            if (ColliderEntry* entry = BulletPhysicsWorld::EntryOf(object, -1))
                Cast(*entry, object->getWorldTransform());
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        // Child indices match the body's list of solids, which is how EntryOf finds the collider.
        // Each child is cast at its own pose, so one body can yield several hits.
        for (int child = 0; child < compound->getNumChildShapes(); ++child)
            if (ColliderEntry* entry = BulletPhysicsWorld::EntryOf(object, child))
                Cast(*entry, object->getWorldTransform() * compound->getChildTransform(child));
        return true;
    }

    std::vector<Found> hits;

private:
    void Cast(ColliderEntry& entry, const btTransform& pose)
    {
        float distance;
        btVector3 normal;
        // The broadphase compares boxes only, so a shape can still be missed, or entered beyond
        // the end of the ray. A hit at exactly `m_Length` counts.
        if (!m_Mask.Contains(entry.layer) ||
            !Enter(entry.built, pose, m_From, m_Direction, distance, normal) || distance > m_Length)
            return;
        // Without `m_All` the list never holds more than the best hit so far; at equal distance
        // the collider registered earlier wins.
        if (m_All)
            hits.push_back({&entry, distance, normal});
        else if (hits.empty() || distance < hits.front().distance ||
                 (distance == hits.front().distance && entry.serial < hits.front().entry->serial))
            hits.assign(1, {&entry, distance, normal});
    }

    btVector3 m_From;
    btVector3 m_Direction;
    float m_Length;
    LayerMask m_Mask;
    QueryTriggers m_Triggers;
    bool m_All;
};

class ContactCallback final : public btCollisionWorld::ContactResultCallback
{
public:
    ContactCallback(const btCollisionObject& probe, LayerMask mask, QueryTriggers triggers)
        : m_Probe(probe), m_Mask(mask), m_Triggers(triggers)
    {
    }

    // Replaces the group and mask test of Bullet's base class, so the probe needs no filter
    // settings of its own.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return Sees(
            *BulletPhysicsWorld::OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)),
            m_Mask, m_Triggers);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int /*part0*/,
                             int index0, const btCollisionObjectWrapper* wrapper1, int /*part1*/,
                             int index1) override
    {
        // Bullet can also report points where the shapes are still apart, as a positive distance.
        // Touching, at distance 0, counts as overlap.
        if (point.getDistance() > 0.0f)
            return 0.0f;
        // Either side can be the probe, depending on the pair of shapes, and the child index has
        // to come from the same side as the other object.
        const bool probeFirst = wrapper0->getCollisionObject() == &m_Probe;
        const btCollisionObject* other =
            probeFirst ? wrapper1->getCollisionObject() : wrapper0->getCollisionObject();
        ColliderEntry* entry = BulletPhysicsWorld::EntryOf(other, probeFirst ? index1 : index0);
        // One collider can be added several times, once per contact point; Overlap removes the
        // repeats.
        if (entry != nullptr && m_Mask.Contains(entry->layer))
            found.push_back(entry);
        return 0.0f;
    }

    std::vector<ColliderEntry*> found;

private:
    const btCollisionObject& m_Probe;
    LayerMask m_Mask;
    QueryTriggers m_Triggers;
};

RaycastHit ToHit(const Found& found, const btVector3& origin, const btVector3& direction)
{
    RaycastHit hit;
    hit.collider = found.entry->collider;
    hit.distance = found.distance;
    hit.point = FromBt(origin + direction * found.distance);
    hit.normal = FromBt(found.normal);
    return hit;
}

} // namespace

float BulletPhysicsWorld::RayLength(const btVector3& origin, const btVector3& direction,
                                    float maxDistance) const
{
    // Bullet casts segments: end the ray where it leaves everything there is, so that an endless ray
    // keeps the precision of a short one.
    btVector3 low;
    // With everything between -10 and 10 on x, the grown bounds are -11 and 11. An endless ray
    // from x = -50 along +x enters at 39 and leaves at 61, so 61 is returned, measured from the
    // origin and not from the entry. A ray that misses the bounds, or has them behind it, gets 0.
    btVector3 high;
    m_Broadphase->getBroadphaseAabb(low, high);
    low -= btVector3(1.0f, 1.0f, 1.0f);
    high += btVector3(1.0f, 1.0f, 1.0f);
    float enter = 0.0f;
    float leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(direction[axis]) < 1e-12f)
        {
            if (origin[axis] < low[axis] || origin[axis] > high[axis])
                return 0.0f;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / direction[axis];
        float t1 = (high[axis] - origin[axis]) / direction[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return 0.0f;
    }
    return leave;
}

bool BulletPhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                                 float maxDistance, LayerMask mask, QueryTriggers triggers)
{
    const float magnitude = direction.Magnitude();
    // Written as negated comparisons so that NaN is refused as well as zero and negative values.
    // `hit` is left untouched whenever the result is false.
    if (!(magnitude > 0.0f) || !(maxDistance > 0.0f))
        return false;
    const btVector3 from = ToBt(origin);
    const btVector3 unit = ToBt(direction / magnitude);
    const float length = RayLength(from, unit, maxDistance);
    if (!(length > 0.0f))
        return false;
    RayCallback callback(from, unit, length, mask, triggers, false);
    m_Broadphase->rayTest(from, from + unit * length, callback);
    if (callback.hits.empty())
        return false;
    hit = ToHit(callback.hits.front(), from, unit);
    return true;
}

std::vector<RaycastHit> BulletPhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                       float maxDistance, LayerMask mask,
                                                       QueryTriggers triggers)
{
    std::vector<RaycastHit> hits;
    const float magnitude = direction.Magnitude();
    if (!(magnitude > 0.0f) || !(maxDistance > 0.0f))
        return hits;
    const btVector3 from = ToBt(origin);
    const btVector3 unit = ToBt(direction / magnitude);
    const float length = RayLength(from, unit, maxDistance);
    if (!(length > 0.0f))
        return hits;
    RayCallback callback(from, unit, length, mask, triggers, true);
    m_Broadphase->rayTest(from, from + unit * length, callback);
    // Nearest first, with equal distances in order of registration.
    std::sort(callback.hits.begin(), callback.hits.end(),
              [](const Found& a, const Found& b) {
                  return a.distance != b.distance ? a.distance < b.distance
                                                  : a.entry->serial < b.entry->serial;
              });
    for (const Found& found : callback.hits)
        hits.push_back(ToHit(found, from, unit));
    return hits;
}

std::vector<Collider*> BulletPhysicsWorld::Overlap(const btCollisionShape& shape, const btTransform& pose,
                                                   LayerMask mask, QueryTriggers triggers)
{
    // The probe is never added to the world, so it cannot find itself and needs no removal; it
    // must outlive the callback, which keeps a reference to it.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    ContactCallback callback(probe, mask, triggers);
    m_Dynamics->contactTest(&probe, callback);
    std::vector<ColliderEntry*>& found = callback.found;
    // Sorting by serial puts repeats of a collider next to each other, as std::unique needs, and
    // returns the colliders in order of registration.
    std::sort(found.begin(), found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> colliders;
    colliders.reserve(found.size());
    for (ColliderEntry* entry : found)
        colliders.push_back(entry->collider);
    return colliders;
}

std::vector<Collider*> BulletPhysicsWorld::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                                         QueryTriggers triggers)
{
    // Refuses negative and NaN radii; zero is let through as a point.
    if (!(radius >= 0.0f))
        return {};
    ColliderShape sphere;
    sphere.kind = ColliderShapeKind::Sphere;
    sphere.radius = radius;
    // The temporary shape lives until the end of this statement, which is long enough: Overlap
    // returns only colliders and keeps nothing that points to it.
    return Overlap(*bullet::MakeShape(sphere), btTransform(btQuaternion::getIdentity(), ToBt(centre)), mask,
                   triggers);
}

std::vector<Collider*> BulletPhysicsWorld::OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                                      const Quaternion& rotation, LayerMask mask,
                                                      QueryTriggers triggers)
{
    // One negative or NaN extent is enough for an empty result, while a flat box with a zero
    // extent is still tested.
    if (!(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f))
        return {};
    ColliderShape box;
    box.kind = ColliderShapeKind::Box;
    box.halfExtents = halfExtents;
    return Overlap(*bullet::MakeShape(box), btTransform(ToBt(rotation.Normalized()), ToBt(centre)), mask,
                   triggers);
}

} // namespace tl
