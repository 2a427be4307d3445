/*
 * Publishes itself as the scene's registry and starts its three services in a fixed order. A
 * missing service is logged and passed over, so the others still start. When m_InitOnAwake is off,
 * creation starts nothing and Init has to be called separately.
 */
#include "game/core/GameSDK.h"

#include "game/core/CurrencyManager.h"
#include "game/core/DBManager.h"
#include "game/core/SceneInstance.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tg
{

using namespace tl;

void GameSDK::OnCreate()
{
    // Registration comes before Init, so Instance is already set while the services start up.
    RegisterFirstInstance(Instance, *this);
    if (m_InitOnAwake)
        Init();
}

void GameSDK::Init()
{
    // The upgrade manager reads its levels from the save store, so the store comes first.
    if (m_DBManager)
        m_DBManager->Init();
    else
        Log::Error("GameSDK on ", GetGameObject().GetName(), ": m_DBManager is not set");
    if (m_CurrencyManager)
        m_CurrencyManager->Init();
    else
        Log::Error("GameSDK on ", GetGameObject().GetName(), ": m_CurrencyManager is not set");
    if (m_UpgradeManager)
        m_UpgradeManager->Init();
    else
        Log::Error("GameSDK on ", GetGameObject().GetName(), ": m_UpgradeManager is not set");
}

TL_REGISTER(GameSDK)
{
    // The early order matters because GameManager::OnEnable takes the upgrade manager from
    // GameSDK::Instance.
    type.Base<Behaviour>()
        .ExecutionOrder(GameSDKExecutionOrder)
        .Field("m_InitOnAwake", &GameSDK::m_InitOnAwake)
        .Field("m_CurrencyManager", &GameSDK::m_CurrencyManager)
        .Field("m_UpgradeManager", &GameSDK::m_UpgradeManager)
        .Field("m_DBManager", &GameSDK::m_DBManager)
        .Operation("Init", &GameSDK::Init);
}

} // namespace tg
