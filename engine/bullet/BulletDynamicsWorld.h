#pragma once

#include <btBulletDynamicsCommon.h>

namespace tl::bullet
{

/// Bullet's discrete world, with two passes of each step cut to the objects they concern: Bullet damps
/// and predicts the motion of every dynamic body, asleep or not, although a sleeping body has no
/// velocity (Bullet zeroes it every step) and is neither integrated nor boxed anew; and it looks for
/// kinematic bodies among all collision objects (static colliders and triggers too), not among the
/// bodies that are not static.
class DynamicsWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (body.isStaticOrKinematicObject() || !body.isActive())
                continue;
            body.applyDamping(timeStep);
            body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
        }
    }

    void saveKinematicState(btScalar timeStep) override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (body.isKinematicObject() && body.getActivationState() != ISLAND_SLEEPING)
                body.saveKinematicState(timeStep);
        }
    }
};

} // namespace tl::bullet
