#pragma once

#include "game/world/IMapBlock.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tg
{

/// The unlock trigger area of a map block: the player's trigger routing tells it when the player
/// steps in and out, and it passes that on to the block. Once the block is bought or restored, the
/// trigger hides its marker and itself.
class UnlockTrigger : public tl::Behaviour
{
public:
    /// The player stepped in: the block's StartInteraction.
    void StartInteraction();
    /// The player left: the block's EndInteraction.
    void EndInteraction();

    void OnCreate() override;

    tl::Ref<IMapBlock> m_MapBlock;          ///< The block this trigger buys.
    tl::Ref<tl::GameObject> m_UnlockMarker; ///< The ground marker of the trigger.

private:
    void Hide(IMapBlock& block);
};

} // namespace tg
