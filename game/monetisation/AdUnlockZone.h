#pragma once

#include "game/monetisation/IRewardedAdRequester.h"
#include "game/player/IZone.h"
#include "game/player/StandTimer.h"
#include "game/player/ZoneMarker.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <string>
#include <vector>

namespace tl
{
class GameObject;
class NavMeshSurface;
class Transform;
} // namespace tl

namespace tg
{

/// An area the player opens by watching a rewarded ad instead of paying coins: standing in the
/// zone for m_InteractionDelay seconds asks for the ad (once per entry), and the reward shows the
/// area for good, kept in the preferences store under m_BlockID. Once open, the zone asks for
/// nothing more.
class AdUnlockZone : public IZone, public IRewardedAdRequester
{
public:
    /// Seconds of the marker's swell and shrink, and of the displays' pop-in at the unlock.
    static constexpr float kMarkerSeconds = 0.3f;
    static constexpr float kMarkerSwell = 1.25f;
    static constexpr float kPopInSeconds = 0.25f;

    void BeginZoneInteraction() override;
    void EndZoneInteraction() override;
    /// The reward for this zone is earned: the area opens, is stored and reported.
    void UnlockZone();
    /// The same as UnlockZone.
    void OnRVAdWatched() { UnlockZone(); }

    RewardedAdRequester RequesterClass() const override { return RewardedAdRequester::AdUnlockZone; }
    void OnRewardedAdEarned() override { UnlockZone(); }

    bool IsUnlocked() const;
    bool IsCounting() const { return m_Interaction.IsRunning(); }

    void OnStart() override;
    void OnUpdate() override;

    std::string m_BlockID;                               ///< Preferences key and analytics id. Unique.
    float m_InteractionDelay = 0.5f;                     ///< Seconds of standing before the ad. [Limit: >= 0]
    tl::Ref<tl::Transform> m_ZoneUI;                     ///< The zone's marker.
    std::vector<tl::Ref<tl::Transform>> m_TweenDisplays; ///< Popped in at the unlock.
    tl::Ref<tl::GameObject> m_SurfaceColliders;          ///< The area's walkable colliders.
    tl::Ref<tl::GameObject> m_DisplayHolder;             ///< The area's content.
    tl::Ref<tl::GameObject> m_UnlockHolder;              ///< The locked state's display.
    bool m_IsInZone = false;
    /// Rebuilt at the unlock, so that the player and the customers can walk the new area at once.
    tl::Ref<tl::NavMeshSurface> m_NavigationSurface;

private:
    TL_REFLECTED(AdUnlockZone);
    /// Shows the area if it was opened before; true when it was.
    bool CheckForUnlock();
    void StartInteraction();
    void StopInteraction();
    void ShowAd();
    void TweenItems();

    StandTimer m_Interaction;
    ZoneMarker m_Marker;
};

} // namespace tg
