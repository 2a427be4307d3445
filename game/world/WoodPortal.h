#pragma once

#include "game/player/IZone.h"
#include "game/player/StandTimer.h"
#include "game/player/ZoneMarker.h"
#include "game/wood/MountainBase.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <vector>

namespace tl
{
class GameObject;
class Text;
class Transform;
} // namespace tl

namespace tg
{

/// The portal that ends a level once the scene's wood is gone: it opens when every mountain that
/// was active when it was enabled has been cleared (or when no wood stands at its start), and the
/// player who then stands in it for m_InteractionDelay seconds completes the level.
///
/// What an autopilot reads: IsPortalUnlocked(), the wood still standing (TotalWoodCount()), the
/// mountains still to clear (MountainsLeft()) and where to stand (the object's position).
class WoodPortal : public IZone
{
public:
    inline static tl::Ref<WoodPortal> Instance;

    /// The marker swells to this factor of its scale while the player stands in the portal.
    static constexpr float kMarkerSwell = 1.25f;
    static constexpr float kMarkerSeconds = 0.3f;

    bool IsPortalUnlocked() const { return m_IsPortalUnlocked; }
    bool IsPlayerInside() const { return m_Interaction.IsRunning(); }
    int TotalWoodCount() const { return m_TotalWoodCount; }
    int MountainsLeft() const { return m_TotalMountainsCount; }

    void BeginZoneInteraction() override;
    void EndZoneInteraction() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<tl::Text> m_WoodCountText;        ///< The wood still standing in the scene.
    tl::Ref<tl::GameObject> m_OpenTextHolder; ///< Shown once the portal is open.
    tl::Ref<tl::GameObject> m_WoodTextHolder; ///< Shows the wood count; hidden once open.
    float m_InteractionDelay = 0.5f;          ///< Seconds stood in the open portal before the level ends.
    tl::Ref<tl::Transform> m_ZoneUI;          ///< The marker that swells while the player stands in it.
    tl::Ref<tl::GameObject> m_ArrowHolder;    ///< The pointer to the portal, shown once open.
    std::vector<tl::Ref<MountainBase>> m_AllMountainBases; ///< The active mountains, found when enabled.
    int m_TotalMountainsCount = 0;                         ///< Mountains not yet cleared.
    int m_TotalWoodCount = 0;                              ///< Wood remaining on all mountains, summed.
    bool m_IsPortalUnlocked = false;

private:
    TL_REFLECTED(WoodPortal);
    void CountWood();
    void OnMountainCleared(MountainBase& mountain);
    void OpenPortal();

    struct Subscription
    {
        tl::Ref<MountainBase> mountain;
        MountainBase::OnWoodChoppedDelegate::Id chopped = 0;
        MountainBase::OnMountainClearedDelegate::Id cleared = 0;
    };
    std::vector<Subscription> m_Subscriptions;
    /// The time stood in the portal, counted only while it is open.
    StandTimer m_Interaction;
    /// m_ZoneUI's scale, recorded once before the first frame.
    ZoneMarker m_Marker;
};

} // namespace tg
