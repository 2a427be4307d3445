#pragma once

#include <cstdint>

namespace tg
{

/// The kind of the active rewarded request (AdsManager::m_ActiveRVAdType). Declared only: the reward
/// goes by the requester's class, never by this kind.
enum class RVAdType : int32_t
{
    UpgradeButton = 0,
    MountainButton = 1,
    CustomerStall = 2,
    ChestButton = 3,
};

} // namespace tg
