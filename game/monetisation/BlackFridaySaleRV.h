#pragma once

#include "game/monetisation/RewardOffer.h"

#include <vector>

namespace tg
{

class ICustomerStall;

/// The timed sale: a reward offer that, for 30 seconds, lets more customers queue at the listed
/// customer stalls and arrive faster. It withdraws itself when ignored; the reward-offer opener
/// brings its first appearance forward.
class BlackFridaySaleRV : public RewardOffer
{
public:
    /// Seconds the sale lasts.
    static constexpr float kSaleSeconds = 30.0f;
    /// Seconds from the reward to the sale.
    static constexpr float kSaleDelay = 0.25f;
    /// OverrideTimer: after this many seconds the current wait becomes kOverriddenWait seconds.
    static constexpr float kOverrideDelay = 1.0f;
    static constexpr float kOverriddenWait = 10.0f;

    RewardedAdRequester RequesterClass() const override { return RewardedAdRequester::BlackFridaySaleRV; }

    /// Runs the sale: the offer object shrinks away, the stalls sell for 30 s, then the restart.
    void StartTimer();
    /// Starts the cycle over (also after declining).
    void RejectedRV();
    /// Every listed customer stall queues up to 3 customers, spawned 0.5 s apart.
    void StartBlackFridaySale();
    /// Every listed customer stall back to its queue of one and its normal spawning.
    void StopBlackFridaySale();
    /// In a second, the current wait becomes 10 seconds (at once over if more have passed).
    void OverrideTimer();
    void InternalTimerOverride();

    bool IsOnSale() const { return m_IsOnSale; }

    std::vector<tl::Ref<ICustomerStall>> m_CustomerStalls; ///< Each must be a CustomerStall.

protected:
    tl::Routine GiveRewards() override;
    bool WithdrawsWhenIgnored() const override { return true; }
    const char* OfferName() const override { return "BlackFridaySaleRV"; }
    void OnOfferStart() override;

private:
    TL_REFLECTED(BlackFridaySaleRV);
    tl::Routine RunSale();
    /// Calls `apply` on every listed stall that is a CustomerStall.
    template <class Apply>
    void ForEachStall(Apply apply);

    bool m_IsOnSale = false;
};

} // namespace tg
