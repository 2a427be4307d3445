#include "engine/bullet/BulletPairAlgorithms.h"

#include "engine/bullet/BulletPhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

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
    ~TriggerOverlap() override { m_dispatcher->releaseManifold(m_Manifold); }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& /*info*/, btManifoldResult* result) override
    {
        result->setPersistentManifold(m_Manifold);
        m_Manifold->clearManifold();
        const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
        const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
        const btTransform& pose0 = body0->getWorldTransform();
        const btTransform& pose1 = body1->getWorldTransform();
        btGjkEpaSolver2::sResults found;
        const bool apart = btGjkEpaSolver2::Distance(shape0, pose0, shape1, pose1,
                                                     pose1.getOrigin() - pose0.getOrigin(), found);
        const btScalar margins = shape0->getMargin() + shape1->getMargin();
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
        m_Inner->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_Inner);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        const btCollisionObjectWrapper* saved0 = result->getBody0Wrap();
        const btCollisionObjectWrapper* saved1 = result->getBody1Wrap();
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
        if (trigger || !IsOurs(body0->getCollisionObject()) || IsBody(body0->getCollisionObject()) ||
            !IsBody(body1->getCollisionObject()))
            return m_Inner.CreateCollisionAlgorithm(info, body0, body1);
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
            dispatcher.registerCollisionCreateFunc(a, b, func.get());
            m_Funcs.push_back(std::move(func));
        }
}

PairAlgorithms::~PairAlgorithms() = default;

} // namespace tl::bullet
