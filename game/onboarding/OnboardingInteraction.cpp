/*
 * Turns the player's entry into a trigger volume into progress of the tutorial. The entry counts
 * only if OnboardingManager names this object as the current step; the step then disarms itself,
 * tells the manager what follows, reports to analytics and, for one particular step, unlocks the
 * reward offers.
 */
#include "game/onboarding/OnboardingInteraction.h"

#include "game/core/AnalyticsEvents.h"
#include "game/monetisation/RVOpener.h"
#include "game/onboarding/OnboardingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"

namespace tg
{

using namespace tl;

void OnboardingInteraction::OnTriggerEnter(Collider& other)
{
    if (!other.GetGameObject().CompareTag("Player"))
        return;
    OnboardingManager* manager = OnboardingManager::Instance.Get();
    // A step that is not the one shown stays armed: completing it would skip the current step.
    if (manager == nullptr || !manager->IsCurrentStep(GetGameObject()))
        return;
    // Disarmed before the manager is told, so walking out and in again does not complete the step
    // twice.
    if (m_ThisCollider)
        m_ThisCollider->SetEnabled(false);
    switch (m_InteractionType)
    {
    case OnboardingInteractionType::CONTINUE:
        manager->InteractionComplete(true);
        break;
    case OnboardingInteractionType::CONTINUE_DELAYED:
        // Only the manager's completion is delayed; the analytics event and the unlock below still
        // happen at once.
        manager->InteractionCompleteAfter(true, kDelay);
        break;
    case OnboardingInteractionType::STOP:
        manager->InteractionComplete(false);
        break;
    }
    if (AnalyticsEvents::Instance)
        AnalyticsEvents::Instance->FireAnalyticsEvent_ONBOARDING(m_TutorialEventID);
    // The match is on the text of the event's name, so renaming that step in the scene data would
    // leave the offers closed.
    if (m_TutorialEventID == kOpenRewardOffersStep)
    {
        if (RVOpener::Instance)
            RVOpener::Instance->UnlockRV();
        else
            Log::Error("OnboardingInteraction on ", GetGameObject().GetName(), ": step ", m_TutorialEventID,
                       " finds no RVOpener in the scene; the reward offers stay closed");
    }
}

TL_REGISTER(OnboardingInteraction)
{
    using Type = OnboardingInteraction::OnboardingInteractionType;
    type.Enum<Type>(
        "OnboardingInteractionType",
        {{"CONTINUE", Type::CONTINUE}, {"CONTINUE_DELAYED", Type::CONTINUE_DELAYED}, {"STOP", Type::STOP}});
    type.Base<Behaviour>()
        .Field("m_InteractionType", &OnboardingInteraction::m_InteractionType)
        .Field("m_ThisCollider", &OnboardingInteraction::m_ThisCollider)
        .Field("m_TutorialEventID", &OnboardingInteraction::m_TutorialEventID)
        .Field("m_WaitTime", &OnboardingInteraction::m_WaitTime);
}

} // namespace tg
