#pragma once

#include "game/player/IStackableItemType.h"
#include "game/player/IZone.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <string>

namespace tl
{
class Animator;
class Text;
} // namespace tl

namespace tg
{

class ArenaOpener;
class IStackableItem;

/// The selling portal: it stays within the level. It counts the items of one kind that customers
/// take (from the player or from helpers); at m_CountToSell it unlocks, and a player who has then
/// stood in it for m_InteractionTimeDelay seconds in all uses it, which opens its arena. Each state
/// is kept under keys suffixed with m_PortalName; a used portal hides itself at the next start and
/// its arena comes back at once.
///
/// What an autopilot reads: IsUnlocked(), IsPortalUsed(), ItemsStillToSell() and the kind to sell
/// (m_ItemTypeToSell), and where to stand (the object's position).
class SellingPorta : public IZone
{
public:
    static constexpr const char* kPortalTutorialKey = "PortalNewTut";
    static constexpr const char* kUnlockTrigger = "Unlock";
    static constexpr float kCloseLockDelay = 1.0f;

    bool IsUnlocked() const { return m_IsUnlocked; }
    bool IsPortalUsed() const { return m_IsPortalUsed; }
    int ItemsSold() const { return m_ItemsSold; }
    /// Items of the kind still to sell before the portal unlocks; 0 once reached.
    int ItemsStillToSell() const;

    std::string GetFirstVisitKey() const { return "FirstVisit" + m_PortalName; }
    /// Unlocks at once, with the lock's animation; for a debug control.
    void OverrideUnlockPortal();

    void BeginZoneInteraction() override;
    void EndZoneInteraction() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

    std::string m_PortalName;        ///< The suffix of all the portal's keys; unique per portal.
    std::string m_SellingItemName;   ///< Set in the scene; not read.
    tl::Ref<tl::Text> m_SellingText; ///< "Sell " and the count still to sell.
    IStackableItemType m_ItemTypeToSell = IStackableItemType::WOOD_LOG; ///< The kind that counts.
    int m_CountToSell = 0;                ///< Items to sell before the portal unlocks.
    tl::Ref<tl::Animator> m_LockAnimator; ///< The lock; its object is hidden once unlocked.
    float m_InteractionTimeDelay = 0.0f;  ///< Seconds to stand in the unlocked portal, over all visits.
    tl::Ref<ArenaOpener> m_ArenaOpener;   ///< The arena this portal opens.
    float m_Timer = 0.0f;                 ///< Seconds stood in the unlocked portal so far; kept on leaving.
    bool m_IsUnlocked = false;
    bool m_IsInteracting = false; ///< The player is in the zone.
    bool m_IsPortalUsed = false;
    int m_ItemsSold = 0; ///< Items of the kind sold so far.

private:
    TL_REFLECTED(SellingPorta);
    std::string GetItemSoldKey() const { return "Sold" + m_PortalName; }
    std::string GetPortalUnlockedDBKey() const { return "Unlocked_" + m_PortalName; }
    std::string GetPortalUsedDBKey() const { return "Used_" + m_PortalName; }

    void ShowCountToSell();
    void CheckForUnlock();
    void CheckForTutorial();
    void OnWoodSold(IStackableItem& item);
    void UnlockPortal();
    void AnimateUnlockPortal();
    void CloseLock();
    void UsePortal();
};

} // namespace tg
