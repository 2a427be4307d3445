/*
 * Builds a one-line text about the player from live game objects, stopping early at whatever is
 * missing: no player gives a fixed text, no stack gives the position alone.
 */
#include "app/DescribePlayer.h"

#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/data/Reflection.h"

#include <fmt/format.h>

namespace tl::app
{

std::string DescribePlayer()
{
    tg::PlayerController* player = tg::PlayerController::Instance.Get();
    if (player == nullptr)
        return "no player";
    const Vector3 at = player->GetTransform().GetPosition();
    std::string line = fmt::format("player at ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z);
    const tg::PlayerStackManager* stack = player->PlayerStackManager();
    if (stack == nullptr)
        return line;
    line += fmt::format(", carrying {} of {}", stack->CurrentStackCounter(), stack->m_MaxStackCounter);
    const EnumInfo* kinds = TypeRegistry::Instance().FindEnum("IStackableItemType");
    const char* separator = ": ";
    for (const Ref<tg::IStackableItem>& item : stack->m_ActiveStackList)
    {
        // Empty refs are skipped, so fewer names than the printed count can appear.
        if (!item)
            continue;
        const std::string_view kind =
            kinds != nullptr ? kinds->NameOf(static_cast<int64_t>(item->ItemType())) : std::string_view("?");
        line += separator;
        line += kind;
        // The first name follows ": " and later ones ", ", so an empty stack leaves no trailing
        // colon.
        separator = ", ";
    }
    return line;
}

} // namespace tl::app
