/*
 * Counts sales of one item kind towards a goal, unlocks at the goal, then turns time stood in the
 * zone into a single use that opens the arena. Enabling reloads the count and both flags from the
 * preferences store, and later changes are written there as they happen. There are two ways to
 * unlock: UnlockPortal hides the lock at once and serves the enabling path, while
 * AnimateUnlockPortal plays the lock's animation and hides it a second later.
 */
#include "game/world/SellingPorta.h"

#include "game/core/AnalyticsEvents.h"
#include "game/customers/IACustomer.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/player/IStackableItem.h"
#include "game/world/ArenaOpener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/Animator.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace tg
{

int SellingPorta::ItemsStillToSell() const
{
    // The saved count can exceed a goal lowered since: 12 sold of 10 gives 0, not -2.
    return std::max(0, m_CountToSell - m_ItemsSold);
}

void SellingPorta::OnCreate()
{
    // Muted while the portal is disabled and gone with it, unlocked in between or not; once
    // unlocked, the handler ignores every sale.
    Listen(IACustomer::OnWoodSoldEvent, &SellingPorta::OnWoodSold);
}

// The count is read first because the text and the goal test work from it. A goal of 0 does not
// unlock the portal here; the first matching sale does.
void SellingPorta::OnEnable()
{
    m_ItemsSold = tl::Prefs().GetInt(GetItemSoldKey(), 0);
    ShowCountToSell();
    CheckForUnlock();
    // A used portal has just deactivated its own object, so the goal test and the tutorial no
    // longer concern it.
    if (m_IsPortalUsed)
        return;
    // A goal met but not recorded as unlocked (a count lowered since): it is unlocked now.
    if (!m_IsUnlocked && m_CountToSell > 0 && m_ItemsSold >= m_CountToSell)
        UnlockPortal();
    // The tutorial reads its saved step before its first frame, after this: asked in this frame's
    // due calls, it is waiting at its stop if it is going to.
    Invoke("CheckForTutorial", 0.0f);
}

void SellingPorta::ShowCountToSell()
{
    if (m_SellingText)
        m_SellingText->SetText("Sell " + std::to_string(ItemsStillToSell()));
}

void SellingPorta::CheckForUnlock()
{
    tl::Preferences& prefs = tl::Prefs();
    m_IsUnlocked = false;
    if (prefs.GetInt(GetPortalUnlockedDBKey(), 0) != 0)
        UnlockPortal();
    m_IsPortalUsed = false;
    if (prefs.GetInt(GetPortalUsedDBKey(), 0) == 0)
        return;
    // Use implies unlocking, so the flag is set even if the unlocked key was not saved; sales are
    // then ignored.
    m_IsUnlocked = true;
    m_IsPortalUsed = true;
    if (m_ArenaOpener)
        m_ArenaOpener->MarkAvailable();
    GetGameObject().SetActive(false);
}

// Runs after enabling, on reaching the goal and on the debug unlock, and acts only while the
// portal is unlocked but unused. The tutorial key has no portal suffix, so using any one selling
// portal ends this prompt for all of them.
void SellingPorta::CheckForTutorial()
{
    if (tl::Prefs().GetInt(kPortalTutorialKey, 0) != 0 || !m_IsUnlocked || m_IsPortalUsed)
        return;
    if (OnboardingManager::Instance)
        OnboardingManager::Instance->_PlayerNextStoppedOnboarding();
}

// With a goal of 10 and 9 sold, the next matching sale saves 10, shows "Sell 0" and starts the
// unlock. Items of another kind change nothing.
void SellingPorta::OnWoodSold(IStackableItem& item)
{
    if (m_IsUnlocked || item.ItemType() != m_ItemTypeToSell)
        return;
    ++m_ItemsSold;
    tl::Prefs().SetInt(GetItemSoldKey(), m_ItemsSold);
    ShowCountToSell();
    if (m_ItemsSold < m_CountToSell)
        return;
    AnimateUnlockPortal();
    CheckForTutorial();
}

void SellingPorta::UnlockPortal()
{
    m_IsUnlocked = true;
    tl::Prefs().SetInt(GetPortalUnlockedDBKey(), 1);
    if (AnalyticsEvents::Instance)
        AnalyticsEvents::Instance->FireAnalyticsEvent_MapBlockUnlock(GetPortalUnlockedDBKey());
    if (m_LockAnimator)
        m_LockAnimator->GetGameObject().SetActive(false);
}

// The flag is set and saved before the animation plays, so further sales are ignored and standing
// time already counts while the lock is still visible.
void SellingPorta::AnimateUnlockPortal()
{
    m_IsUnlocked = true;
    tl::Prefs().SetInt(GetPortalUnlockedDBKey(), 1);
    if (m_LockAnimator)
        m_LockAnimator->SetTrigger(kUnlockTrigger);
    // The string has to stay in step with the CloseLock operation registered below.
    Invoke("CloseLock", kCloseLockDelay);
}

void SellingPorta::CloseLock()
{
    if (m_LockAnimator)
        m_LockAnimator->GetGameObject().SetActive(false);
}

// Leaves the sold count and its text as they are; an unlocked portal is skipped so that its
// animation does not replay.
void SellingPorta::OverrideUnlockPortal()
{
    if (m_IsUnlocked)
        return;
    AnimateUnlockPortal();
    CheckForTutorial();
}

void SellingPorta::BeginZoneInteraction()
{
    // Noted even while the portal is locked, so a player already inside starts counting as soon as
    // it unlocks.
    m_IsInteracting = true;
}

void SellingPorta::EndZoneInteraction()
{
    m_IsInteracting = false;
}

void SellingPorta::OnUpdate()
{
    if (!m_IsUnlocked || !m_IsInteracting || m_IsPortalUsed)
        return;
    // Added up over visits: with a delay of 2 seconds, 1.5 seconds now and 0.5 on a later visit
    // use the portal.
    m_Timer += tl::Time::DeltaTime();
    // Frame times summed in floats fall a hair short of the delay.
    if (m_Timer + tl::kTimeSlack >= m_InteractionTimeDelay)
        UsePortal();
}

void SellingPorta::UsePortal()
{
    // Set first, so OnUpdate cannot use the portal twice. The portal counts as used even when no
    // arena is set.
    m_IsPortalUsed = true;
    tl::Preferences& prefs = tl::Prefs();
    prefs.SetInt(GetPortalUsedDBKey(), 1);
    if (prefs.GetInt(kPortalTutorialKey, 0) == 0)
        prefs.SetInt(kPortalTutorialKey, 1);
    if (m_ArenaOpener)
        m_ArenaOpener->AnimateUnlock();
    else
        tl::Log::Error("SellingPorta '", m_PortalName, "': m_ArenaOpener is not set; no arena opens");
}

TL_REGISTER(SellingPorta)
{
    type.Base<IZone>()
        .Field("m_PortalName", &SellingPorta::m_PortalName)
        .Field("m_SellingItemName", &SellingPorta::m_SellingItemName)
        .Field("m_SellingText", &SellingPorta::m_SellingText)
        .Field("m_ItemTypeToSell", &SellingPorta::m_ItemTypeToSell)
        .Field("m_CountToSell", &SellingPorta::m_CountToSell)
        .Field("m_LockAnimator", &SellingPorta::m_LockAnimator)
        .Field("m_InteractionTimeDelay", &SellingPorta::m_InteractionTimeDelay)
        .Field("m_ArenaOpener", &SellingPorta::m_ArenaOpener)
        .Field("m_Timer", &SellingPorta::m_Timer)
        .Field("m_IsUnlocked", &SellingPorta::m_IsUnlocked)
        .Field("m_IsInteracting", &SellingPorta::m_IsInteracting)
        .Field("m_IsPortalUsed", &SellingPorta::m_IsPortalUsed)
        .Field("m_ItemsSold", &SellingPorta::m_ItemsSold)
        .Operation("CloseLock", &SellingPorta::CloseLock)
        .Operation("CheckForTutorial", &SellingPorta::CheckForTutorial)
        .Operation("OverrideUnlockPortal", &SellingPorta::OverrideUnlockPortal);
}

} // namespace tg
