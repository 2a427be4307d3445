#pragma once

#include "game/world/BaseMapBlock.h"
#include "game/world/MapManager.h"
#include "game/world/UnlockMapBlockSystem.h"
#include "tests/game/GameTest.h"

#include <string>
#include <vector>

namespace tl
{
class GameObject;
class NavMeshAgent;
} // namespace tl

namespace tg::test
{

/// Level 1 of the test content with a map of two blocks on the real stores of a scratch folder: a
/// 20 × 20 ground at the origin (z −10..10) with the player at its centre facing +z; the block
/// "Farm" (land z 10..20, its trigger ready at z 5..10, price 100) connected to the block
/// "ConvertorMachine_Plank" (land z 20..30, its trigger hidden at z 15..20 on the farm's land).
/// Open() loads it: its objects are alive, no frame has run.
class MapBlockTest : public GameTest
{
protected:
    void SetUp() override { Open(); }

    /// Launches (again) on the same data folder and loads the map; `blockOrder` lists the ids of
    /// the map manager's blocks.
    void Open(const std::vector<std::string>& blockOrder = {"farm", "plank"});

    BaseMapBlock& Farm() { return Block("Farm"); }
    BaseMapBlock& Plank() { return Block("Plank Machine"); }
    BaseMapBlock& Block(const char* name);
    UnlockMapBlockSystem& Payment(BaseMapBlock& block) { return *block.m_UnlockSystem; }
    tl::GameObject& Object(const char* name);
    /// The price label of a block's trigger.
    std::string PriceLabel(BaseMapBlock& block);

    int Balance();
    void SetBalance(int coins);
    /// Coins taken from the wallet in each frame, from the frame after `block`'s StartInteraction
    /// until its payment stops (the start delay's frames included, as 0).
    std::vector<int> StandAndPay(BaseMapBlock& block, int maxFrames = 200);
    /// A plain navigation agent standing at `position`, placed on the surface.
    tl::NavMeshAgent& Agent(tl::Vector3 position);
    /// The names of the zone events in the analytics file, oldest first.
    std::vector<std::string> AnalyticsNames();
};

} // namespace tg::test
