/*
 * Fills one sub-pool per item type when the scene object is created, then hands items out and
 * takes them back. Nothing is queued or removed on either path: the active flag of an item's
 * object tells whether it is free, so a caller should activate what it gets before asking for the
 * same type again. Physics and scale are reset in both directions, paint only on the way out.
 */
#include "game/conversion/ShapesPool.h"

#include "game/player/ShapesWood.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Rigidbody.h"

#include <string>

namespace tg
{

void ShapesPool::OnCreate()
{
    // Made before the table is built, so a config copied into the table shares the sub-pool filled
    // below.
    for (Config& config : m_Configs)
        config.PoolList = std::make_shared<tl::ObjectPool<IStackableItem>>();
    m_ConeDictionary.Build(m_Configs, &Config::ItemType, *this, "m_Configs");
    for (const Config& config : m_Configs)
    {
        // Each config got its own sub-pool above, so comparing the pointers tells whether this is
        // the config the table kept. A second config of the same type is skipped and its sub-pool
        // is not filled.
        const Config* kept = m_ConeDictionary.Find(config.ItemType);
        if (kept->PoolList != config.PoolList)
            continue;
        if (!config.ConeTemplate)
        {
            tl::Log::Error("ShapesPool on ", GetGameObject().GetName(), ": the config of ",
                           tl::EnumName(config.ItemType), " has no ConeTemplate");
            continue;
        }
        config.PoolList->Create(*config.ConeTemplate, kChunk, kChunk, m_Parent.Get(), GetTransform().GetPosition());
    }
}

IStackableItem* ShapesPool::GetItemFromPool(IStackableItemType coneType)
{
    const Config* config = m_ConeDictionary.Find(coneType);
    // An unknown type, a config without a sub-pool and an empty result from Get all end as null,
    // so one check covers them.
    IStackableItem* item = config != nullptr && config->PoolList ? config->PoolList->Get() : nullptr;
    if (item == nullptr)
    {
        tl::Log::Error("ShapesPool on ", GetGameObject().GetName(), ": no ", tl::EnumName(coneType),
                       " to hand out (m_Configs has no usable config for it)");
        return nullptr;
    }
    // Needed although ReturnItemToPool resets too: that method leaves paint on the item.
    Clean(*item);
    return item;
}

void ShapesPool::ReturnItemToPool(IStackableItem& item)
{
    item.DeactivateRB();
    // This is what frees the item for the next GetItemFromPool.
    item.GetGameObject().SetActive(false);
    item.GetTransform().SetLocalScale(tl::Vector3::One());
}

// A pooled item may come back painted, thrown or scaled by its last holder.
void ShapesPool::Clean(IStackableItem& item)
{
    item.DeactivateRB();
    item.GetTransform().SetLocalScale(tl::Vector3::One());
    // Other item types have no paint to clear and pass through with only physics and scale reset.
    if (auto* shape = dynamic_cast<ShapesWood*>(&item))
        shape->ClearPaint();
}

TL_REGISTER(ShapesPool)
{
    type.Record<ShapesPool::Config>()
        .Field("ConeTemplate", &ShapesPool::Config::ConeTemplate)
        .Field("ItemType", &ShapesPool::Config::ItemType);
    type.Base<tl::Behaviour>()
        .Field("m_Parent", &ShapesPool::m_Parent)
        .Field("m_Configs", &ShapesPool::m_Configs)
        .Rule("m_Configs",
              [](const ShapesPool& pool) -> std::string
              {
                  for (const ShapesPool::Config& config : pool.m_Configs)
                  {
                      const std::string kind(tl::EnumName(config.ItemType));
                      if (!config.ConeTemplate)
                          return "the config of " + kind + " has no ConeTemplate";
                      // A template without a body passes; only a body that is not kinematic is
                      // reported.
                      const tl::Rigidbody* body = config.ConeTemplate->GetRB();
                      if (body != nullptr && !body->IsKinematic())
                          return "the template of " + kind + " is not kinematic: pooled shapes start out of physics";
                  }
                  return {};
              });
}

} // namespace tg
