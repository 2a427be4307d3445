#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"

#include <vector>

namespace tg
{

class ChopMachineController;
class CurrencyManager;

/// The first purchase lesson: once the player holds more than 20 coins, shows the first purchase's
/// objects and resumes the tutorial; the first lane bought marks the lesson learnt ("PurchaseTut"),
/// and a learnt lesson shows the objects and removes the watcher at the next scene start.
class PurchaseTutorial : public tl::Behaviour
{
public:
    static constexpr const char* kPurchaseTutKey = "PurchaseTut";
    static constexpr const char* kPurchasedKey = "Purchased";
    /// Coins the balance must be strictly above.
    static constexpr int kThreshold = 20;
    /// Seconds after the purchase before the portal camera shows, and how long it shows.
    static constexpr float kPortalCameraDelay = 1.0f;
    static constexpr float kPortalCameraTime = 2.0f;

    /// The first lane has been bought from the ground. Nothing after the first.
    void _PurchasedFirstLane();

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<ChopMachineController> m_ChopMachineController;      ///< Not read.
    tl::Ref<tl::GameObject> m_FocusPanel;                        ///< Not read.
    tl::Ref<tl::Transform> m_FirstButtonTransform;               ///< Not read.
    tl::Ref<tl::Transform> m_ArrowTransform;                     ///< Not read.
    std::vector<tl::Ref<tl::GameObject>> m_FirstPurchaseObjects; ///< Shown when the purchase is offered.
    float m_Timer = 0.0f;                                        ///< Seconds since the last balance check.
    bool m_CheckForMoney = false;                                ///< The balance is being watched.
    bool m_HasMoney = false; ///< The threshold has been passed and the tutorial resumed.
    tl::Ref<CurrencyManager> m_CurrencyManager;

private:
    TL_REFLECTED(PurchaseTutorial);
    void ShowFirstPurchaseObjects();
    void EnablePortalCameraNow();
};

} // namespace tg
