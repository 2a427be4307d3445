/*
 * Switches a log between lying free under physics and being held still, and sets the look of its
 * model. ActivateRB makes it dynamic and pickable, and AddForce calls it for a kinematic body
 * before throwing. DeactivateRB only stills the body, so PickedByHelper clears the pickable flag
 * itself.
 */
#include "game/player/Wood.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

namespace tg
{

using tl::Vector3;

void Wood::ScaleWood(float scaleFactor)
{
    if (m_WoodModel)
        m_WoodModel->SetLocalScale({scaleFactor, scaleFactor, 0.3f});
}

void Wood::RotateWood(float rotation)
{
    if (m_WoodModel)
        m_WoodModel->SetLocalRotation(tl::Quaternion::Euler(0.0f, 0.0f, rotation));
}

void Wood::AddForce(const Vector3& direction, float force)
{
    if (!m_RB)
        return;
    // Impulses have no effect on a kinematic body, so this has to come before them.
    if (m_RB->IsKinematic())
        ActivateRB();
    m_RB->AddForce(direction * force, tl::ForceMode::Impulse);
    m_RB->AddTorque(tl::Random::InsideUnitSphere() * 500.0f, tl::ForceMode::Impulse);
}

tl::Rigidbody* Wood::GetRB() const
{
    return m_RB.Get();
}

void Wood::ActivateRB()
{
    // Resets the log's own transform, not the model's scale that ScaleWood sets. It happens before
    // the body check, so a log without a body is reset and pickable too.
    GetTransform().SetLocalScale(Vector3::One());
    CanBePicked = true;
    if (!m_RB)
        return;
    m_RB->SetKinematic(false);
    m_RB->SetInterpolate(true);
}

void Wood::DeactivateRB()
{
    if (!m_RB)
        return;
    m_RB->SetVelocity(Vector3::Zero());
    m_RB->SetAngularVelocity(Vector3::Zero());
    m_RB->SetKinematic(true);
    m_RB->SetInterpolate(false);
}

void Wood::PickedByHelper()
{
    // Cleared first, so the log is unavailable even when it has no body and DeactivateRB returns
    // early.
    CanBePicked = false;
    DeactivateRB();
}

TL_REGISTER(Wood)
{
    type.Base<IStackableItem>()
        .Field("m_RB", &Wood::m_RB)
        .Field("m_WoodModel", &Wood::m_WoodModel)
        .Field("CanBePicked", &Wood::CanBePicked);
}

} // namespace tg
