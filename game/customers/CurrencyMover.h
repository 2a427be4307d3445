#pragma once

#include "game/core/Currencies.h"
#include "game/core/ICurrencyMover.h"
#include "game/customers/CurrencyItem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"

#include <map>
#include <vector>

namespace tl
{
class Transform;
}

namespace tg
{

class HapticManager;

/// The scene's flying currency objects: a pool of kPoolSize per currency, sent from a place in the
/// world to the currency's screen icon or out of the icon to a place, one first and then in groups
/// of three, 0.1 s apart. A request finding every object of its pool in flight shows fewer objects.
class CurrencyMover : public tl::Behaviour, public ICurrencyMover
{
public:
    /// Objects per currency; the pools never grow.
    static constexpr int kPoolSize = 20;

    /// One currency's flying objects and icon.
    struct Config
    {
        Currencies Currency = Currencies::COINS;
        tl::Ref<CurrencyItem> CurrencyTemplate; ///< Copied kPoolSize times.
        tl::ObjectPool<CurrencyItem> PoolList;  ///< Made by the mover before its first frame.
        tl::Ref<tl::Transform> UIPanelImage;    ///< The currency's icon on the screen.
    };

    void MoveObjectToCanvas(Currencies currency, tl::Transform& startingTarget, int count) override;
    /// Objects from the icon to `endTarget`; one finding no free object ends the request.
    void MoveObjectFromCanvas(Currencies currency, tl::Transform& endTarget, int count) override;

    /// The config of `currency` (remembered as the current one); null, with an error, when the
    /// scene configures none.
    Config* GetConfig(Currencies currency);
    /// The first free object of the currency's pool in list order; null when all are in flight.
    CurrencyItem* GetFreeItem(Currencies currency);

    void OnStart() override;

    std::vector<Config> m_Configs; ///< One per currency.
    tl::Ref<tl::Transform> m_PoolParent;
    /// The index in m_Configs of each currency's config: the configs hold the pools, so the map
    /// points into the list rather than holding copies as a ConfigTable would.
    std::map<Currencies, size_t> m_CurrencyToConfigDict;
    Config* m_CurrentCurrencyConfig = nullptr;
    float delay = 0.1f; ///< Seconds between groups of objects.
    tl::Ref<HapticManager> m_HapticManager;

private:
    /// After object i, when i is a multiple of 3: 1, then groups of 3.
    static bool EndsGroup(int i) { return i % 3 == 0; }
    void BuildPools();
    /// Objects from `place` to the icon (`toCanvas`) or from the icon to `place`.
    tl::Routine Fly(Currencies currency, tl::Ref<tl::Transform> place, int count, bool toCanvas);

    bool m_PoolsBuilt = false;
};

} // namespace tg
