#pragma once

#include "game/core/CameraManager.h"
#include "game/player/IZone.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace tl
{
class GameObject;
}

namespace tg
{

class SellingPorta;

/// Shows a group of objects while the player is near a selling portal, growing them in as the
/// player comes and shrinking them as the player goes; the first visit near the portal also shows
/// the portal's camera for 2 seconds.
class ProximityActivator : public IZone
{
public:
    static constexpr float kFirstVisitCameraSeconds = 2.0f;
    static constexpr float kScaleSeconds = 0.3f;

    void BeginZoneInteraction() override { OpenObjects(); }
    void EndZoneInteraction() override { CloseObjects(); }

    tl::Ref<SellingPorta> m_SellingPortal;                    ///< The portal whose first-visit key is used.
    Cameras m_CameraType = Cameras::PortalCamera;             ///< Shown on the first visit.
    std::vector<tl::Ref<tl::GameObject>> m_ActivationObjects; ///< Shown near the portal.
    bool m_DisableOnDeactivate = false;                       ///< Hide the objects once they have shrunk.
    tl::Vector3 m_ActivatedScale{1.0f, 1.0f, 1.0f};   ///< The objects' scale while the player is near.
    tl::Vector3 m_DeactivatedScale{0.0f, 0.0f, 0.0f}; ///< Their scale while the player is away.

private:
    TL_REFLECTED(ProximityActivator);
    void OpenObjects();
    void CloseObjects();
    void CheckFirstVisit();
    /// The tween of object `index`, after the one it replaces is stopped where it is.
    tl::Tween& TweenOf(size_t index);

    std::vector<tl::Tween> m_Tweens;
};

} // namespace tg
