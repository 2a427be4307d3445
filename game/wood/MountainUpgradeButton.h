#pragma once

#include "game/monetisation/IRewardedAdRequester.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"

#include <string>
#include <vector>

namespace tl
{
class GameObject;
class Text;
} // namespace tl

namespace tg
{

class MountainBase;

/// A mountain lane: a group of hidden mountains bought with the screen button (full price), a
/// rewarded ad, or its ground zone (paid while standing). Bought is kept in the preferences under
/// "Level" + level number + "MountainLane" + m_UnlockName, and reveals the mountains complete and
/// grown.
class MountainUpgradeButton : public tl::Behaviour, public IRewardedAdRequester
{
public:
    using OnMountainLaneUnlocked = tl::Event<>;

    int GetCost() const { return m_Cost; }
    /// The lane's key in this level; empty (a logged lookup failure) without a level flow.
    std::string LaneKey() const;
    bool IsBought() const;

    void OnStart() override;

    /// The screen button: buys the lane at full price when the wallet holds it; nothing otherwise.
    void _Button();
    /// The rewarded button: asks the ad service for an ad on this lane's behalf.
    void _RVAdButton();
    /// The rewarded ad shown for this lane has paid out.
    void OnRvAdWatched();
    /// The lane's ground zone has been paid.
    void UnlockedFromGround();

    RewardedAdRequester RequesterClass() const override { return RewardedAdRequester::MountainUpgradeButton; }
    void OnRewardedAdEarned() override { OnRvAdWatched(); }

    std::string m_UnlockName;               ///< The lane's name within its level.
    int m_Cost = 0;                         ///< Coins.
    tl::Ref<tl::GameObject> m_ButtonHolder; ///< The screen button; hidden once bought.
    std::vector<tl::Ref<MountainBase>> m_AttachedUnlockableObjects; ///< The mountains the lane reveals.
    tl::Ref<tl::Text> m_CostText;                                   ///< The screen button's price.
    tl::Ref<tl::GameObject> m_RVAdButton;                           ///< Optional.
    tl::Ref<tl::GameObject> m_ThisGroundUpgrade;                    ///< Hidden once bought.
    tl::Ref<tl::GameObject> m_NextGroundUpgrade;                    ///< Optional; shown once bought.
    tl::Ref<tl::GameObject> m_NextUpgradeButton;                    ///< Optional; shown once bought.
    /// Raised at every purchase.
    inline static OnMountainLaneUnlocked OnMountainLaneUnlockedEvent;

private:
    void CheckLaneState();
    void Unlock();
};

} // namespace tg
