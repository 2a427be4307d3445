#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class OnboardingManager;

/// The tutorial's arrow: stands on the player's body and turns toward the step shown.
class OnboardingArrow : public tl::Behaviour
{
public:
    /// The fastest turn, in degrees per second.
    static constexpr float kTurnSpeed = 500.0f;

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<OnboardingManager> m_OnboardingManager; ///< Taken from OnboardingManager::Instance.
};

} // namespace tg
