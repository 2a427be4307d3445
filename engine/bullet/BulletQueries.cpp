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
    return !owner.empty && (owner.layers & mask.bits) != 0 &&
           !(owner.trigger && triggers == QueryTriggers::Ignore);
}

struct Found
{
    ColliderEntry* entry;
    float fraction;
    btVector3 normal;
};

class RayCallback final : public btCollisionWorld::RayResultCallback
{
public:
    RayCallback(LayerMask mask, QueryTriggers triggers, bool all)
        : m_Mask(mask), m_Triggers(triggers), m_All(all)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return Sees(
            *BulletPhysicsWorld::OwnerOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)),
            m_Mask, m_Triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // A compound reports the child it hit as the "triangle index".
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* entry = BulletPhysicsWorld::EntryOf(result.m_collisionObject, child);
        if (entry == nullptr || !m_Mask.Contains(entry->layer))
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.length2() > 0.0f)
            normal.normalize();
        if (m_All)
        {
            hits.push_back({entry, result.m_hitFraction, normal});
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hits.assign(1, {entry, result.m_hitFraction, normal});
        return result.m_hitFraction;
    }

    std::vector<Found> hits;

private:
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
        if (point.getDistance() > 0.0f)
            return 0.0f;
        const bool probeFirst = wrapper0->getCollisionObject() == &m_Probe;
        const btCollisionObject* other =
            probeFirst ? wrapper1->getCollisionObject() : wrapper0->getCollisionObject();
        ColliderEntry* entry = BulletPhysicsWorld::EntryOf(other, probeFirst ? index1 : index0);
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

RaycastHit ToHit(const Found& found, const btVector3& origin, const btVector3& direction, float length)
{
    RaycastHit hit;
    hit.collider = found.entry->collider;
    hit.distance = found.fraction * length;
    hit.point = FromBt(origin + direction * hit.distance);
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
    if (!(magnitude > 0.0f) || !(maxDistance > 0.0f))
        return false;
    const btVector3 from = ToBt(origin);
    const btVector3 unit = ToBt(direction / magnitude);
    const float length = RayLength(from, unit, maxDistance);
    if (!(length > 0.0f))
        return false;
    RayCallback callback(mask, triggers, false);
    m_Dynamics->rayTest(from, from + unit * length, callback);
    if (callback.hits.empty())
        return false;
    hit = ToHit(callback.hits.front(), from, unit, length);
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
    RayCallback callback(mask, triggers, true);
    m_Dynamics->rayTest(from, from + unit * length, callback);
    std::sort(callback.hits.begin(), callback.hits.end(),
              [](const Found& a, const Found& b) {
                  return a.fraction != b.fraction ? a.fraction < b.fraction
                                                  : a.entry->serial < b.entry->serial;
              });
    for (const Found& found : callback.hits)
        hits.push_back(ToHit(found, from, unit, length));
    return hits;
}

std::vector<Collider*> BulletPhysicsWorld::Overlap(const btCollisionShape& shape, const btTransform& pose,
                                                   LayerMask mask, QueryTriggers triggers)
{
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    ContactCallback callback(probe, mask, triggers);
    m_Dynamics->contactTest(&probe, callback);
    std::vector<ColliderEntry*>& found = callback.found;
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
    if (!(radius >= 0.0f))
        return {};
    ColliderShape sphere;
    sphere.kind = ColliderShapeKind::Sphere;
    sphere.radius = radius;
    return Overlap(*bullet::MakeShape(sphere), btTransform(btQuaternion::getIdentity(), ToBt(centre)), mask,
                   triggers);
}

std::vector<Collider*> BulletPhysicsWorld::OverlapBox(const Vector3& centre, const Vector3& halfExtents,
                                                      const Quaternion& rotation, LayerMask mask,
                                                      QueryTriggers triggers)
{
    if (!(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f))
        return {};
    ColliderShape box;
    box.kind = ColliderShapeKind::Box;
    box.halfExtents = halfExtents;
    return Overlap(*bullet::MakeShape(box), btTransform(ToBt(rotation.Normalized()), ToBt(centre)), mask,
                   triggers);
}

} // namespace tl
