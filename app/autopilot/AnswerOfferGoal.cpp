#include "app/autopilot/AnswerOfferGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/Tally.h"
#include "game/monetisation/AdsManager.h"
#include "game/monetisation/RewardOffer.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

/// The panel's buttons: the decline button is the one on m_LoseItButton, the watch button the other.
const Button* PanelButton(const tg::RewardOffer& offer, bool decline)
{
    const GameObject* panel = offer.m_ChestCanvas.Get();
    const GameObject* lose = offer.m_LoseItButton.Get();
    if (panel == nullptr)
        return nullptr;
    for (const Button* button : panel->GetComponentsInChildren<Button>())
    {
        const bool onLose = lose != nullptr && button->GetTransform().IsChildOf(lose->GetTransform());
        if (onLose == decline)
            return button;
    }
    return nullptr;
}

/// Whether a touch at one of the panel's buttons reaches it: another panel open over it takes the
/// touches meant for it.
bool OnTop(World& world, const tg::RewardOffer& offer)
{
    for (const bool decline : {false, true})
    {
        const Button* button = PanelButton(offer, decline);
        const UiRect* rect = button != nullptr ? button->GetComponent<UiRect>() : nullptr;
        if (rect != nullptr && UiSystem::Of(world).Raycast(rect->GetScreenRect().Center()).selectable == button)
            return true;
    }
    return false;
}

bool AdShowing()
{
    const tg::AdsManager* ads = tg::AdsManager::Instance.Get();
    return ads != nullptr && ads->m_ActiveData;
}

} // namespace

tg::RewardOffer* AnswerOfferGoal::OpenOffer(const Sight& sight)
{
    // A panel open but not shown (its group hidden since) has no buttons to touch; of two open at
    // once, the one on top is answered first.
    tg::RewardOffer* open = nullptr;
    for (tg::RewardOffer* offer : sight.world.FindObjectsOfType<tg::RewardOffer>())
        if (offer->m_IsCanvasOpen && !offer->IsPayingOut() && Shown(offer->m_ChestCanvas.Get()))
        {
            if (OnTop(sight.world, *offer))
                return offer;
            if (open == nullptr)
                open = offer;
        }
    return open;
}

float AnswerOfferGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || OpenOffer(sight) == nullptr)
        return 0.0f;
    return sight.riding ? kWorthWhileRiding : kWorth;
}

void AnswerOfferGoal::Begin(const Sight& sight)
{
    m_Offer = OpenOffer(sight);
    m_Watching = false;
    m_LastTap = -1.0;
}

Progress AnswerOfferGoal::Act(const Sight& sight, Hands& hands)
{
    if (!m_Offer)
        return Progress::Done;
    if (m_Offer->IsPayingOut())
    {
        if (m_Watching && m_Tally != nullptr)
            m_Tally->AdWatched();
        return Progress::Done;
    }
    if (!m_Offer->m_IsCanvasOpen)
        return Progress::Done;
    // A panel opened over this one is answered first; this one is asked again afterwards.
    if (!m_Watching && !OnTop(sight.world, *m_Offer))
        if (tg::RewardOffer* top = OpenOffer(sight); top != nullptr && top != m_Offer.Get() && OnTop(sight.world, *top))
            Begin(sight);
    hands.Release();
    if (sight.time - m_LastTap < kTapSeconds)
        return Progress::Running;
    // The ad plays over the panel until it pays; one that never came, or closed unpaid, is declined.
    if (m_Watching && AdShowing())
        return Progress::Running;
    const bool watch = !m_Watching && WatchesAds(sight.strategy);
    const Button* button = PanelButton(*m_Offer, !watch);
    // The decline button pops in a moment after the panel: until then nothing answers.
    if (button == nullptr || !hands.TapButton(sight.world, *button))
        return Progress::Running;
    m_LastTap = sight.time;
    m_Watching = m_Watching || watch;
    return Progress::Running;
}

std::string AnswerOfferGoal::Doing() const
{
    if (!m_Offer)
        return "answer an offer";
    return fmt::format("{} the offer {}", m_Watching ? "watch the ad of" : "answer",
                       m_Offer->GetGameObject().GetName());
}

} // namespace tl::autopilot
