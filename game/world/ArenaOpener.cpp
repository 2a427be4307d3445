/*
 * Reveals an area by activating its parts, either in one call or through a timed routine. Both
 * paths end in ShowMountainAndRebuild, which must come after the ground and objects are shown so
 * that the navigation build finds them active. The opener's own object is deactivated last, and
 * m_IsOpening spans the animated path from the request to the end of the closing shrink.
 */
#include "game/world/ArenaOpener.h"

#include "game/wood/MountainBase.h"
#include "game/world/MapManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/media/ParticleSystem.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

namespace
{

void ShowArenaPart(const tl::Ref<tl::GameObject>& object)
{
    if (object)
        object->SetActive(true);
}

} // namespace

void ArenaOpener::MarkAvailable()
{
    ShowArenaPart(m_AttachedMountainArena);
    ShowArenaPart(m_ObjectsHolder);
    // The objects are only activated here; their scale is left as it stands, since nothing pops
    // in.
    for (const tl::Ref<tl::Transform>& object : m_ObjectsToAnimate)
        if (object)
            object->GetGameObject().SetActive(true);
    ShowMountainAndRebuild();
    GetGameObject().SetActive(false);
}

void ArenaOpener::AnimateUnlock()
{
    if (m_IsOpening)
        return;
    // Set before the routine starts, so a second call during any of its waits returns early
    // instead of running two openings over the same objects.
    m_IsOpening = true;
    StartRoutine(Opening());
}

// The waits add up with the list lengths: 10 objects and 3 confettis give 0.2 + 0.5 + 10 × 0.02 +
// 3 × 0.2 + 1.0 = 2.5 s before the mountain appears, then 0.2 s of shrinking. An unset entry in
// either list still costs its interval.
tl::Routine ArenaOpener::Opening()
{
    ShowArenaPart(m_AttachedMountainArena);
    co_await tl::Wait(kGroundLead);
    ShowArenaPart(m_RewardsHolder);
    co_await tl::Wait(kRewardsLead);
    ShowArenaPart(m_ObjectsHolder);
    for (const tl::Ref<tl::Transform>& object : m_ObjectsToAnimate)
    {
        if (object)
        {
            // Zero scale goes on before activation, so the object is not seen at full size ahead
            // of its pop-in.
            object->SetLocalScale(tl::Vector3(0.0f, 0.0f, 0.0f));
            object->GetGameObject().SetActive(true);
            tl::Tweens::Scale(*object, 1.0f, kPopSeconds).SetEase(tl::Ease::OutBack);
        }
        co_await tl::Wait(kPopInterval);
    }
    for (const tl::Ref<tl::ParticleSystem>& confetti : m_Confettis)
    {
        if (confetti)
            confetti->Play();
        co_await tl::Wait(kConfettiInterval);
    }
    co_await tl::Wait(kSettle);
    if (m_RewardsHolder)
        m_RewardsHolder->SetActive(false);
    ShowMountainAndRebuild();
    // The tween can outlive this object, so the callback holds a reference and tests it before
    // touching any member through the captured pointer.
    tl::Ref<tl::GameObject> self = &GetGameObject();
    tl::Tweens::Scale(GetTransform(), 0.0f, kShrinkSeconds)
        .SetEase(tl::Ease::InBack)
        .OnComplete(
            [this, self]
            {
                if (!self)
                    return;
                m_IsOpening = false;
                self->SetActive(false);
            });
}

void ArenaOpener::ShowMountainAndRebuild()
{
    ShowArenaPart(m_MountainCreator);
    // A shown mountain makes its points only before its first frame, after this one: made here,
    // they stand in the surface built next, instead of leaving the trees out until the next build.
    if (m_MountainCreator)
        for (MountainBase* mountain : m_MountainCreator->GetComponentsInChildren<MountainBase>())
            mountain->OnAwake();
    if (m_MapManager)
        m_MapManager->OverrideNavigationBuild();
    else
        tl::Log::Error("ArenaOpener on ", GetGameObject().GetName(),
                       ": m_MapManager is not set; the arena is not walkable");
}

TL_REGISTER(ArenaOpener)
{
    type.Base<tl::Behaviour>()
        .Field("m_ObjectsHolder", &ArenaOpener::m_ObjectsHolder)
        .Field("m_MountainCreator", &ArenaOpener::m_MountainCreator)
        .Field("m_AttachedMountainArena", &ArenaOpener::m_AttachedMountainArena)
        .Field("m_ObjectsToAnimate", &ArenaOpener::m_ObjectsToAnimate)
        .Field("m_MapManager", &ArenaOpener::m_MapManager)
        .Field("m_RewardsHolder", &ArenaOpener::m_RewardsHolder)
        .Field("m_Confettis", &ArenaOpener::m_Confettis)
        .Operation("MarkAvailable", &ArenaOpener::MarkAvailable)
        .Operation("AnimateUnlock", &ArenaOpener::AnimateUnlock);
}

} // namespace tg
