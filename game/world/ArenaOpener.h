#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"

#include <vector>

namespace tl
{
class GameObject;
class ParticleSystem;
class Transform;
} // namespace tl

namespace tg
{

class MapManager;

/// An arena: a new area with its own mountain that a selling portal opens. AnimateUnlock reveals it
/// with a pop-in of its objects and confetti, about 2 s in all, and hides the opener at the end;
/// MarkAvailable brings an arena opened earlier back at once. Either way the navigation surface is
/// rebuilt once the arena's mountain has made its wood points, so its trees are in the surface.
class ArenaOpener : public tl::Behaviour
{
public:
    static constexpr float kGroundLead = 0.2f;   ///< Seconds between the ground and the rewards.
    static constexpr float kRewardsLead = 0.5f;  ///< Seconds between the rewards and the objects.
    static constexpr float kPopSeconds = 0.25f;  ///< Each object's pop-in.
    static constexpr float kPopInterval = 0.02f; ///< Seconds between two objects' pop-ins.
    static constexpr float kConfettiInterval = 0.2f;
    static constexpr float kSettle = 1.0f;        ///< Seconds after the confetti before the mountain.
    static constexpr float kShrinkSeconds = 0.2f; ///< The opener's own shrink at the end.

    /// Shows the arena at once (a portal used earlier).
    void MarkAvailable();
    /// Opens the arena with its animation; does nothing while an opening runs.
    void AnimateUnlock();
    /// True from AnimateUnlock until the opener has hidden itself.
    bool IsOpening() const { return m_IsOpening; }

    tl::Ref<tl::GameObject> m_ObjectsHolder;         ///< Holds the arena's objects.
    tl::Ref<tl::GameObject> m_MountainCreator;       ///< Makes the arena's mountain; shown as it opens.
    tl::Ref<tl::GameObject> m_AttachedMountainArena; ///< The arena's ground; optional.
    std::vector<tl::Ref<tl::Transform>> m_ObjectsToAnimate; ///< Popped in one after another.
    tl::Ref<MapManager> m_MapManager;                       ///< Rebuilds the navigation surface.
    tl::Ref<tl::GameObject> m_RewardsHolder;                ///< Shown during the opening.
    std::vector<tl::Ref<tl::ParticleSystem>> m_Confettis;   ///< Played one after another.

private:
    tl::Routine Opening();
    /// Shows the mountain creator, has its mountains make their points, then rebuilds the surface.
    void ShowMountainAndRebuild();

    bool m_IsOpening = false;
};

} // namespace tg
