#pragma once

#include "game/player/IStackableItem.h"
#include "game/player/IStackableItemType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/data/ConfigTable.h"

#include <memory>
#include <vector>

namespace tg
{

/// The scene's store of reusable shapes and furniture, one sub-pool per item type, which the
/// conversion machines take their outputs from. An item is free while its object is inactive;
/// a sub-pool grows by kChunk when all of its items are in use and never shrinks.
class ShapesPool : public tl::Behaviour
{
public:
    /// Items a sub-pool makes at a time.
    static constexpr int kChunk = 50;

    /// One item type's template and its sub-pool.
    struct Config
    {
        tl::Ref<IStackableItem> ConeTemplate;
        IStackableItemType ItemType = IStackableItemType::SHAPE_STAR;
        /// The sub-pool, made by the pool when it is created; shared by the copies of this config.
        std::shared_ptr<tl::ObjectPool<IStackableItem>> PoolList;
    };

    /// A free item of `coneType`, clean (unpainted, default colour, scale 1, out of physics) and
    /// still inactive: the caller places and activates it. Null, with an error, for a type
    /// without a config.
    IStackableItem* GetItemFromPool(IStackableItemType coneType);
    /// Takes `item` out of physics, deactivates it and resets its scale.
    void ReturnItemToPool(IStackableItem& item);

    void OnCreate() override;

    tl::Ref<tl::Transform> m_Parent; ///< Pooled items are made under it.
    std::vector<Config> m_Configs;

private:
    static void Clean(IStackableItem& item);

    tl::ConfigTable<IStackableItemType, Config> m_ConeDictionary;
};

} // namespace tg
