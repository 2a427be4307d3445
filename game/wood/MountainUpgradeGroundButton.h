#pragma once

#include "game/wood/PayWhileStanding.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"
#include "platform/math/Vector3.h"

#include <string>

namespace tl
{
class Text;
class Transform;
} // namespace tl

namespace tg
{

class CurrencyManager;
class GameManager;
class MountainUpgradeButton;

/// A lane's ground zone: standing on it pays the lane's price from the wallet in steps, one a
/// frame after m_InteractionStartDelay; the unpaid rest is kept under KEY_UPRGADE_ITEM_REMAINING_COST.
/// Paid up, it unlocks the lane.
class MountainUpgradeGroundButton : public StandingPurchaseZone<MountainUpgradeGroundButton>
{
public:
    using PurchasedRowFromGround = tl::Event<>;

    void OnEnable() override;
    void OnStart() override;

    std::string KEY_UPRGADE_ITEM_REMAINING_COST; ///< Preferences key of the unpaid rest; unique per zone.
    int m_BaseCost = 100;                        ///< Replaced at start by the lane's price.
    tl::Ref<tl::Text> m_CostText;
    tl::Ref<tl::Transform> m_ZoneUI; ///< The marker, swelling while the player pays.
    tl::Ref<MountainUpgradeButton> m_MountainUpgradButton;
    int m_TotalCost = 0; ///< The price shown while the player is not paying.
    tl::Ref<CurrencyManager> m_CurrencyManager;
    tl::Ref<GameManager> m_GameManager;
    float m_InteractionStartDelay = 0.3f; ///< Seconds of standing before the first step.
    int m_CoinReductionStepCount = 20;    ///< Steps a full price is split into.
    int m_AvailableCoins = 0;             ///< The budget: the balance at stepping on, less what was paid.
    int m_RemainingCoinValue = 0;         ///< Coins still owed.
    bool m_IsInteractionOngoing = false;
    float m_InteractionTime = 0.0f; ///< Game time at which the payment began.
    tl::Vector3 m_StartingScale;    ///< The marker's scale at start.
    int m_CoinReductionValue = 0;   ///< Coins a step takes.
    bool CanInteract = true;
    /// Raised when a lane is bought from the ground.
    inline static PurchasedRowFromGround PurchasedRowFromGroundEvent;

private:
    friend class StandingPurchaseZone<MountainUpgradeGroundButton>;
    bool CanPay() const { return CanInteract; }
    void ShowPrice(int coins);
    void Paid();
};

} // namespace tg
