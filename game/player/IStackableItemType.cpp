/*
 * Gives reflection the name and value of each kind of stackable item.
 */
#include "game/player/IStackableItemType.h"

#include "platform/data/Reflection.h"

namespace tg
{

namespace
{
// Initialising this namespace-scope reference is what runs the registration, at static
// initialisation. The reference itself is not read, hence maybe_unused. A new enumerator needs its
// own row here, since the list is written out by hand.
[[maybe_unused]] const tl::EnumInfo& g_IStackableItemTypeEnum = tl::RegisterEnum<IStackableItemType>(
    "IStackableItemType", {
                              {"WOOD_LOG", IStackableItemType::WOOD_LOG},
                              {"SHAPE_STAR", IStackableItemType::SHAPE_STAR},
                              {"SHAPE_TREE", IStackableItemType::SHAPE_TREE},
                              {"SHAPE_BASEBAT", IStackableItemType::SHAPE_BASEBAT},
                              {"SHAPE_BOTTLE", IStackableItemType::SHAPE_BOTTLE},
                              {"SHAPE_SWORD", IStackableItemType::SHAPE_SWORD},
                              {"STOOL", IStackableItemType::STOOL},
                              {"CHAIR", IStackableItemType::CHAIR},
                              {"TABLE", IStackableItemType::TABLE},
                              {"BED", IStackableItemType::BED},
                              {"PLANK", IStackableItemType::PLANK},
                          });
}

} // namespace tg
