#pragma once

#include "game/wood/Axe.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"

namespace tg
{

/// The scene's thrown axes: made inactive when the pool is created, handed out when inactive,
/// back in the pool once deactivated. Grows by kGrowBy when every axe flies.
class AxePool : public tl::Behaviour
{
public:
    static constexpr int kGrowBy = 20;

    /// The registered pool: the first live one.
    inline static tl::Ref<AxePool> Instance;

    /// The first inactive axe in list order (placed and activated by the caller); null only when
    /// the pool has no template.
    Axe* GetAxe();

    void OnCreate() override;

    tl::Ref<Axe> m_AxeTemplate;          ///< The axe copied into the pool.
    int m_PoolCount = 0;                 ///< Axes made when the pool is created.
    tl::Ref<tl::Transform> m_PoolParent; ///< Where the axes are made.
    tl::ObjectPool<Axe> m_WoodPool;      ///< The axes, free while inactive.
};

} // namespace tg
