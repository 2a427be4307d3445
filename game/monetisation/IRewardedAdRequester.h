#pragma once

#include <cstdint>
#include <string>

namespace tg
{

/// The classes that ask for rewarded ads on their own behalf, in the order the ad service tests
/// them: the first row a requester stands in decides its analytics name and its reward.
enum class RewardedAdRequester : int32_t
{
    UpgradeItemUI,
    MountainUpgradeButton,
    AdUnlockZone,
    CHestController,
    GoldMachineRV,
    BlackFridaySaleRV,
};

/// A component that asks AdsManager for rewarded ads. Each requester class implements it: the class
/// it stands as in the routing table, and that class's reward operation.
class IRewardedAdRequester
{
public:
    virtual ~IRewardedAdRequester() = default;

    /// The requester's row of the routing table.
    virtual RewardedAdRequester RequesterClass() const = 0;
    /// The analytics id, for the class whose row takes it from the requester (the upgrade row's
    /// `RVAdId`); unused for the others.
    virtual std::string AnalyticsId() const { return {}; }
    /// The reward of the ad this requester asked for, earned: its class's operation
    /// (`OnRewardAdCOmpleted`, `OnRvAdWatched`, `UnlockZone`, the `GiveRewards` sequence,
    /// `_OnAdWatched`). Called at most once per ad shown, and never after the requester is destroyed.
    virtual void OnRewardedAdEarned() = 0;
};

} // namespace tg
