#pragma once

#include "game/player/IZone.h"
#include "game/player/StandTimer.h"
#include "game/player/ZoneMarker.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/Object.h"

namespace tl
{
class GameObject;
class Transform;
} // namespace tl

namespace tg
{

/// The ground zone of an upgrade panel: standing in it for m_InteractionDelay seconds opens the
/// panel (and asks for an interstitial); walking out closes it, opened or not. Its marker swells
/// while the player is inside.
class UpgradeZone : public IZone
{
public:
    void BeginZoneInteraction() override;
    void EndZoneInteraction() override;

    void OnStart() override;
    void OnUpdate() override;

    /// True while the zone counts the player's standing time.
    bool IsCounting() const { return m_Interaction.IsRunning(); }

    UpgradeManager::PanelType m_PanelType = UpgradeManager::PanelType::UpgradeShop;
    float m_InteractionDelay = 0.5f; ///< Seconds of standing before the panel opens. [Limit: >= 0]
    tl::Ref<tl::Transform> m_ZoneUI;
    tl::Ref<tl::GameObject> m_Cam; ///< Set in the scene; the zone does not use it.

private:
    /// The standing time (counting from entry until the panel opens or the player leaves).
    StandTimer m_Interaction;
    tl::Ref<UpgradeManager> m_UpgradeManager;
    /// m_ZoneUI's scale, recorded once before the first frame.
    ZoneMarker m_ZoneMarker;
};

} // namespace tg
