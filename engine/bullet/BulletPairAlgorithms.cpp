/*
 * Replaces Bullet's contact algorithms for pairs of boxes, spheres and capsules. PairAlgorithms
 * registers a PairFunc for each ordered pair of these types, and the dispatcher asks it for an
 * algorithm when a pair needs one. A trigger pair gets TriggerOverlap, which leaves one contact
 * point in the manifold while the shapes overlap; a static solid found ahead of a body gets
 * SwappedAlgorithm, which runs Bullet's algorithm with the two exchanged; the rest goes to Bullet
 * unchanged. The owner behind each object's user pointer decides the case.
 */
#include "engine/bullet/BulletPairAlgorithms.h"

#include "engine/bullet/BulletPhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <cmath>
#include <optional>

namespace tl::bullet
{
namespace
{

// A query's probe is no object of ours: it has no owner.
bool IsBody(const btCollisionObject* object)
{
    const Owner* owner = BulletPhysicsWorld::OwnerOf(object);
    return owner != nullptr && owner->kind == Owner::Kind::Body;
}

bool IsTrigger(const btCollisionObject* object)
{
    const Owner* owner = BulletPhysicsWorld::OwnerOf(object);
    return owner != nullptr && owner->trigger;
}

bool IsOurs(const btCollisionObject* object)
{
    return BulletPhysicsWorld::OwnerOf(object) != nullptr;
}

// Squared distance from a point in the box's own space to a box centred at the origin, zero
// inside: with half extents of 1, (3, 2, 0) exceeds by 2 and 1 and gives 5.
btScalar DistanceToBox2(const btVector3& point, const btVector3& half)
{
    btScalar sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar excess = std::fabs(point[axis]) - half[axis];
        if (excess > 0.0f)
            sum += excess * excess;
    }
    return sum;
}

// A sphere or capsule is a point or a segment (its core) with its radius as margin.
bool RoundCore(const btConvexShape& shape, const btTransform& pose, btVector3& from, btVector3& to)
{
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        from = to = pose.getOrigin();
        return true;
    }
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE)
        return false;
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    btVector3 half(0.0f, 0.0f, 0.0f);
    // The half height leaves out the round caps, so a half height of 0.5 along Y gives a core from
    // (0, -0.5, 0) to (0, 0.5, 0) before the pose is applied.
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    from = pose * -half;
    to = pose * half;
    return true;
}

/// The overlap of a sphere or capsule with a box, exactly as GJK finds it (the box's core swept by its
/// margin against the round shape's core swept by its radius), in a few dozen steps; none for other
/// shapes. The squared distance from the core segment to the core box is convex along the segment.
std::optional<bool> RoundMeetsBox(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                  const btTransform& poseB)
{
    const bool boxFirst = a.getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btConvexShape& round = boxFirst ? b : a;
    const btConvexShape& boxShape = boxFirst ? a : b;
    // Neither shape is a box; two boxes pass here and are turned down by RoundCore, and both cases
    // fall back to GJK.
    if (boxShape.getShapeType() != BOX_SHAPE_PROXYTYPE)
        return std::nullopt;
    btVector3 from;
    btVector3 to;
    if (!RoundCore(round, boxFirst ? poseB : poseA, from, to))
        return std::nullopt;
    const auto& box = static_cast<const btBoxShape&>(boxShape);
    // In the box's space the box is axis-aligned at the origin, which is what DistanceToBox2
    // expects.
    const btTransform toBox = (boxFirst ? poseA : poseB).inverse();
    const btVector3 start = toBox * from;
    const btVector3 along = toBox * to - start;
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btScalar reach = round.getMargin() + box.getMargin();
    auto at = [&](btScalar t) { return DistanceToBox2(start + along * t, half); };
    // Golden-section search: 30 steps narrow [0, 1] to a millionth.
    constexpr btScalar kRatio = 0.6180339887f;
    btScalar lo = 0.0f;
    btScalar hi = 1.0f;
    // Both ends are tried first, and the search stops as soon as a point lies within reach. A
    // sphere has equal ends, so its distance is the same at every step.
    btScalar best = std::min(at(0.0f), at(1.0f));
    for (int step = 0; step < 30 && best > reach * reach; ++step)
    {
        const btScalar left = hi - kRatio * (hi - lo);
        const btScalar right = lo + kRatio * (hi - lo);
        const btScalar atLeft = at(left);
        const btScalar atRight = at(right);
        best = std::min(best, std::min(atLeft, atRight));
        // Convexity puts the minimum on the side of the lower sample: the first samples are at
        // 0.382 and 0.618, and a lower left one narrows the range to [0, 0.618].
        if (atLeft < atRight)
            hi = right;
        else
            lo = left;
    }
    return best <= reach * reach;
}

/// Overlap of two convex shapes, for a pair with a trigger: nothing responds to a trigger's contact,
/// so one GJK distance between the shapes' cores, against their margins, says all there is.
class TriggerOverlap final : public btActivatingCollisionAlgorithm
{
public:
    TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                   const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(info, body0, body1),
          m_Manifold(
              info.m_dispatcher1->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject()))
    {
    }
    TriggerOverlap(const TriggerOverlap&) = delete;
    TriggerOverlap& operator=(const TriggerOverlap&) = delete;
    // The manifold was taken from the dispatcher by the constructor and belongs to this algorithm,
    // so it goes back there.
    ~TriggerOverlap() override { m_dispatcher->releaseManifold(m_Manifold); }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& /*info*/, btManifoldResult* result) override
    {
        result->setPersistentManifold(m_Manifold);
        // Cleared at each run, so that the last step's point doesn't outlive the overlap.
        m_Manifold->clearManifold();
        const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
        const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
        const btTransform& pose0 = body0->getWorldTransform();
        const btTransform& pose1 = body1->getWorldTransform();
        if (std::optional<bool> meets = RoundMeetsBox(*shape0, pose0, *shape1, pose1))
        {
            // Only the presence of a point counts for a trigger, so a fixed normal and the second
            // shape's origin will do.
            if (*meets)
                result->addContactPoint(btVector3(0.0f, 1.0f, 0.0f), pose1.getOrigin(), 0.0f);
            return;
        }
        btGjkEpaSolver2::sResults found;
        const bool apart = btGjkEpaSolver2::Distance(shape0, pose0, shape1, pose1,
                                                     pose1.getOrigin() - pose0.getOrigin(), found);
        const btScalar margins = shape0->getMargin() + shape1->getMargin();
        // The distance is between the cores: with margins of 0.04 each, cores 0.05 apart overlap
        // with depth 0.05 - 0.08 = -0.03, and cores 0.1 apart leave the manifold empty.
        if (apart && found.distance > margins)
            return;
        // Cores that meet (or touch too closely for GJK to tell) overlap at depth zero.
        const btScalar depth = apart ? found.distance - margins : 0.0f;
        const btVector3 normal = apart && found.distance > 0.0f ? found.normal : btVector3(0.0f, 1.0f, 0.0f);
        result->addContactPoint(normal, apart ? found.witnesses[1] : pose1.getOrigin(), depth);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        // A fraction of 1 means no hit before the end of the motion: a trigger stops nothing.
        return 1.0f;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(m_Manifold); }

private:
    btPersistentManifold* m_Manifold;
};

/// Runs the algorithm made for the pair in reverse order, telling the result of the swap.
class SwappedAlgorithm final : public btCollisionAlgorithm
{
public:
    SwappedAlgorithm(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm* inner)
        : btCollisionAlgorithm(info), m_Inner(inner)
    {
    }
    SwappedAlgorithm(const SwappedAlgorithm&) = delete;
    SwappedAlgorithm& operator=(const SwappedAlgorithm&) = delete;
    ~SwappedAlgorithm() override
    {
        // The inner algorithm lives in the dispatcher's memory, so it is destroyed by hand and its
        // memory given back there, not deleted.
        m_Inner->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_Inner);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        const btCollisionObjectWrapper* saved0 = result->getBody0Wrap();
        const btCollisionObjectWrapper* saved1 = result->getBody1Wrap();
        // The result must name the two objects in the order the inner algorithm and its manifold
        // know, or contact points and normals would be taken for the wrong side; the caller's
        // order is put back afterwards.
        result->setBody0Wrap(body1);
        result->setBody1Wrap(body0);
        m_Inner->processCollision(body1, body0, info, result);
        result->setBody0Wrap(saved0);
        result->setBody1Wrap(saved1);
    }

    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override
    {
        return m_Inner->calculateTimeOfImpact(body1, body0, info, result);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        m_Inner->getAllContactManifolds(manifolds);
    }

private:
    btCollisionAlgorithm* m_Inner;
};

class PairFunc final : public btCollisionAlgorithmCreateFunc
{
public:
    explicit PairFunc(btCollisionAlgorithmCreateFunc& inner) : m_Inner(inner) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override
    {
        // A compound's child shares its compound's manifold: that one stays Bullet's own.
        const bool trigger = IsTrigger(body0->getCollisionObject()) || IsTrigger(body1->getCollisionObject());
        if (trigger && info.m_manifold == nullptr)
        {
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerOverlap));
            return new (memory) TriggerOverlap(info, body0, body1);
        }
        // The order is turned only for a solid of ours without a body that comes before a body; a
        // query's probe, having no owner, keeps its order.
        if (trigger || !IsOurs(body0->getCollisionObject()) || IsBody(body0->getCollisionObject()) ||
            !IsBody(body1->getCollisionObject()))
            return m_Inner.CreateCollisionAlgorithm(info, body0, body1);
        // Made with the arguments exchanged, so that its own manifold lists the body first too.
        btCollisionAlgorithm* inner = m_Inner.CreateCollisionAlgorithm(info, body1, body0);
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SwappedAlgorithm));
        return new (memory) SwappedAlgorithm(info, inner);
    }

private:
    btCollisionAlgorithmCreateFunc& m_Inner;
};

constexpr int kConvexShapes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};

} // namespace

PairAlgorithms::PairAlgorithms(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration)
{
    for (int a : kConvexShapes)
        for (int b : kConvexShapes)
        {
            auto func = std::make_unique<PairFunc>(*configuration.getCollisionAlgorithmCreateFunc(a, b));
            // The dispatcher keeps only a raw pointer to the PairFunc, which in turn refers to the
            // configuration's function: m_Funcs and the configuration must both last as long as
            // pairs are dispatched.
            dispatcher.registerCollisionCreateFunc(a, b, func.get());
            m_Funcs.push_back(std::move(func));
        }
}

PairAlgorithms::~PairAlgorithms() = default;

} // namespace tl::bullet
