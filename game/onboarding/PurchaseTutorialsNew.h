#pragma once

#include "game/helpers/HelperType.h"
#include "game/wood/MachineType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

namespace tg
{

class CurrencyManager;
class GetUpgrades;

/// The purchase lessons after the first: the first machine range upgrade, then the first helper
/// upgrade, then the plank machine. A lesson resumes the tutorial (and shows its pointer) once the
/// balance is above its threshold, and is learnt by the purchase itself, in or out of turn; each is
/// kept in the preferences store, and with all three learnt the watcher removes itself.
class PurchaseTutorialsNew : public tl::Behaviour
{
public:
    static constexpr const char* kMachineKey = "PurchaseTut_Machine";
    static constexpr const char* kHelperKey = "PurchaseTut_Helper";
    static constexpr const char* kPlankMachineKey = "PurchaseTut_PlankMachine";
    /// Coins the balance must be strictly above, per lesson.
    static constexpr int kMachineThreshold = 30;
    static constexpr int kHelperThreshold = 50;
    static constexpr int kPlankMachineThreshold = 300;
    /// Seconds the helper upgrade camera shows after the machine lesson.
    static constexpr float kHelperCameraTime = 2.0f;

    /// The plank machine's block has been unlocked (the map manager calls this).
    void OnPlankMacineUnlocked();
    void OnMachineUpgraded(MachineType type);
    void OnHelperUpgraded(HelperType type);
    /// An upgrade panel has closed.
    void OnUIPanelClosed();

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<tl::GameObject> m_ArrowHelper;  ///< Points at the helper upgrade.
    tl::Ref<tl::GameObject> m_ArrowMachine; ///< Points at the machine upgrade.
    tl::Ref<GetUpgrades> m_GetUpgrades;
    tl::Ref<CurrencyManager> m_CurrencyManager;
    float m_Timer = 0.0f; ///< Seconds since the last balance check.
    bool m_CheckForHelpers = false;
    bool m_CheckForMachine = false;
    bool m_CheckForPlankMachine = false;
    bool m_HasMoney = false;         ///< The current lesson's threshold passed and the tutorial resumed.
    bool m_HasClosedUIPanel = false; ///< The machine lesson is learnt; the panel's closing is awaited.

private:
    TL_REFLECTED(PurchaseTutorialsNew);
    void CheckStatus();
    /// Marks the lesson under `key` learnt; false if it already was.
    bool Learn(const char* key, bool& watching);
    static void Show(const tl::Ref<tl::GameObject>& object, bool shown);
};

} // namespace tg
