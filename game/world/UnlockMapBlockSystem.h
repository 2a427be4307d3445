#pragma once

#include "game/player/StandTimer.h"
#include "game/player/StandingPayment.h"
#include "game/player/ZoneMarker.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <cstdint>

namespace tl
{
class GameObject;
class Text;
} // namespace tl

namespace tg
{

class BaseMapBlock;
class CurrencyManager;

/// The coin payment of one map block: while the player stands in the block's trigger, once the
/// start delay has passed, coins go from the wallet into the price one step a frame; the rest is
/// kept in the preferences store under the block's id, and a price paid in full unlocks the block.
class UnlockMapBlockSystem : public tl::Behaviour
{
public:
    /// Starts a payment (the player stepped in with coins): the display swells, the budget is the
    /// wallet's balance now.
    void StartCoinReduction();
    /// Stops the payment (the player left): the display goes back; an open price is kept.
    void StopCoinReduction();
    /// The player stepped in without coins: nothing is shown.
    void ShowNotEnoughCoinsPanel() {}

    /// The price still to pay.
    int32_t RemainingCoinValue() const { return m_Payment.Remaining(); }
    bool IsInteractionOngoing() const { return m_Payment.IsPaying(); }
    int32_t TotalCost() const { return m_TotalCost; }

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<BaseMapBlock> m_BaseMap;               ///< The block being paid for.
    int32_t m_BaseCost = 100;                      ///< Coins: the full price.
    tl::Ref<tl::Text> m_CostText;                  ///< Shows the remaining price.
    float m_InteractionStartDelay = 0.5f;          ///< Seconds of standing before coins flow.
    int32_t m_CoinReductionStepCount = 20;         ///< Steps a price is split into; 0 counts as 1.
    tl::Ref<tl::GameObject> m_NotEnoughCoinsPanel; ///< Set in the scene; not used.

private:
    TL_REFLECTED(UnlockMapBlockSystem);
    void ShowRemaining();

    int32_t m_TotalCost = 0; ///< The price at start; the open price whenever the player leaves.
    tl::Ref<CurrencyManager> m_CurrencyManager;
    /// What is owed, the budget and the step: the rest on disk at every step.
    StandingPayment m_Payment{{}};
    StandTimer m_StartDelay{0.5f, StandTimer::Reach::PastDelay}; ///< Counts from the payment's start.
    /// The unlock display and its scale remembered before the first frame.
    ZoneMarker m_UnlockDisplay;
};

} // namespace tg
