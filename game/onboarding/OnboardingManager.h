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

/// The first-run tutorial: an ordered list of step objects, one shown at a time with an arrow that
/// walks with the player and points at it. Its progress is one record in the save store, shared by
/// every level scene; a step number at or past the end of the list means the tutorial is over.
///
/// States, as saved (number n, status): live (n, true) shows step n and the arrow; delaying (after a
/// delayed step, nothing shown, the advance not yet saved); waiting (n, false) shows nothing until a
/// resumer calls _PlayerNextStoppedOnboarding.
class OnboardingManager : public tl::Behaviour
{
public:
    /// The saved progress.
    struct Payload
    {
        int32_t InteractionNumber = 0; ///< The index of the current step in m_OnboardingInteractions.
        bool InteractionStatus = true; ///< True while the current step is live, false while waiting.

        bool operator==(const Payload&) const = default;
    };

    static constexpr const char* ONBOARDING_STATE_KEY = "ONBOARDING_STATE_KEY";

    /// The scene's tutorial: the first live one.
    inline static tl::Ref<OnboardingManager> Instance;

    bool CanPoint() const { return m_CanPoint; }
    tl::Transform* ArrowTarget() const { return m_ArrowTarget.Get(); }
    tl::Transform* PlayerBody() const { return m_PlayerBodyTransform.Get(); }

    /// The current step is done: the arrow closes, the number advances and the record is saved and
    /// committed; with `nextInteractionStatus` the next step shows, without it the tutorial waits.
    void InteractionComplete(bool nextInteractionStatus);
    /// Closes the arrow now and completes `waitTime` seconds of game time later. [Limit: >= 0]
    void InteractionCompleteAfter(bool nextInteractionStatus, float waitTime);
    /// Resumes a waiting tutorial: the current step and the arrow show, and the record is saved and
    /// committed. Nothing while it is live or delaying, or once it is over.
    void _PlayerNextStoppedOnboarding();
    /// Shows the current step if the tutorial is live.
    void _PlayNextOnboarding();
    /// Moves the current step to `pos`'s x and z, keeping its own height. Nothing once it is over.
    void ChangeOnboardingPosition(const tl::Vector3& pos);

    /// True while `step` is the step shown and the player can complete it.
    bool IsCurrentStep(const tl::GameObject& step) const;
    /// True while the tutorial waits for a resume at a step of this scene's list.
    bool IsWaiting() const;
    /// True once the step number is at or past the end of this scene's list.
    bool IsFinished() const;

    void OnCreate() override;
    void OnStart() override;

    tl::Ref<tl::Transform> m_PlayerBodyTransform; ///< The player's body; the arrow follows it.
    tl::Ref<tl::GameObject> m_OnboardingsPanel;   ///< The tutorial's on-screen panel.
    tl::Ref<tl::Transform> m_OnboardingArrow;     ///< The arrow object (an OnboardingArrow).
    std::vector<tl::Ref<tl::GameObject>> m_OnboardingInteractions; ///< The steps in order.
    bool m_CanPoint = false;                                       ///< The arrow is pointing.
    tl::Ref<tl::Transform> m_ArrowTarget;                          ///< The step pointed at, or none.
    Payload m_CurrentOnboardingState;                              ///< The progress.
    tl::Ref<DBManager> m_DBManager;                                ///< The save store.

private:
    tl::GameObject* CurrentStep() const;
    void ShowStep(tl::GameObject& step);
    void CloseArrow();
    void PlayNext();
    void Save();
    tl::Routine CompleteAfter(bool nextInteractionStatus, float waitTime);
};

} // namespace tg
