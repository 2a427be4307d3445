#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tl
{
class Collider;
class SphereCollider;
} // namespace tl

namespace tg
{

/// One step of the first-run tutorial: a trigger volume that completes the step when the player
/// walks into it while it is the current step, and reports it to analytics.
class OnboardingInteraction : public tl::Behaviour
{
public:
    /// What follows the step.
    enum class OnboardingInteractionType : int32_t
    {
        CONTINUE = 0,         ///< The next step shows at once.
        CONTINUE_DELAYED = 1, ///< The next step shows one second later.
        STOP = 2,             ///< The tutorial waits for a resume.
    };

    /// The wait of a delayed step, in seconds of game time (m_WaitTime is not read).
    static constexpr float kDelay = 1.0f;
    /// The step whose completion opens the reward offers for good.
    static constexpr std::string_view kOpenRewardOffersStep = "GoToMachineUpgrade";

    void OnTriggerEnter(tl::Collider& other) override;

    OnboardingInteractionType m_InteractionType = OnboardingInteractionType::CONTINUE;
    tl::Ref<tl::SphereCollider> m_ThisCollider; ///< The step's trigger volume.
    std::string m_TutorialEventID;              ///< The step's name in the "Tutorial_" event.
    float m_WaitTime = 0.0f;                    ///< Seconds; not read.
};

} // namespace tg
