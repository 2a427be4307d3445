#pragma once

#include <cstdint>

namespace tg
{

/// The kinds of things the player and the helpers carry.
enum class IStackableItemType : int32_t
{
    WOOD_LOG = 0,
    SHAPE_STAR = 1,
    SHAPE_TREE = 2,
    SHAPE_BASEBAT = 3,
    SHAPE_BOTTLE = 4,
    SHAPE_SWORD = 5,
    STOOL = 6,
    CHAIR = 7,
    TABLE = 8,
    BED = 9,
    PLANK = 10,
};

} // namespace tg
