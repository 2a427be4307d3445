#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace tg
{

class DBManager;

/// The first-run tutorial: an ordered list of steps, its progress in the save store. For now the
/// progress, the resume that other parts of the game call and the move of the current step.
class OnboardingManager : public tl::Behaviour
{
public:
    /// The saved progress.
    struct Payload
    {
        /// The index of the current step.
        int32_t InteractionNumber = 0;
        /// True while the current step is live, false while the tutorial waits for a resume.
        bool InteractionStatus = true;
    };

    static constexpr const char* ONBOARDING_STATE_KEY = "ONBOARDING_STATE_KEY";

    /// The scene's tutorial: the first live one.
    inline static tl::Ref<OnboardingManager> Instance;

    bool CanPoint() const { return m_CanPoint; }
    tl::Transform* ArrowTarget() const { return m_ArrowTarget.Get(); }
    tl::Transform* PlayerBody() const { return m_PlayerBodyTransform.Get(); }

    /// Resumes a waiting tutorial: the current step and the arrow show. Nothing while it is live, or
    /// when the list has no step at the current number (the tutorial is over).
    void _PlayerNextStoppedOnboarding();
    /// Moves the current step to `pos`'s x and z, keeping its own height.
    void ChangeOnboardingPosition(const tl::Vector3& pos);

    void OnCreate() override;
    void OnStart() override;

    tl::Ref<tl::Transform> m_PlayerBodyTransform; ///< The player's body, which the arrow follows.
    tl::Ref<tl::GameObject> m_OnboardingsPanel;   ///< The tutorial's panel.
    tl::Ref<tl::Transform> m_OnboardingArrow;     ///< The arrow object.
    std::vector<tl::Ref<tl::GameObject>> m_OnboardingInteractions; ///< The steps in order.
    bool m_CanPoint = false;                                       ///< The arrow points.
    tl::Ref<tl::Transform> m_ArrowTarget;                          ///< The current step, or none.
    Payload m_CurrentOnboardingState; ///< The progress, saved under ONBOARDING_STATE_KEY.
    tl::Ref<DBManager> m_DBManager;   ///< The save store.

private:
    tl::GameObject* CurrentStep() const;
};

} // namespace tg
