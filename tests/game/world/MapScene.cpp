/*
 * Builds the two-block map scene as JSON text, loads it on the test's data folder and gives tests
 * short ways to find objects, set the wallet, pay for a block and read the recorded events. Open
 * joins the text of both blocks with a map manager that lists them in the requested order; objects
 * refer to each other by id behind an @. The helpers work on the scene loaded last, and payment is
 * started on the block itself, without moving the player into its trigger.
 */
#include "tests/game/world/MapScene.h"

#include "engine/analytics/FileAnalytics.h"
#include "engine/services/Services.h"
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace tg::test
{

namespace
{

// A block at `z` with its land (10 deep, hidden), its content and placeholder, and its trigger
// (6 × 5) on the 5 metres before the land.
std::string BlockJson(const char* id, const char* name, const char* uniqueId, int z, bool ready,
                      const char* connected)
{
    // Doubled braces are literal braces to fmt. The numbered fields are 0 id, 1 name, 2 z, 3
    // unique id, 4 trigger active, 5 connected references already in quotes, 6 trigger z. For z 15
    // the land spans 10 to 20 and the trigger, centred at 15 - 7.5 = 7.5, spans 5 to 10. The land
    // box is 1 high at y -0.5, so its top lies at 0, flush with the ground's. The text ends in a
    // comma, so another object must follow it in the list.
    return fmt::format(R"(
    {{"id": "{0}", "name": "{1}", "transform": {{"position": [0, 0, {2}]}}, "components": [
      {{"type": "BaseMapBlock", "fields": {{"m_UniqueId": "{3}", "m_DisplayParent": "@{0}Display",
        "m_SurfaceCollider": "@{0}Land", "m_TweenDisplayObject": ["@{0}Crate"],
        "m_PlaceholderCanvas": "@{0}Placeholder", "m_UnlockSystem": "@{0}", "m_UnlockTrigger": "@{0}Trigger",
        "m_ConnectedMapBlocks": [{5}]}}}},
      {{"type": "UnlockMapBlockSystem", "fields": {{"m_BaseMap": "@{0}", "m_CostText": "@{0}Price"}}}}],
     "children": [
      {{"id": "{0}Land", "name": "{1} Land", "active": false, "transform": {{"position": [0, -0.5, 0]}},
        "components": [{{"type": "BoxCollider", "fields": {{"m_Size": [20, 1, 10]}}}}]}},
      {{"id": "{0}Display", "name": "{1} Display", "active": false,
        "children": [{{"id": "{0}Crate", "name": "{1} Crate"}}]}},
      {{"id": "{0}Placeholder", "name": "{1} Placeholder"}}]}},
    {{"id": "{0}Trigger", "name": "{1} Trigger", "layer": 31, "active": {4},
      "transform": {{"position": [0, 1, {6}]}},
      "components": [{{"type": "BoxCollider", "fields": {{"m_IsTrigger": true, "m_Size": [6, 2, 5]}}}},
                     {{"type": "UnlockTrigger", "fields": {{"m_MapBlock": "@{0}", "m_UnlockMarker": "@{0}Marker"}}}}],
      "children": [{{"id": "{0}Marker", "name": "{1} Marker"}},
                   {{"id": "{0}Price", "name": "{1} Price", "components": [{{"type": "Text"}}]}}]}},)",
                       id, name, z, uniqueId, ready ? "true" : "false", connected, z - 7.5);
}

} // namespace

// Only the map manager's list follows blockOrder; both blocks are in the scene whatever it holds.
void MapBlockTest::Open(const std::vector<std::string>& blockOrder)
{
    Launch();
    LoadLevel(1);
    std::string blocks;
    // Puts commas only between entries: farm and plank become "@farm", "@plank", and an empty
    // order gives an empty list.
    for (const std::string& id : blockOrder)
        blocks += (blocks.empty() ? "\"@" : ", \"@") + id + "\"";
    // The plank's trigger starts inactive, so at first only the farm's can be entered. The surface
    // does not build itself on start; it is handed to the map manager instead.
    const std::string scene = R"({"objects": [
    {"id": "navigation", "name": "Navigation", "components": [{"type": "NavMeshSurface", "fields": {"m_BuildOnStart": false}}]},
    {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"m_Size": [20, 1, 20]}}]},
    {"id": "joystick", "name": "Joystick", "components": [{"type": "VirtualJoystick"}]},
    {"id": "player", "template": "Player", "components": [{"type": "MovementHandler", "fields": {"m_Joystick": "@joystick"}}]},
    {"id": "tutorial", "name": "Tutorial", "components": [{"type": "PurchaseTutorialsNew"}]},)" +
                              BlockJson("farm", "Farm", "Farm", 15, true, "\"@plank\"") +
                              BlockJson("plank", "Plank Machine", "ConvertorMachine_Plank", 25, false, "") +
                              R"(
    {"id": "map", "name": "Map", "components": [{"type": "MapManager", "fields": {
      "m_MainNavigationSurface": "@navigation", "m_PurchaseTutorialsNew": "@tutorial", "m_MapBlocks": [)" +
                              blocks + R"(]}}]}
    ]})";
    LoadSceneText(scene);
    // Done before a test runs its first frame, so that analytics is up by the time a block is
    // bought.
    Services().analytics->Initialize();
}

// Goes by the object's name, so the plank block is "Plank Machine" here, not its unique id. The
// object must carry a BaseMapBlock.
BaseMapBlock& MapBlockTest::Block(const char* name)
{
    return *Object(name).GetComponent<BaseMapBlock>();
}

namespace
{

// Searches depth first, testing the object itself before its children. The active flag plays no
// part, so hidden land, displays and triggers are found too. The first match wins; null means the
// name occurs nowhere below.
tl::GameObject* FindInactiveToo(tl::Transform& transform, std::string_view name)
{
    if (transform.GetGameObject().GetName() == name)
        return &transform.GetGameObject();
    for (int i = 0; i < transform.GetChildCount(); ++i)
        if (tl::GameObject* found = FindInactiveToo(*transform.GetChild(i), name))
            return found;
    return nullptr;
}

} // namespace

tl::GameObject& MapBlockTest::Object(const char* name)
{
    for (tl::GameObject* root : World()->RootObjectsOf(World()->GetActiveScene()))
        if (tl::GameObject* found = FindInactiveToo(root->GetTransform(), name))
            return *found;
    // Throwing puts a mistyped name in the failure message and lets callers use the returned
    // reference without a null check.
    throw std::runtime_error(std::string("no object named ") + name);
}

std::string MapBlockTest::PriceLabel(BaseMapBlock& block)
{
    return Payment(block).m_CostText->GetText();
}

int MapBlockTest::Balance()
{
    return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
}

void MapBlockTest::SetBalance(int coins)
{
    GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, coins);
}

// Each entry is the fall of the balance over one frame, so for the farm the entries add up to its
// price of 100. The loop ends when the payment stops or after maxFrames; at that cap the
// interaction is still running.
std::vector<int> MapBlockTest::StandAndPay(BaseMapBlock& block, int maxFrames)
{
    block.StartInteraction();
    std::vector<int> paid;
    for (int frame = 0; frame < maxFrames && Payment(block).IsInteractionOngoing(); ++frame)
    {
        const int before = Balance();
        World().Step();
        paid.push_back(before - Balance());
    }
    return paid;
}

tl::NavMeshAgent& MapBlockTest::Agent(tl::Vector3 position)
{
    tl::GameObject& helper = World().Create("Helper");
    // The position is set before the agent component is added, so the agent begins there and not
    // at the origin.
    helper.GetTransform().SetPosition(position);
    return helper.AddComponent<tl::NavMeshAgent>();
}

std::vector<std::string> MapBlockTest::AnalyticsNames()
{
    std::vector<std::string> names;
    // Other events in the file are skipped, so a test can compare the whole list without knowing
    // what else was logged.
    for (const tl::AnalyticsLogEntry& entry : tl::ReadAnalyticsFile(m_Data / tl::DataFiles::Analytics))
        if (entry.event.name.starts_with("Zone_"))
            names.push_back(entry.event.name);
    return names;
}

} // namespace tg::test
