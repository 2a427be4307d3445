#pragma once

#include <btBulletDynamicsCommon.h>

namespace tl::bullet
{

/// Bullet's discrete world, but a sleeping body is left alone before the solver: Bullet damps and
/// predicts the motion of every dynamic body each step, asleep or not, although a sleeping body has
/// no velocity (Bullet zeroes it every step) and is neither integrated nor boxed anew.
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
};

} // namespace tl::bullet
