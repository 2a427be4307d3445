/*
 * Scales a list of objects up when the player enters the zone and down when the player leaves,
 * keeping one tween per list index so that a new scale replaces the one before it. Entering first
 * runs the first-visit check, which uses the selling portal's key to show a camera once across
 * runs.
 */
#include "game/world/ProximityActivator.h"

#include "game/world/SellingPorta.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

void ProximityActivator::CheckFirstVisit()
{
    // Without a selling portal there is no key to remember the visit by, so neither the camera nor
    // the store is touched.
    if (!m_SellingPortal)
        return;
    const std::string key = m_SellingPortal->GetFirstVisitKey();
    if (tl::Prefs().GetInt(key, 0) != 0)
        return;
    if (CameraManager::Instance)
        CameraManager::Instance->SwitchCameraTemporary(m_CameraType, kFirstVisitCameraSeconds);
    // Saved even when there was no CameraManager: that visit still counts as the first.
    tl::Prefs().SetInt(key, 1);
}

tl::Tween& ProximityActivator::TweenOf(size_t index)
{
    // Sized on first use and only ever grown. The index must be below m_ActivationObjects.size(),
    // which both loops ensure.
    if (m_Tweens.size() < m_ActivationObjects.size())
        m_Tweens.resize(m_ActivationObjects.size());
    // Leaving and coming back quickly: a shrink still running must not hide the object afterwards.
    m_Tweens[index].Kill();
    return m_Tweens[index];
}

void ProximityActivator::OpenObjects()
{
    CheckFirstVisit();
    for (size_t i = 0; i < m_ActivationObjects.size(); ++i)
    {
        const tl::Ref<tl::GameObject>& object = m_ActivationObjects[i];
        if (!object)
            continue;
        if (!object->ActiveInHierarchy())
            object->SetActive(true);
        TweenOf(i) = tl::Tweens::Scale(object->GetTransform(), m_ActivatedScale, kScaleSeconds)
                         .SetEase(tl::Ease::OutBack);
    }
}

void ProximityActivator::CloseObjects()
{
    for (size_t i = 0; i < m_ActivationObjects.size(); ++i)
    {
        tl::Ref<tl::GameObject> object = m_ActivationObjects[i];
        if (!object)
            continue;
        tl::Tween& tween = TweenOf(i);
        tween = tl::Tweens::Scale(object->GetTransform(), m_DeactivatedScale, kScaleSeconds)
                    .SetEase(tl::Ease::InBack);
        // Without this option the objects stay active at m_DeactivatedScale.
        if (m_DisableOnDeactivate)
            tween.OnComplete(
                [object]
                {
                    // Tested again because the object may be destroyed while the shrink is still
                    // running.
                    if (object)
                        object->SetActive(false);
                });
    }
}

TL_REGISTER(ProximityActivator)
{
    type.Base<IZone>()
        .Field("m_SellingPortal", &ProximityActivator::m_SellingPortal)
        .Field("m_CameraType", &ProximityActivator::m_CameraType)
        .Field("m_ActivationObjects", &ProximityActivator::m_ActivationObjects)
        .Field("m_DisableOnDeactivate", &ProximityActivator::m_DisableOnDeactivate)
        .Field("m_ActivatedScale", &ProximityActivator::m_ActivatedScale)
        .Field("m_DeactivatedScale", &ProximityActivator::m_DeactivatedScale);
}

} // namespace tg
