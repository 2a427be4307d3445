/*
 * Makes Bullet test a body before a collider that is an object of its own, for pairs of boxes,
 * spheres and capsules. BodyFirstPairs registers a BodyFirstFunc for each ordered pair of those
 * types; it lets Bullet's own function build the algorithm, and wraps it in a SwappedAlgorithm
 * when the collider came first. The wrapper then exchanges the two objects on each call before
 * handing it on.
 */
#include "engine/bullet/BulletPairOrder.h"

#include "engine/bullet/BulletPhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace tl::bullet
{
namespace
{

// The object must have an owner: the user pointer is followed without a test.
bool IsBody(const btCollisionObject* object)
{
    return BulletPhysicsWorld::OwnerOf(object)->kind == Owner::Kind::Body;
}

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
        // The inner algorithm lives in the dispatcher's memory, so its destructor is run by hand
        // before that memory is given back.
        m_Inner->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(m_Inner);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override
    {
        const btCollisionObjectWrapper* saved0 = result->getBody0Wrap();
        const btCollisionObjectWrapper* saved1 = result->getBody1Wrap();
        // The result carries the pair's order as well; left unturned, it would disagree with the
        // inner algorithm's manifold about which object is the first.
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

class BodyFirstFunc final : public btCollisionAlgorithmCreateFunc
{
public:
    explicit BodyFirstFunc(btCollisionAlgorithmCreateFunc& inner) : m_Inner(inner) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override
    {
        // Two bodies, two colliders, or a body already in front keep the order they came in.
        if (IsBody(body0->getCollisionObject()) || !IsBody(body1->getCollisionObject()))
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

BodyFirstPairs::BodyFirstPairs(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration)
{
    for (int a : kConvexShapes)
        for (int b : kConvexShapes)
        {
            auto func = std::make_unique<BodyFirstFunc>(*configuration.getCollisionAlgorithmCreateFunc(a, b));
            // The dispatcher stores the bare pointer, so m_Funcs has to keep the function alive
            // for as long as pairs are dispatched.
            dispatcher.registerCollisionCreateFunc(a, b, func.get());
            m_Funcs.push_back(std::move(func));
        }
}

BodyFirstPairs::~BodyFirstPairs() = default;

} // namespace tl::bullet
