/*
 * Registers the block base with reflection: its map states by name and the current state as a
 * field, while the three events stay out of the registration.
 */
#include "game/world/IMapBlock.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(IMapBlock)
{
    type.Enum<IMapBlock::MapState>("MapState",
                                   {{"HIDDEN", IMapBlock::MapState::HIDDEN},
                                    {"AVAILABLE_TO_UNLOCK", IMapBlock::MapState::AVAILABLE_TO_UNLOCK},
                                    {"UNLOCKED", IMapBlock::MapState::UNLOCKED}});
    type.Base<tl::Behaviour>().Field("m_CurrentMapState", &IMapBlock::m_CurrentMapState);
}

} // namespace tg
