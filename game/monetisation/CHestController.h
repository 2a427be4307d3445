#pragma once

#include "game/monetisation/RewardOffer.h"

#include <cstdint>

namespace tl
{
class Text;
} // namespace tl

namespace tg
{

class CurrencyManager;

/// The coin chest: a reward offer that pays m_BaseRewardAmount coins for a rewarded ad. It never
/// withdraws itself; declined, it starts over.
class CHestController : public RewardOffer
{
public:
    /// Seconds from the reward to the coins' flight, and from the flight to the restart.
    static constexpr float kCoinFlightDelay = 0.3f;
    static constexpr float kRestartDelay = 0.25f;

    RewardedAdRequester RequesterClass() const override { return RewardedAdRequester::CHestController; }

    int32_t m_BaseRewardAmount = 100;           ///< Coins paid. [Limit: >= 0]
    tl::Ref<tl::Text> m_RewardText;             ///< Shows "+" and the reward.
    tl::Ref<CurrencyManager> m_CurrencyManager; ///< The wallet; taken from GameSDK when not set.

protected:
    tl::Routine GiveRewards() override;
    bool WithdrawsWhenIgnored() const override { return false; }
    const char* OfferName() const override { return "CHestController"; }
    void OnOfferStart() override;

private:
    TL_REFLECTED(CHestController);
    tl::Routine RestartChest() { return RestartCycle(); }
};

} // namespace tg
