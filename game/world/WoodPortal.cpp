/*
 * Opens once the scene's mountains are cleared, and completes the level when the player has stood
 * in it long enough. Enabling collects the mountains and subscribes to them, and the start takes
 * the first wood count. From then on a chop recounts the wood, while a cleared mountain lowers the
 * counter that opens the portal at zero. The stand timer starts on entry but advances only while
 * the portal is open.
 */
#include "game/world/WoodPortal.h"

#include "game/core/GameManager.h"
#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg
{

void WoodPortal::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void WoodPortal::OnEnable()
{
    // Rebuilt at each enabling, replacing anything the scene put into this registered field.
    m_AllMountainBases.clear();
    for (MountainBase* mountain : tl::FindObjectsOfType<MountainBase>())
    {
        m_AllMountainBases.emplace_back(mountain);
        // The ids are kept beside their mountain because OnDisable needs them to remove these same
        // handlers.
        m_Subscriptions.push_back({mountain, mountain->OnWoodChoppedEvent.Add(this, [this] { CountWood(); }),
                                   mountain->OnMountainClearedEvent.Add(this, [this](MountainBase& cleared)
                                                                        { OnMountainCleared(cleared); })});
    }
    m_TotalMountainsCount = static_cast<int>(m_AllMountainBases.size());
}

void WoodPortal::OnDisable()
{
    // A mountain destroyed first took its events, and these handlers, with it.
    for (const Subscription& subscription : m_Subscriptions)
    {
        if (!subscription.mountain)
            continue;
        subscription.mountain->OnWoodChoppedEvent.Remove(subscription.chopped);
        subscription.mountain->OnMountainClearedEvent.Remove(subscription.cleared);
    }
    m_Subscriptions.clear();
}

void WoodPortal::OnStart()
{
    m_Marker.Record(m_ZoneUI.Get());
    // A mountain makes its points before its own first frame, which may come after this one: made
    // now, they are counted instead of the portal opening on a scene that seems bare.
    for (const tl::Ref<MountainBase>& mountain : m_AllMountainBases)
        if (mountain)
            mountain->OnAwake();
    CountWood();
    // Covers a scene without mountains or wood, where no clearing may ever come to open the
    // portal. It must follow the count above.
    if (m_TotalWoodCount <= 0)
        OpenPortal();
}

// Summed afresh instead of subtracted per chop: mountains with 30 and 12 left give 42, and a
// destroyed one adds nothing.
void WoodPortal::CountWood()
{
    m_TotalWoodCount = 0;
    for (const tl::Ref<MountainBase>& mountain : m_AllMountainBases)
        if (mountain)
            m_TotalWoodCount += mountain->WoodRemaining();
    if (m_WoodCountText)
        m_WoodCountText->SetText(std::to_string(m_TotalWoodCount));
}

void WoodPortal::OnMountainCleared(MountainBase&)
{
    // Three mountains count down 2, 1, 0, and the third clearing opens the portal. After the
    // start, clearings decide this, not the wood count.
    --m_TotalMountainsCount;
    if (m_TotalMountainsCount <= 0)
        OpenPortal();
}

void WoodPortal::OpenPortal()
{
    if (m_WoodTextHolder)
        m_WoodTextHolder->SetActive(false);
    if (m_OpenTextHolder)
        m_OpenTextHolder->SetActive(true);
    m_IsPortalUnlocked = true;
    if (m_ArrowHolder)
        m_ArrowHolder->SetActive(true);
}

void WoodPortal::BeginZoneInteraction()
{
    // Copied on each entry, so a changed m_InteractionDelay applies from the next visit.
    m_Interaction.SetDelay(m_InteractionDelay);
    m_Interaction.Start();
    m_Marker.Swell(tl::Ease::OutBack, kMarkerSwell, kMarkerSeconds);
}

void WoodPortal::EndZoneInteraction()
{
    m_Interaction.Stop();
    m_Marker.Restore(tl::Ease::InBack, kMarkerSeconds);
}

// The open test comes first and skips Advance while the portal is closed: with a delay of 0.5, a
// player who waited 3 seconds at a closed portal still has the full 0.5 to stand.
void WoodPortal::OnUpdate()
{
    // A player who came in while the portal was closed starts counting the moment it opens.
    if (!m_IsPortalUnlocked || !m_Interaction.Advance(tl::Time::DeltaTime()))
        return;
    // Stopped before the level ends, so one visit does not complete it again on the next frame.
    // IsPlayerInside() reads this timer, so it turns false here even if the player has not moved.
    m_Interaction.Stop();
    if (GameManager::Instance)
        GameManager::Instance->LevelComplete();
    else
        tl::Log::Error("WoodPortal on ", GetGameObject().GetName(), ": no GameManager; the level cannot end");
}

TL_REGISTER(WoodPortal)
{
    type.Base<IZone>()
        .Field("m_WoodCountText", &WoodPortal::m_WoodCountText)
        .Field("m_OpenTextHolder", &WoodPortal::m_OpenTextHolder)
        .Field("m_WoodTextHolder", &WoodPortal::m_WoodTextHolder)
        .Field("m_InteractionDelay", &WoodPortal::m_InteractionDelay)
        .Field("m_ZoneUI", &WoodPortal::m_ZoneUI)
        .Field("m_ArrowHolder", &WoodPortal::m_ArrowHolder)
        .Field("m_AllMountainBases", &WoodPortal::m_AllMountainBases)
        .Field("m_TotalMountainsCount", &WoodPortal::m_TotalMountainsCount)
        .Field("m_TotalWoodCount", &WoodPortal::m_TotalWoodCount)
        .Field("m_IsPortalUnlocked", &WoodPortal::m_IsPortalUnlocked);
}

} // namespace tg
