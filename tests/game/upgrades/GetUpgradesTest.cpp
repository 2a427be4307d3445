/*
 * Runs the upgrade hub inside a launched level, from both of its sides: queries that turn a
 * machine or helper type into the level of one upgradable, and raises that tell listeners a level
 * has changed. Levels are set through the upgrade manager, which raises no hub event by itself; a
 * test calls the matching Update method to send one. Listeners then read the new level back from
 * the hub, so the level has to be changed before the raise.
 */
#include "game/upgrades/GetUpgrades.h"

#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/ui/Button.h"
#include "tests/game/GameTest.h"

namespace tg::test
{
namespace
{

using namespace tl;

class GetUpgradesTest : public GameTest
{
protected:
    // Has to run before Hub() or Upgrades(), which dereference the singletons without a check of
    // their own.
    void LaunchLevel()
    {
        Launch();
        LoadLevel(1);
        ASSERT_TRUE(GetUpgrades::Instance);
    }
    GetUpgrades& Hub() { return *GetUpgrades::Instance; }
    UpgradeManager& Upgrades() { return *GameSDK::Instance->UpgradeManager(); }
    /// Raises the level of `u` to `level` (from 1).
    void SetLevel(Upgradable u, int level)
    {
        // The level is reached by a reset to 1 and then level − 1 single raises: level 4 takes
        // three. A requested level of 1 or less ends at 1.
        Upgrades().ResetUpgradableLevel(u);
        for (int i = 1; i < level; ++i)
            Upgrades().IncrementUpgradableLevel(u);
    }
};

// Each upgradable gets a level of its own (2 + its value), so a query that reads the wrong one shows.
TEST_F(GetUpgradesTest, EachQueryReadsItsUpgradableByTheTypeTables)
{
    LaunchLevel();
    for (int i = 0; i < UpgradableCount; ++i)
        SetLevel(static_cast<Upgradable>(i), 2 + i);
    // Repeats the formula of the loop above, so an expectation names the upgradable that should be
    // read and not a number. HELPER_3_SPEED, with value 12, is expected at 14.
    auto level = [](Upgradable u) { return 2 + static_cast<int>(u); };

    EXPECT_EQ(Hub().GetPlayerSpeedUpgradeLevel(), level(Upgradable::PLAYER_SPEED));
    EXPECT_EQ(Hub().GetStackCapacityUpgradeLevel(), level(Upgradable::STACK_CAPACITY));
    EXPECT_EQ(Hub().GetWoodGrowthUpgradeLevel(), level(Upgradable::WOOD_GROWTH));
    EXPECT_EQ(Hub().GetHelperUnlockLevel(), level(Upgradable::HELPER_UNLOCK));

    struct MachineRow
    {
        MachineType type;
        Upgradable power;
        Upgradable range;
    };
    // KATANA and the undefined value 17 have no upgradables of their own and read the MACHINE
    // pair, so an unknown type still gets a level.
    const MachineRow machines[] = {
        {MachineType::CHAINSAW, Upgradable::MACHINE_POWER, Upgradable::MACHINE_RANGE},
        {MachineType::BUCKET_SAW, Upgradable::SAW_POWER, Upgradable::SAW_RANGE},
        {MachineType::SCRAPER, Upgradable::SCRAPER_POWER, Upgradable::sCRAPER_RANGE},
        {MachineType::AXE, Upgradable::AXE_POWER, Upgradable::AXE_RANGE},
        {MachineType::KATANA, Upgradable::MACHINE_POWER, Upgradable::MACHINE_RANGE},
        {static_cast<MachineType>(17), Upgradable::MACHINE_POWER, Upgradable::MACHINE_RANGE},
    };
    for (const MachineRow& row : machines)
    {
        SCOPED_TRACE(static_cast<int>(row.type));
        EXPECT_EQ(Hub().GetMachinePowerUpgradeLevel(row.type), level(row.power));
        EXPECT_EQ(Hub().GetMachineRangeUpgradeLevel(row.type), level(row.range));
    }

    struct HelperRow
    {
        HelperType type;
        Upgradable speed;
        Upgradable capacity;
    };
    // The undefined type -1 falls back to the first helper's pair, as unknown machines do to
    // theirs.
    const HelperRow helpers[] = {
        {HelperType::Helper_1, Upgradable::HELPER_SPEED, Upgradable::HELPER_CAPACITY},
        {HelperType::Helper_2, Upgradable::HELPER_2_SPEED, Upgradable::HELPER_2_CAPACITY},
        {HelperType::Helper_3, Upgradable::HELPER_3_SPEED, Upgradable::HELPER_3_CAPACITY},
        {HelperType::Helper_4, Upgradable::HELPER_4_SPEED, Upgradable::HELPER_4_CAPACITY},
        {static_cast<HelperType>(-1), Upgradable::HELPER_SPEED, Upgradable::HELPER_CAPACITY},
    };
    for (const HelperRow& row : helpers)
    {
        SCOPED_TRACE(static_cast<int>(row.type));
        EXPECT_EQ(Hub().GetHelperSpeedLevel(row.type), level(row.speed));
        EXPECT_EQ(Hub().GetHelperCapacityLevel(row.type), level(row.capacity));
    }
    // The rows above compute their expectations from the enum values, so they would still pass if
    // the constants were renumbered. This line pins one number.
    EXPECT_EQ(static_cast<int>(Upgradable::HELPER_3_SPEED), 12);
}

// A listener that applies only the raises of its own helper type.
class SpeedListener : public Behaviour
{
public:
    // Keeps the hub it subscribed to, so that OnDisable removes the handler from that same object
    // and not from whatever Instance holds by then.
    void OnEnable() override
    {
        hub = GetUpgrades::Instance;
        hub->OnHelperUpgradeSpeedEvent.Add(this, &SpeedListener::OnSpeed);
    }
    void OnDisable() override
    {
        if (hub)
            hub->OnHelperUpgradeSpeedEvent.Remove(this, &SpeedListener::OnSpeed);
    }
    void OnSpeed(HelperType type)
    {
        // Counts before the type is compared, so heard shows that the event arrived and speedLevel
        // shows that it was applied.
        ++heard;
        if (type == own)
            speedLevel = GetUpgrades::Instance->GetHelperSpeedLevel(own);
    }
    Ref<GetUpgrades> hub;
    HelperType own = HelperType::Helper_1;
    int heard = 0;
    // Real levels start at 1, so 0 means that no raise was ever applied.
    int speedLevel = 0;
};

TEST_F(GetUpgradesTest, ARaiseReachesEveryListenerAndOnlyTheMatchingOneApplies)
{
    LaunchLevel();
    std::vector<SpeedListener*> listeners;
    for (HelperType type : {HelperType::Helper_1, HelperType::Helper_2, HelperType::Helper_3})
    {
        SpeedListener& listener = World().Add<SpeedListener>("Helper");
        // The type can be set after the component is added because it is first read when an event
        // arrives.
        listener.own = type;
        listeners.push_back(&listener);
    }
    SetLevel(Upgradable::HELPER_2_SPEED, 4);
    // The raises made inside SetLevel reach no listener; this call alone accounts for the single
    // event each one hears.
    Hub().UpdateHelperSpeed(HelperType::Helper_2);
    for (SpeedListener* listener : listeners)
        EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(listeners[0]->speedLevel, 0);
    EXPECT_EQ(listeners[1]->speedLevel, 4);
    EXPECT_EQ(listeners[2]->speedLevel, 0);

    // Disabling runs OnDisable, which unsubscribes: this listener stays at 1 while the first goes
    // on to 2.
    listeners[1]->SetEnabled(false);
    Hub().UpdateHelperSpeed(HelperType::Helper_2);
    EXPECT_EQ(listeners[0]->heard, 2);
    EXPECT_EQ(listeners[1]->heard, 1);
}

TEST_F(GetUpgradesTest, EveryRaiseInvokesItsOwnEventOnceWithItsArgument)
{
    LaunchLevel();
    std::vector<std::string> heard;
    GetUpgrades& hub = Hub();
    // The address of heard serves as the owner key of each handler, which lets RemoveAll find them
    // later without the lambdas themselves.
    hub.OnPlayerSpeedUpgradeEvent.Add(&heard, [&] { heard.push_back("player speed"); });
    hub.OnStackCapacityUpgradeEvent.Add(&heard, [&] { heard.push_back("stack capacity"); });
    hub.OnMachinePowerUpgradeEvent.Add(&heard, [&](MachineType t)
                                       { heard.push_back("power " + std::to_string(static_cast<int>(t))); });
    hub.OnMachineRangeUpgradeEvent.Add(&heard, [&](MachineType t)
                                       { heard.push_back("range " + std::to_string(static_cast<int>(t))); });
    hub.OnWoodGrowthEvent.Add(&heard, [&] { heard.push_back("wood growth"); });
    hub.OnHelperUnlockEvent.Add(&heard, [&] { heard.push_back("helper unlock"); });
    hub.OnHelperUpgradeSpeedEvent.Add(&heard, [&](HelperType t)
                                      { heard.push_back("speed " + std::to_string(static_cast<int>(t))); });
    hub.OnHelperUpgradeCapacityEvent.Add(
        &heard, [&](HelperType t) { heard.push_back("capacity " + std::to_string(static_cast<int>(t))); });

    hub.UpdatePlayerSpeedLevel();
    hub.UpdateStackCapacityLevel();
    hub.UpdateMachinePower(MachineType::AXE);
    hub.UpdateMachineRange(MachineType::BUCKET_SAW);
    hub.UpdateWoodGrowth();
    hub.UpdateHelperUnlock();
    hub.UpdateHelperSpeed(HelperType::Helper_4);
    hub.UpdateHelperCapacity(HelperType::Helper_3);
    // Comparing the whole list checks the order, the arguments and that no raise fires twice. The
    // numbers are enum values: AXE is 3, BUCKET_SAW 1, Helper_4 3 and Helper_3 2.
    EXPECT_EQ(heard, (std::vector<std::string>{"player speed", "stack capacity", "power 3", "range 1",
                                               "wood growth", "helper unlock", "speed 3", "capacity 2"}));

    // The two raises nothing in the game calls work from a control bound to them by name.
    heard.clear();
    tl::Button& control = World().Create("Raise").AddComponent<tl::Button>();
    control.AddBinding(hub, "UpdateWoodGrowth");
    control.AddBinding(hub, "UpdateHelperUnlock");
    ASSERT_TRUE(control.Click());
    EXPECT_EQ(heard, (std::vector<std::string>{"wood growth", "helper unlock"}));

    // Both events take no argument and so share one type, which the braced list of pointers needs.
    for (auto* e : {&hub.OnPlayerSpeedUpgradeEvent, &hub.OnWoodGrowthEvent})
        e->RemoveAll(&heard);
    heard.clear();
    hub.UpdatePlayerSpeedLevel();
    hub.UpdateWoodGrowth();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(World().LogContains("", LogLevel::Warning));
}

TEST_F(GetUpgradesTest, TheHubTakesTheUpgradeManagerEachTimeItIsEnabled)
{
    LaunchLevel();
    GetUpgrades& hub = Hub();
    EXPECT_EQ(hub.m_UpgradeManager.Get(), &Upgrades());
    // Cleared first, so the last check can pass only if enabling the hub fetches the manager
    // again.
    hub.m_UpgradeManager = nullptr;
    hub.SetEnabled(false);
    hub.SetEnabled(true);
    EXPECT_EQ(hub.m_UpgradeManager.Get(), &Upgrades());
}

} // namespace
} // namespace tg::test
