/*
 * Walks the player to the step the tutorial is showing at the moment. ShownStep is the one source
 * of truth: it decides the worth, gives Begin its target and tells StillThere whether that target
 * is still current. The visit therefore ends when the tutorial moves on, finishes or starts
 * waiting.
 */
#include "app/autopilot/FollowTutorialGoal.h"

#include "app/autopilot/Hands.h"
#include "game/onboarding/OnboardingManager.h"

#include <fmt/format.h>

namespace tl::autopilot
{

GameObject* FollowTutorialGoal::ShownStep()
{
    const tg::OnboardingManager* tutorial = tg::OnboardingManager::Instance.Get();
    if (tutorial == nullptr || tutorial->IsFinished() || tutorial->IsWaiting())
        return nullptr;
    // A step must be both visible and current, so a leftover or early marker is passed over.
    for (const Ref<GameObject>& step : tutorial->m_OnboardingInteractions)
        if (step && Shown(step.Get()) && tutorial->IsCurrentStep(*step))
            return step.Get();
    return nullptr;
}

float FollowTutorialGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding)
        return 0.0f;
    return ShownStep() != nullptr ? kWorth : 0.0f;
}

void FollowTutorialGoal::Begin(const Sight&)
{
    m_Step = ShownStep();
    if (m_Step)
        Visit(m_Step->GetTransform().GetPosition(), 0.3f);
}

bool FollowTutorialGoal::StillThere(const Sight&)
{
    return m_Step && ShownStep() == m_Step.Get();
}

Progress FollowTutorialGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    // On the step and it has not completed: it asks for more than being there.
    hands.Release();
    // At 0.5 s the goal keeps waiting; at 1.2 s it fails.
    return sight.time - since > 1.0 ? Progress::Failed : Progress::Running;
}

std::string FollowTutorialGoal::Doing() const
{
    return m_Step ? fmt::format("follow the tutorial to {} at {}", m_Step->GetName(), Where(Spot()))
                  : std::string("tutorial");
}

} // namespace tl::autopilot
