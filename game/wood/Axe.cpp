/*
 * Flies a pooled axe from launch to its return. InitialiseAxeThrow arms it, OnUpdate moves it, and
 * OnTriggerEnter spends its damage until Die shrinks and deactivates it. m_CanMove gates both
 * movement and hits, so a dying axe does neither.
 */
#include "game/wood/Axe.h"

#include "game/core/HapticManager.h"
#include "game/wood/WoodPoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace tg
{

using tl::Vector3;

void Axe::InitialiseAxeThrow(int power)
{
    m_Damage = power;
    // Die leaves the scale at zero, so a reused axe would be invisible without this.
    GetTransform().SetLocalScale(Vector3::One());
    m_CanMove = true;
}

void Axe::OnUpdate()
{
    if (!m_CanMove)
        return;
    const float dt = tl::Time::DeltaTime();
    tl::Transform& transform = GetTransform();
    // A m_MoveSpeed of 0.2 gives 0.2 * 100 = 20 units per second, or 0.4 units in a 0.02 s frame.
    transform.Translate(Vector3::Right() * (m_MoveSpeed * kSpeedUnit * dt), tl::Space::World);
    transform.Rotate(Vector3::Forward(), m_RotSpeed * kSpeedUnit * dt, tl::Space::World);
}

void Axe::OnTriggerEnter(tl::Collider& other)
{
    if (!m_CanMove)
        return;
    tl::GameObject& object = other.GetGameObject();
    if (object.CompareTag(kBoundaryTag))
    {
        m_HealthCount = 0;
        m_Damage = 0;
        Die();
        return;
    }
    if (!object.CompareTag(kWoodPointTag))
        return;
    auto* point = object.GetComponent<WoodPoint>();
    if (point == nullptr || !point->IsWoodAvailable || m_Damage <= 0)
        return;
    // With 5 damage against a point used up after 3 hits, the axe flies on with 2.
    while (point->m_Health > 0 && m_Damage > 0)
    {
        point->TakeHitFromAxe();
        --m_Damage;
    }
    if (m_Damage == 0)
        Die();
}

void Axe::Die()
{
    if (HapticManager::Instance)
        HapticManager::Instance->PlayHaptic(tl::HapticType::LightImpact);
    m_CanMove = false;
    if (m_HitVFX)
        m_HitVFX->Play();
    tl::Ref<tl::GameObject> self = &GetGameObject();
    tl::Tweens::Scale(GetTransform(), 0.0f, kDyingSeconds)
        .SetEase(tl::Ease::InBack)
        .OnComplete(
            [self]
            {
                // Deactivation is what makes the axe free in the pool again.
                if (self)
                    self->SetActive(false);
            });
}

TL_REGISTER(Axe)
{
    type.Base<tl::Behaviour>()
        .Field("m_RotSpeed", &Axe::m_RotSpeed)
        .Field("m_MoveSpeed", &Axe::m_MoveSpeed)
        .Field("m_HitVFX", &Axe::m_HitVFX)
        .Field("m_HealthCount", &Axe::m_HealthCount)
        .Field("m_Damage", &Axe::m_Damage)
        .Field("m_CanMove", &Axe::m_CanMove);
}

} // namespace tg
