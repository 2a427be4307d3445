#pragma once

#include "game/customers/CustomerQueueStall.h"
#include "game/player/StandTimer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace tg
{

class AIHelperConvertor;
class ConvertorMachine;

/// A stall where customers queue: it spawns them at random intervals at its entry point, lines them
/// up on its queue points, and while the player stands in its zone hands the front customer one
/// matching item from the player's stack every 0.05 s. A served customer leaves the queue for the
/// stall's cash counter and the customers behind it move up.
///
/// The queue never holds more customers than the stall has queue points, whatever
/// m_MaxAllowedInQueue says.
class CustomerStall : public CustomerQueueStall
{
public:
    /// Seconds between two hand-overs while the player stands in the zone.
    static constexpr float kHandOverInterval = 0.05f;
    using CustomerQueueStall::kFirstSpawnDelay;
    /// Seconds between spawns during the timed sale.
    static constexpr float kSaleSpawnInterval = 0.5f;
    /// Queue limits of the normal mode and of the timed sale.
    static constexpr int32_t kNormalQueue = 1;
    static constexpr int32_t kSaleQueue = 3;

    void BeginZoneInteraction() override { StartPlayerCheck(); }
    void EndZoneInteraction() override { StopPlayerCheck(); }

    /// The player stepped into the zone: the first item passes 0.05 s later.
    void StartPlayerCheck();
    void StopPlayerCheck();
    /// The timed sale: up to 3 customers, one every 0.5 s.
    void UpgradeMaxAllowedPeople();
    void ResetMaxAllowedPeople();

    /// Customers the queue may hold now: m_MaxAllowedInQueue, at most one per queue point.
    int32_t QueueLimit() const override;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    bool m_IsConvertorMachineStall = false;
    /// A convertor stall's helper template: it works m_ConvertorMachine for this stall.
    tl::Ref<AIHelperConvertor> m_AIHelperConvertor;
    tl::Ref<ConvertorMachine> m_ConvertorMachine; ///< The machine a convertor helper of this stall serves.
    int32_t m_MaxAllowedInQueue = kNormalQueue;
    bool m_IsBlackFridaySale = false;

private:
    /// The stall's own wood helper, at the spawn point, fetching from the attached finder.
    void CreateWoodHelper();
    /// The convertor stall's helper, at the spawn point, fetching from the attached finder for the
    /// stall's machine.
    void CreateConvertorHelper();
    void AdvanceHandOver(float dt);
    void HandOver();

    StandTimer m_HandOverTimer;
};

} // namespace tg
