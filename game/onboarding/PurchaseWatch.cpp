#include "game/onboarding/PurchaseWatch.h"

#include "game/onboarding/OnboardingManager.h"
#include "platform/core/Time.h"

namespace tg
{

bool BalanceCheckDue(float& timer)
{
    timer += tl::Time::DeltaTime();
    // Frame times summed in floats fall a hair short of the interval.
    if (timer + tl::kTimeSlack < kBalanceCheckInterval)
        return false;
    timer = 0.0f;
    return true;
}

bool ResumeOnboarding()
{
    OnboardingManager* onboarding = OnboardingManager::Instance.Get();
    if (onboarding == nullptr || !onboarding->IsWaiting())
        return false;
    onboarding->_PlayerNextStoppedOnboarding();
    return !onboarding->IsWaiting();
}

} // namespace tg
