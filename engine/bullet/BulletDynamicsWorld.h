#pragma once

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <vector>

namespace tl::bullet
{

/// Bullet's discrete world, with the passes of each step cut to the objects they concern:
/// - Bullet damps and predicts the motion of every dynamic body, asleep or not, although a sleeping
///   body has no velocity (Bullet zeroes it every step) and is neither integrated nor boxed anew;
/// - it takes the velocity of every kinematic body (its move over the step, for the solver) at the
///   start of the step; here only for those that touch something, just before the solver;
/// - it boxes every awake object in the broadphase anew each step; here only the dynamic bodies,
///   since the world places every other object's box itself when it moves (a moving kinematic
///   body's, see BulletPhysicsWorld::FollowMove);
/// - it walks every collision object for motion states, which no body of ours has.
class DynamicsWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void synchronizeMotionStates() override {}

    void updateAabbs() override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject() && body->isActive())
                updateSingleAabb(body);
        }
    }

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

    // The others' velocities are left as they were: nothing reads them until they touch something,
    // and their last pose is kept each step, so that the velocity then is the move over one step.
    void saveKinematicState(btScalar /*timeStep*/) override {}

    void solveConstraints(btContactSolverInfo& solverInfo) override
    {
        m_Touching.clear();
        btDispatcher& dispatcher = *getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
            if (manifold.getNumContacts() == 0)
                continue;
            for (const btCollisionObject* object : {manifold.getBody0(), manifold.getBody1()})
                if (object->isKinematicObject())
                    m_Touching.push_back(object);
        }
        std::sort(m_Touching.begin(), m_Touching.end());
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (!body.isKinematicObject() || body.getActivationState() == ISLAND_SLEEPING)
                continue;
            if (std::binary_search(m_Touching.begin(), m_Touching.end(), &body))
                body.saveKinematicState(solverInfo.m_timeStep);
            else
                body.setInterpolationWorldTransform(body.getWorldTransform());
        }
        btDiscreteDynamicsWorld::solveConstraints(solverInfo);
    }

private:
    std::vector<const btCollisionObject*> m_Touching; ///< Kept for its capacity.
};

} // namespace tl::bullet
