#pragma once

#include "game/upgrades/Upgradable.h"
#include "game/wood/PayWhileStanding.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"
#include "platform/math/Vector3.h"

#include <string>

namespace tl
{
class GameObject;
class Text;
class Transform;
} // namespace tl

namespace tg
{

class CurrencyManager;
class GameManager;

/// A ground zone with its own upgrade level (1 to m_MaxLevel), paid while standing like a lane's
/// ground zone, one level per stay; each level gained is announced to what is linked to it (a
/// portal). At its maximum it shows "MAX" and hides itself.
///
/// Its keys are the designer's strings, not scoped by level, and a level scene recurs every five
/// levels: a zone that reached its maximum in an earlier pass would hide at start and leave its
/// portal unreachable. So the level number in which the maximum was reached is kept under
/// KEY_UPRGADE_ITEM_NAME + kMaxedInLevelSuffix; a maximum from another level starts the zone over
/// at level 1. A maximum reached in this level (or with no such record) stays, as it always did.
class LinkedUpgradeZone : public StandingPurchaseZone<LinkedUpgradeZone>
{
public:
    using OnItemUpgraded = tl::Event<>;

    static constexpr const char* kMaxedInLevelSuffix = "MaxedInLevel";

    /// The saved level (1 when none is saved).
    int GetLevelOfUpgrade() const;
    int GetTotalCost() const { return m_TotalCost; }

    void OnStart() override;

    float m_ExponentialMulitplier = 1.25f;
    int m_LinearGrowth = 10;
    std::string KEY_UPRGADE_ITEM_NAME;           ///< Preferences key of the zone's level.
    std::string KEY_UPRGADE_ITEM_REMAINING_COST; ///< Preferences key of the unpaid rest of this level.
    CostType m_CostType = CostType::Exponential;
    int m_MaxLevel = 5;
    int m_BaseCost = 100;
    tl::Ref<tl::Text> m_CostText;
    tl::Ref<tl::Text> m_UpgradeLevelText;
    tl::Ref<tl::GameObject> m_NotEnoughCoinsPanel; ///< Declared, not used.
    tl::Ref<tl::GameObject> m_Arrow;               ///< Declared, not used.
    tl::Ref<tl::Transform> m_ZoneUI;               ///< The marker.
    tl::Ref<tl::GameObject> m_AttachedButton;      ///< Optional; shown at the maximum level.
    int m_TotalCost = 0;                           ///< The current price.
    bool m_CanBeUpgraded = false;                  ///< False at the maximum level.
    tl::Ref<CurrencyManager> m_CurrencyManager;
    tl::Ref<GameManager> m_GameManager;
    float m_InteractionStartDelay = 0.3f;
    int m_CoinReductionStepCount = 20;
    int m_AvailableCoins = 0;
    int m_RemainingCoinValue = 0;
    bool m_IsInteractionOngoing = false;
    float m_InteractionTime = 0.0f;
    tl::Vector3 m_StartingScale;
    int m_CoinReductionValue = 0;
    OnItemUpgraded OnItemUpgradedEvent; ///< Raised at every level gained.

private:
    friend class StandingPurchaseZone<LinkedUpgradeZone>;
    bool CanPay() const { return m_CanBeUpgraded; }
    /// The price of `level`; a cost type other than the two keeps `current`.
    int CostOf(int level, int current) const;
    void ForgetAnEarlierPassAtMaximum();
    void ShowPrice(int coins);
    void ShowLevel(int level);
    /// The level-up.
    void Paid();
    void CheckMaximum();
};

} // namespace tg
