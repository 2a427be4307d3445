#pragma once

#include "game/player/Wood.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"

namespace tg
{

/// The wood items of one mountain: made inactive when the pool is created, handed out when
/// inactive, given back by being deactivated. Grows by kGrowBy when every item is in use.
class WoodPool : public tl::Behaviour
{
public:
    static constexpr int kGrowBy = 20;
    /// A log below this height (metres) has fallen off the land: it goes back to the pool.
    static constexpr float kLostBelow = -20.0f;
    /// Seconds between two looks for fallen logs.
    static constexpr float kLostCheckInterval = 1.0f;

    /// The first inactive item in list order (placed and activated by the caller); null only when
    /// the pool has no template.
    Wood* GetWoodFromPool();

    void OnCreate() override;
    /// Once a second: a log that fell off the land (thrown over an edge, dropped where no ground is)
    /// leaves every finder's loose wood and goes back to the pool, rather than falling for ever with
    /// helpers walking after it.
    void OnUpdate() override;

    tl::Ref<Wood> m_WoodTemplate;        ///< The log copied into the pool.
    int m_PoolCount = 0;                 ///< Logs made when the pool is created.
    tl::Ref<tl::Transform> m_PoolParent; ///< Where the logs are made.
    tl::ObjectPool<Wood> m_WoodPool;     ///< The logs, free while inactive.

private:
    float m_SinceLostCheck = 0.0f;
};

} // namespace tg
