#pragma once

#include "game/monetisation/RewardOffer.h"
#include "game/wood/MachineType.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace tl
{
class ParticleSystem;
class Transform;
} // namespace tl

namespace tg
{

class ChopMachineController;
class GetUpgrades;
class TImer;

/// The golden machine: a reward offer that swaps a machine for its golden version for 30 seconds,
/// with a visible countdown; a golden chainsaw is also enlarged as if it had three more range
/// levels. It withdraws itself when ignored.
class GoldMachineRV : public RewardOffer
{
public:
    /// Seconds of the golden period.
    static constexpr float kGoldenSeconds = 30.0f;
    /// Range levels a golden chainsaw grows by, up to m_MaxLevel.
    static constexpr int kGoldenRangeLevels = 3;
    /// Seconds from the reward to the offer object's shrink, and from it to the golden period.
    static constexpr float kHideDelay = 0.25f;
    static constexpr float kGoldenDelay = 0.5f;

    RewardedAdRequester RequesterClass() const override { return RewardedAdRequester::GoldMachineRV; }

    /// Starts the golden period: the countdown, the effect and the golden machine.
    void StartTimer();
    /// Starts the cycle over (also after declining).
    void RejectedRV();
    /// The countdown's end: the normal machine again, and the restart.
    void OnTimerComplete();

    bool IsGolden() const { return m_IsGolden; }
    /// The chainsaw model's scale at range level `level`, as the golden period computes it.
    tl::Vector3 ScaleAtLevel(int level) const;

    MachineType m_MachineType = MachineType::CHAINSAW;
    std::vector<tl::Ref<tl::GameObject>> m_NormalMachine; ///< Shown outside the golden period.
    std::vector<tl::Ref<tl::GameObject>> m_GoldenMachine; ///< Shown during it.
    tl::Ref<TImer> m_TimerObject;                         ///< The visible countdown.
    tl::Ref<tl::Transform> m_MachineTransform;            ///< The model a golden chainsaw scales.
    tl::Ref<ChopMachineController> m_ChopMachineController;
    int32_t m_MaxLevel = 5;                                 ///< The golden chainsaw's highest size step.
    tl::Vector3 m_MachineInitialScale = tl::Vector3::One(); ///< The model's scale before range levels.
    float m_SizeIncrementDelta = 0.1f;                      ///< Scale added per size step.
    tl::Ref<tl::ParticleSystem> m_GoldMachineVFX;           ///< Played as the golden period starts.
    tl::Ref<GetUpgrades> m_GetUpgrades;                     ///< Taken from its Instance.

protected:
    tl::Routine GiveRewards() override;
    bool WithdrawsWhenIgnored() const override { return true; }
    const char* OfferName() const override { return "GoldMachineRV"; }
    void OnOfferStart() override;

private:
    TL_REFLECTED(GoldMachineRV);
    void SwitchMachine_OPEN();
    void SwitchMachine_CLOSE();
    /// MACHINE_RANGE's level in the catalogue; 0 (logged) without one.
    int RangeLevel() const;

    bool m_IsGolden = false;
};

} // namespace tg
