#pragma once

#include "game/wood/ChopMachineController.h"
#include "game/wood/MachineType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace tl
{
class ParticleSystem;
}

namespace tg
{

class GetUpgrades;
class WoodPoint;

/// The body of a chop machine: its trigger saws the wood points it touches while ridden, it shows
/// the range level of its type, and it holds the player's seat.
class Machine : public tl::Behaviour
{
public:
    static constexpr const char* kWoodPointTag = "WoodPoint";

    ChopMachineController* GetChopMachineController() const { return m_ChopMacineController.Get(); }

    void StopMachineVFX();
    /// Stops sawing every point still touched (the ride has ended while the saw was in wood).
    void ReleaseTouchedWood();

    void OnStart() override;
    void OnTriggerEnter(tl::Collider& other) override;
    void OnTriggerStay(tl::Collider& other) override;
    void OnTriggerExit(tl::Collider& other) override;

    /// The seat the player is attached to while riding.
    tl::Ref<tl::Transform> GetPlayrParent;
    tl::Ref<tl::Transform> GetPlayerPosition; ///< Declared, not used.
    /// Where the player is set down after getting off.
    tl::Ref<tl::Transform> GetPlayerRestingPosition;
    bool IsMachineActive = false;                          ///< Ridden: wood contact counts only then.
    tl::Ref<tl::ParticleSystem> m_ChoppingVFX;             ///< Plays while the body cuts.
    tl::Ref<tl::Transform> m_ChainsawUpgradableModel;      ///< The saw model the chainsaw range scales.
    float m_SizeIncrementDelta = 0.0f;                     ///< Scale added per chainsaw range level.
    tl::Ref<tl::ParticleSystem> m_UpgradeVFX;              ///< Played at an upgrade of this machine's type.
    tl::Ref<ChopMachineController> m_ChopMacineController; ///< Runs the machine while the player rides it.
    tl::Vector3 m_MachineInitialScale =
        tl::Vector3::One();             ///< The chainsaw model's scale before range levels.
    tl::Ref<GetUpgrades> m_GetUpgrades; ///< The upgrade events hub, listened to from the first frame.

private:
    void OnMachineRangeUpgrade(MachineType type);
    void OnMachinePowerUpgrade(MachineType type);
    void ApplyRange(int level, bool animate);
    void ScaleChainsaw(int level, bool animate);
    bool IsOwnType(MachineType type) const;
    static WoodPoint* CuttablePoint(tl::Collider& other);
    void Touch(tl::Collider& other);

    std::vector<tl::Ref<WoodPoint>> m_Touched;
};

} // namespace tg
