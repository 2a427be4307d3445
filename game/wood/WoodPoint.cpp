/*
 * Takes one point of a mountain from grown wood to stump and back. A saw cuts it by adding up time
 * while chopping is on, an axe by using up health; both end in OnWoodChopped, which swaps the
 * models, throws a log and reports to the machine and the mountain. ReInitialiseWoodPoint undoes
 * the cut and lets the model grow again. InitialiseWoodPoint and AssignMountianBase supply the
 * size, machine, finder, mountain and pool, so both belong before the first cut.
 */
#include "game/wood/WoodPoint.h"

#include "game/core/AudioManager.h"
#include "game/core/HapticManager.h"
#include "game/player/Wood.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodFinder.h"
#include "game/wood/WoodPool.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Text.h"

namespace tg
{

using tl::Vector3;

// Width and height follow the point's own factor while depth is fixed: a factor of 1.2 gives (1.2,
// 1.2, kDepthScale).
tl::Vector3 WoodPoint::GrownScale() const
{
    return {m_ScaleFactor, m_ScaleFactor, kDepthScale};
}

void WoodPoint::OnStart()
{
    m_HapticManager = HapticManager::Instance;
    m_AudioManager = AudioManager::Instance;
    IsWoodAvailable = true;
}

void WoodPoint::InitialiseWoodPoint(float scaleFactor, float rotationFactor,
                                    ChopMachineController* chopMachine, bool canPlayHaptic, int ID)
{
    m_ChopMachine = chopMachine;
    m_ScaleFactor = scaleFactor;
    m_RotationFactor = rotationFactor;
    m_ID = ID;
    m_CanPlayHaptic = canPlayHaptic;
    // Read from the machine once, here. A point without a machine has no finder, and its logs are
    // thrown without being registered for helpers.
    m_WoodFinder = chopMachine != nullptr ? chopMachine->GetAssignedWoodFinder() : nullptr;
    // The whole model, the spot where the log appears and the stump share one roll and size, so
    // they match when one replaces another at the cut. Parts that are not set become null and are
    // skipped.
    for (tl::Transform* part :
         {m_SingleModel ? &m_SingleModel->GetTransform() : nullptr, m_ChoppedDynamicModelPlaceholder.Get(),
          m_ChoppedStaticModel ? &m_ChoppedStaticModel->GetTransform() : nullptr})
    {
        if (part == nullptr)
            continue;
        part->SetLocalEulerAngles({0.0f, 0.0f, rotationFactor});
        part->SetLocalScale(GrownScale());
    }
    m_Health = kFullHealth;
    m_IsActive = true;
}

void WoodPoint::AssignMountianBase(MountainBase& mountainBase)
{
    m_MountainBase = &mountainBase;
    // The pool is copied at this moment, so the mountain needs its pool set before the call.
    m_WoodPool = mountainBase.GetWoodPool();
}

void WoodPoint::StartChopping()
{
    m_IsChopping = true;
}

void WoodPoint::StopChopping()
{
    // The sawing time so far is kept: a saw that leaves after 0.4 s of a 1 s cut needs only 0.6 s
    // more when it returns.
    m_IsChopping = false;
}

void WoodPoint::OnUpdate()
{
    if (!m_IsChopping)
        return;
    const float dt = tl::Time::DeltaTime();
    m_ChopTimer += dt;
    // The limit is read from the mountain every frame, so an upgrade shortens even a cut already
    // under way. Without a mountain the time adds up but the saw never fells the point.
    if (m_MountainBase && m_ChopTimer >= m_MountainBase->GetMaxWoodChopTime())
    {
        OnWoodChopped();
        m_ChopTimer = 0.0f;
    }
    if (m_CanPlayHaptic)
    {
        // This timer counts sawing time only and is not reset by a cut, so pulses keep their
        // spacing of at least kHapticInterval from one cut to the next.
        m_HapticTimer += dt;
        if (m_HapticTimer >= kHapticInterval)
        {
            m_HapticTimer = 0.0f;
            if (m_HapticManager)
                m_HapticManager->PlayHaptic(tl::HapticType::LightImpact);
        }
    }
}

void WoodPoint::TakeHitFromAxe()
{
    // Both tests are needed: a point felled by the saw still has health left, and only
    // IsWoodAvailable stops the axe from felling it a second time.
    if (m_Health <= 0 || !IsWoodAvailable)
        return;
    --m_Health;
    if (m_Health == 0)
        OnWoodChopped();
}

void WoodPoint::OnWoodChopped()
{
    // The point's own state changes first, so that whatever the later calls reach already finds it
    // cut, idle and without its collider.
    m_IsActive = false;
    m_ChopTimer = 0.0f;
    m_IsChopping = false;
    IsWoodAvailable = false;
    SetCollider(false);

    if (m_SingleModel)
        m_SingleModel->SetActive(false);
    if (m_ChoppedStaticModel)
        m_ChoppedStaticModel->SetActive(true);
    if (m_ChoppedVFX)
        m_ChoppedVFX->Play();
    if (m_AudioManager)
        m_AudioManager->PlayAudio(AudioType::WOOD_cHOP, true);

    ThrowWood();
    if (m_ChopMachine)
        m_ChopMachine->StopChoppingWood();
    // The mountain is told last; its count and its events then come after the log was thrown and
    // the machine was asked to stop.
    if (m_MountainBase)
        m_MountainBase->OnWoodChopped(m_ID);
}

void WoodPoint::ThrowWood()
{
    Wood* wood = m_WoodPool ? m_WoodPool->GetWoodFromPool() : nullptr;
    // Having no log to throw costs only the log; OnWoodChopped carries on and finishes the cut.
    if (wood == nullptr)
        return;
    // Place, size and roll are set before the log is activated, so it is in its final pose when it
    // is switched on.
    if (m_ChoppedDynamicModelPlaceholder)
        wood->GetTransform().SetPositionAndRotation(m_ChoppedDynamicModelPlaceholder->GetPosition(),
                                                    m_ChoppedDynamicModelPlaceholder->GetRotation());
    wood->ScaleWood(m_ScaleFactor);
    wood->RotateWood(m_RotationFactor);
    wood->GetGameObject().SetActive(true);
    // The log cannot be fetched at once: the finder waits kFallDelay, 0.6 s, while the push below
    // carries it off.
    if (m_WoodFinder)
        m_WoodFinder->AddItemInStash(*wood);
    wood->AddForce(Vector3::Back(), m_WoodChopForce);
}

void WoodPoint::ResetWoodScale()
{
    if (m_SingleModel)
        m_SingleModel->GetTransform().SetLocalScale(Vector3::Zero());
}

void WoodPoint::ReInitialiseWoodPoint()
{
    m_IsActive = true;
    m_Health = kFullHealth;
    m_ChopTimer = 0.0f;
    if (m_MeterHolder)
        m_MeterHolder->SetActive(false);
    // The point can be cut again from here on, as neither the collider nor the flag waits for the
    // model to finish growing.
    SetCollider(true);
    IsWoodAvailable = true;
    // Must come before the model is shown, or it would appear at full size; zero is also where the
    // growth starts from.
    ResetWoodScale();
    if (m_SingleModel)
        m_SingleModel->SetActive(true);
    if (m_ChoppedStaticModel)
        m_ChoppedStaticModel->SetActive(false);
    AnimateWoodAfterUnlocked();
}

void WoodPoint::AnimateWoodAfterUnlocked()
{
    // OutBack runs slightly past its target before settling, so the model is briefly larger than
    // GrownScale.
    if (m_SingleModel)
        tl::Tweens::Scale(m_SingleModel->GetTransform(), GrownScale(), kGrowSeconds)
            .SetEase(tl::Ease::OutBack);
}

void WoodPoint::SetCollider(bool enabled)
{
    if (m_BoxCollider)
        m_BoxCollider->SetEnabled(enabled);
}

TL_REGISTER(WoodPoint)
{
    // The registered names are literals separate from the members, so renaming a member does not
    // rename its field here.
    type.Base<tl::Behaviour>()
        .Field("m_WoodChopForce", &WoodPoint::m_WoodChopForce)
        .Field("m_BoxCollider", &WoodPoint::m_BoxCollider)
        .Field("m_SingleModel", &WoodPoint::m_SingleModel)
        .Field("m_ChoppedDynamicModelPlaceholder", &WoodPoint::m_ChoppedDynamicModelPlaceholder)
        .Field("m_ChoppedStaticModel", &WoodPoint::m_ChoppedStaticModel)
        .Field("m_ChoppedVFX", &WoodPoint::m_ChoppedVFX)
        .Field("m_TimerText", &WoodPoint::m_TimerText)
        .Field("m_MeterHolder", &WoodPoint::m_MeterHolder)
        .Field("m_FillImage", &WoodPoint::m_FillImage)
        .Field("m_TimeRequiredToChop", &WoodPoint::m_TimeRequiredToChop)
        .Field("m_Health", &WoodPoint::m_Health)
        .Field("m_CanPlayHaptic", &WoodPoint::m_CanPlayHaptic)
        .Field("m_IsActive", &WoodPoint::m_IsActive)
        .Field("m_ScaleFactor", &WoodPoint::m_ScaleFactor)
        .Field("m_RotationFactor", &WoodPoint::m_RotationFactor)
        .Field("m_ResetTime", &WoodPoint::m_ResetTime)
        .Field("m_WoodPool", &WoodPoint::m_WoodPool)
        .Field("m_HapticManager", &WoodPoint::m_HapticManager)
        .Field("m_AudioManager", &WoodPoint::m_AudioManager)
        .Field("m_WoodFinder", &WoodPoint::m_WoodFinder)
        .Field("m_ChopMachine", &WoodPoint::m_ChopMachine)
        .Field("m_MountainBase", &WoodPoint::m_MountainBase)
        .Field("m_ID", &WoodPoint::m_ID)
        .Field("IsWoodAvailable", &WoodPoint::IsWoodAvailable)
        .Field("m_Timer", &WoodPoint::m_Timer)
        .Field("m_RadialFillCounter", &WoodPoint::m_RadialFillCounter)
        .Field("m_IsChopping", &WoodPoint::m_IsChopping)
        .Field("m_ChopTimer", &WoodPoint::m_ChopTimer)
        .Field("m_HapticTimer", &WoodPoint::m_HapticTimer);
}

} // namespace tg
