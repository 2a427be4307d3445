#include "game/onboarding/OnboardingManager.h"

#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/core/SceneInstance.h"
#include "platform/data/Reflection.h"

namespace tg
{

using namespace tl;

void OnboardingManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void OnboardingManager::OnStart()
{
    if (GameSDK::Instance)
        m_DBManager = GameSDK::Instance->DBManager();
    if (m_DBManager)
        m_CurrentOnboardingState = m_DBManager->GetPayload(ONBOARDING_STATE_KEY, Payload{});
    GameObject* current = CurrentStep();
    // Only the current step is ever shown, whatever the scene left active.
    for (const Ref<GameObject>& step : m_OnboardingInteractions)
        if (step && step.Get() != current)
            step->SetActive(false);
    CloseArrow();
    if (!m_CurrentOnboardingState.InteractionStatus || current == nullptr)
        return;
    if (m_OnboardingsPanel)
        m_OnboardingsPanel->SetActive(true);
    ShowStep(*current);
}

GameObject* OnboardingManager::CurrentStep() const
{
    const int32_t number = m_CurrentOnboardingState.InteractionNumber;
    if (number < 0 || number >= static_cast<int32_t>(m_OnboardingInteractions.size()))
        return nullptr;
    return m_OnboardingInteractions[static_cast<size_t>(number)].Get();
}

bool OnboardingManager::IsFinished() const
{
    return m_CurrentOnboardingState.InteractionNumber >=
           static_cast<int32_t>(m_OnboardingInteractions.size());
}

bool OnboardingManager::IsWaiting() const
{
    return !m_CurrentOnboardingState.InteractionStatus && CurrentStep() != nullptr;
}

bool OnboardingManager::IsCurrentStep(const GameObject& step) const
{
    return m_CanPoint && m_CurrentOnboardingState.InteractionStatus && CurrentStep() == &step;
}

void OnboardingManager::ShowStep(GameObject& step)
{
    m_CanPoint = true;
    m_ArrowTarget = &step.GetTransform();
    step.SetActive(true);
    if (m_OnboardingArrow)
        m_OnboardingArrow->GetGameObject().SetActive(true);
}

void OnboardingManager::CloseArrow()
{
    m_CanPoint = false;
    if (m_ArrowTarget)
        m_ArrowTarget->GetGameObject().SetActive(false);
    m_ArrowTarget = nullptr;
    if (m_OnboardingArrow)
        m_OnboardingArrow->GetGameObject().SetActive(false);
}

void OnboardingManager::PlayNext()
{
    if (!m_CurrentOnboardingState.InteractionStatus)
        return;
    if (GameObject* step = CurrentStep())
        ShowStep(*step);
}

// Committed at once, not left to the next focus loss: a resumer writes its own flag at once (a first
// pickup, a purchase) and never calls again, so a record older than that flag would wait for ever.
void OnboardingManager::Save()
{
    if (!m_DBManager)
        return;
    m_DBManager->SetPayload(ONBOARDING_STATE_KEY, m_CurrentOnboardingState);
    m_DBManager->CommitDB();
}

void OnboardingManager::InteractionComplete(bool nextInteractionStatus)
{
    CloseArrow();
    m_CurrentOnboardingState.InteractionNumber += 1;
    m_CurrentOnboardingState.InteractionStatus = nextInteractionStatus;
    Save();
    PlayNext();
}

void OnboardingManager::InteractionCompleteAfter(bool nextInteractionStatus, float waitTime)
{
    CloseArrow();
    StartRoutine(CompleteAfter(nextInteractionStatus, waitTime));
}

Routine OnboardingManager::CompleteAfter(bool nextInteractionStatus, float waitTime)
{
    co_await Wait(waitTime);
    InteractionComplete(nextInteractionStatus);
}

void OnboardingManager::_PlayerNextStoppedOnboarding()
{
    if (!IsWaiting())
        return;
    m_CurrentOnboardingState.InteractionStatus = true;
    Save();
    PlayNext();
}

void OnboardingManager::_PlayNextOnboarding()
{
    PlayNext();
}

void OnboardingManager::ChangeOnboardingPosition(const Vector3& pos)
{
    GameObject* step = CurrentStep();
    if (step == nullptr)
        return;
    Transform& transform = step->GetTransform();
    transform.SetPosition({pos.x, transform.GetPosition().y, pos.z});
}

TL_REGISTER(OnboardingManager)
{
    type.Record<OnboardingManager::Payload>()
        .Field("InteractionNumber", &OnboardingManager::Payload::InteractionNumber)
        .Field("InteractionStatus", &OnboardingManager::Payload::InteractionStatus);
    type.Base<Behaviour>()
        .Field("m_PlayerBodyTransform", &OnboardingManager::m_PlayerBodyTransform)
        .Field("m_OnboardingsPanel", &OnboardingManager::m_OnboardingsPanel)
        .Field("m_OnboardingArrow", &OnboardingManager::m_OnboardingArrow)
        .Field("m_OnboardingInteractions", &OnboardingManager::m_OnboardingInteractions)
        .Field("m_CanPoint", &OnboardingManager::m_CanPoint)
        .Field("m_ArrowTarget", &OnboardingManager::m_ArrowTarget)
        .Field("m_CurrentOnboardingState", &OnboardingManager::m_CurrentOnboardingState)
        .Field("m_DBManager", &OnboardingManager::m_DBManager)
        .Operation("_PlayerNextStoppedOnboarding", &OnboardingManager::_PlayerNextStoppedOnboarding)
        .Operation("_PlayNextOnboarding", &OnboardingManager::_PlayNextOnboarding);
}

} // namespace tg
