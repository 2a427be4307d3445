/*
 * Passes layer collision changes to the shared matrix and tells the backend only when the matrix
 * accepted them, and finds the body behind a ray hit.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tl
{

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!m_Matrix.Set(a, b, !ignore))
    {
        Log::Error("IgnoreLayerCollision: layers ", a, " and ", b, " must both be within 0..31");
        return;
    }
    CollisionMatrixChanged();
}

Rigidbody* RaycastHit::GetRigidbody() const
{
    return collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
}

} // namespace tl
