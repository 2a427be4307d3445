#pragma once

#include "game/world/IMapBlock.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <string>
#include <vector>

namespace tl
{
class GameObject;
class Transform;
} // namespace tl

namespace tg
{

class UnlockMapBlockSystem;

/// The one block class of the game: an area whose content is shown once the player has paid for it
/// at its unlock trigger, after which its connected blocks become ready for unlocking. A block
/// bought in an earlier run is restored at scene start without animation.
class BaseMapBlock : public IMapBlock
{
public:
    /// Seconds of the pop-in of each display object when the block is bought.
    static constexpr float kPopInSeconds = 0.3f;

    bool IsAvailableToUnlock() const override { return m_IsAvailableForUnlock; }
    bool DoesUnlockingAffectNavigation() const override { return true; }
    std::string UniqueId() const override { return m_UniqueId; }
    void MarkAvailable() override;
    void MarkReadyForUnlock() override;
    void Unlock() override;
    void StartInteraction() override;
    void EndInteraction() override;

    /// The unlock display that grows while the player pays: the trigger area's transform; null
    /// without a trigger.
    tl::Transform* GetUnlockUIHolder() const;
    bool HasBeenUnlocked() const { return m_HasBeenUnlocked; }

    std::string m_UniqueId;                    ///< Unique across the game; the key of the saved state.
    tl::Ref<tl::GameObject> m_DisplayParent;   ///< The block's content; shown once unlocked.
    tl::Ref<tl::GameObject> m_SurfaceCollider; ///< The walkable ground; activated once unlocked.
    std::vector<tl::Ref<tl::Transform>> m_TweenDisplayObject; ///< Pop in when the block is bought.
    tl::Ref<tl::Transform> m_PlaceholderCanvas;               ///< Stands in the block's place while locked.
    tl::Ref<UnlockMapBlockSystem> m_UnlockSystem;             ///< The payment of this block.
    bool m_IsAvailableForUnlock = false;                      ///< Returned by IsAvailableToUnlock.
    tl::Ref<tl::GameObject> m_UnlockTrigger;   ///< The trigger area with its price; shown when ready.
    tl::Ref<tl::GameObject> m_UnlockHintImage; ///< Set in the scene; not used.
    std::vector<tl::Ref<IMapBlock>> m_ConnectedMapBlocks; ///< Become ready once this one is unlocked.

private:
    TL_REFLECTED(BaseMapBlock);
    /// What buying and restoring share: the content shown, the placeholder hidden, the ground on.
    void Reveal();
    void MarkConnectedReady();

    bool m_HasBeenUnlocked = false; ///< Unlocked or restored.
};

} // namespace tg
