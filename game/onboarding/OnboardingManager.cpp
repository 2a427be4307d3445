/*
 * Keeps the tutorial's place in an ordered list of steps and the target that the arrow reads.
 * OnStart loads the place from the save store; after that CurrentStep turns the saved number into
 * an object, and both the resume and the move go through it, doing nothing when it gives null.
 */
#include "game/onboarding/OnboardingManager.h"

#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/core/SceneInstance.h"
#include "platform/data/Reflection.h"

namespace tg
{

void OnboardingManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void OnboardingManager::OnStart()
{
    if (GameSDK::Instance)
        m_DBManager = GameSDK::Instance->DBManager();
    // The empty Payload is the fallback for a player with no saved progress: step 0, live. Without
    // a store the field keeps the value it already has.
    if (m_DBManager)
        m_CurrentOnboardingState = m_DBManager->GetPayload(ONBOARDING_STATE_KEY, Payload{});
}

tl::GameObject* OnboardingManager::CurrentStep() const
{
    const int32_t number = m_CurrentOnboardingState.InteractionNumber;
    // With five steps the numbers 0 to 4 are valid; 5 gives null, which callers take as the end of
    // the tutorial.
    if (number < 0 || number >= static_cast<int32_t>(m_OnboardingInteractions.size()))
        return nullptr;
    return m_OnboardingInteractions[static_cast<size_t>(number)].Get();
}

void OnboardingManager::_PlayerNextStoppedOnboarding()
{
    if (m_CurrentOnboardingState.InteractionStatus)
        return;
    // Looked up before any state changes, so a finished tutorial is not marked live again.
    tl::GameObject* step = CurrentStep();
    if (step == nullptr)
        return;
    m_CurrentOnboardingState.InteractionStatus = true;
    // OnboardingArrow needs both this flag and a target before it moves, so the two are set
    // together.
    m_CanPoint = true;
    m_ArrowTarget = &step->GetTransform();
    step->SetActive(true);
    if (m_OnboardingArrow)
        m_OnboardingArrow->GetGameObject().SetActive(true);
}

void OnboardingManager::ChangeOnboardingPosition(const tl::Vector3& pos)
{
    tl::GameObject* step = CurrentStep();
    if (step == nullptr)
        return;
    tl::Transform& transform = step->GetTransform();
    // The step's own height is kept, so a position taken from ground of another height neither
    // sinks nor lifts it.
    transform.SetPosition({pos.x, transform.GetPosition().y, pos.z});
}

TL_REGISTER(OnboardingManager)
{
    tl::RecordBuilder<OnboardingManager::Payload>()
        .Field("InteractionNumber", &OnboardingManager::Payload::InteractionNumber)
        .Field("InteractionStatus", &OnboardingManager::Payload::InteractionStatus);
    type.Base<tl::Behaviour>()
        .Field("m_PlayerBodyTransform", &OnboardingManager::m_PlayerBodyTransform)
        .Field("m_OnboardingsPanel", &OnboardingManager::m_OnboardingsPanel)
        .Field("m_OnboardingArrow", &OnboardingManager::m_OnboardingArrow)
        .Field("m_OnboardingInteractions", &OnboardingManager::m_OnboardingInteractions)
        .Field("m_CanPoint", &OnboardingManager::m_CanPoint)
        .Field("m_ArrowTarget", &OnboardingManager::m_ArrowTarget)
        .Field("m_CurrentOnboardingState", &OnboardingManager::m_CurrentOnboardingState)
        .Field("m_DBManager", &OnboardingManager::m_DBManager)
        .Operation("_PlayerNextStoppedOnboarding", &OnboardingManager::_PlayerNextStoppedOnboarding);
}

} // namespace tg
