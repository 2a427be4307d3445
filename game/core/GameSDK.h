#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class CurrencyManager;
class DBManager;
class UpgradeManager;

/// The service registry of a level scene: it owns the scene's save store, wallet and upgrade
/// manager and initialises them, in that order, when it is created — before any other component of
/// its scene is created or enabled (its type runs first in a scene load).
class GameSDK : public tl::Behaviour
{
public:
    /// The registered registry: the first live one.
    inline static tl::Ref<GameSDK> Instance;

    /// Initialises the save store, then the wallet, then the upgrade manager. A second call reads the
    /// services again from what they hold and loses nothing unsaved.
    void Init();

    tg::CurrencyManager* CurrencyManager() const { return m_CurrencyManager.Get(); }
    tg::UpgradeManager* UpgradeManager() const { return m_UpgradeManager.Get(); }
    tg::DBManager* DBManager() const { return m_DBManager.Get(); }

    void OnCreate() override;

    /// Set in the level scenes: initialise the services as soon as the registry is created.
    bool m_InitOnAwake = false;
    tl::Ref<tg::CurrencyManager> m_CurrencyManager; ///< The coin wallet, initialised second.
    tl::Ref<tg::UpgradeManager> m_UpgradeManager;   ///< The upgrade levels, initialised last.
    tl::Ref<tg::DBManager> m_DBManager;             ///< The save store, initialised first.
};

/// How early the registry runs its creation step in a scene load: before everything else.
inline constexpr int GameSDKExecutionOrder = -1000;

} // namespace tg
