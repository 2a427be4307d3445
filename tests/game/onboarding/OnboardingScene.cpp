/*
 * Builds the small tutorial scene the onboarding tests share and gives them ways to play it and to
 * read or seed its saved state. Open launches the game, loads the level and adds a walker, an
 * arrow, a panel, four steps and a manager from JSON. MoveWalker and Reach then set off the steps'
 * triggers through physics. The disk helpers go through OnDisk rather than the running manager, so
 * tests can tell what was saved from what is only in memory.
 */
#include "tests/game/onboarding/OnboardingScene.h"

#include "engine/analytics/FileAnalytics.h"
#include "engine/services/Services.h"
#include "game/core/DBManager.h"

#include <fmt/format.h>
#include <ostream>

namespace tg::test
{

using namespace tl;

namespace
{
// Doubled braces are literal ones for fmt. Steps stand at z = 5, 10, 15 and 20, so the walker's
// 0.3 sphere touches one 1-unit step at a time. They start inactive, leaving it to the manager to
// show one. The text ends in a comma, so another object has to follow it.
std::string StepObject(int number, const char* type, const char* id, float height)
{
    return fmt::format(R"({{"id": "s{0}", "name": "Step {0}", "active": false,
        "transform": {{"position": [0, {3}, {4}]}},
        "components": [{{"type": "SphereCollider", "fields": {{"m_IsTrigger": true, "m_Radius": 1}}}},
                       {{"type": "OnboardingInteraction", "fields": {{"m_InteractionType": "{1}",
                         "m_ThisCollider": "@s{0}", "m_TutorialEventID": "{2}", "m_WaitTime": 3}}}}]}},)",
                       number, type, id, height, 5 * (number + 1));
}
} // namespace

// `extraObjects` is pasted in ahead of the manager's object, so when not empty it must end with a
// comma, as the steps do.
void OnboardingTest::Open(bool restart, const std::string& extraObjects)
{
    if (restart)
        Restart();
    else
        Launch();
    // Started before the scene is loaded, so that no step's event is missed.
    Services().analytics->Initialize();
    LoadLevel(1);
    const std::string steps = StepObject(0, "CONTINUE", "Walk", 0) +
                              StepObject(1, "CONTINUE_DELAYED", "Wait", 0) +
                              StepObject(2, "STOP", "Stop", 0) + StepObject(3, "CONTINUE", "Last", 2);
    LoadSceneText(R"({"objects": [
        {"id": "walker", "name": "Walker", "tag": "Player", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Rigidbody", "fields": {"m_IsKinematic": true, "m_UseGravity": false}},
                        {"type": "SphereCollider", "fields": {"m_IsTrigger": true, "m_Radius": 0.3}}]},
        {"id": "arrow", "name": "Arrow", "active": false, "components": [{"type": "OnboardingArrow"}]},
        {"id": "panel", "name": "Panel", "active": false},)" +
                  steps + extraObjects + R"(
        {"id": "onboarding", "name": "Onboarding", "components": [{"type": "OnboardingManager", "fields": {
            "m_PlayerBodyTransform": "@walker", "m_OnboardingsPanel": "@panel", "m_OnboardingArrow": "@arrow",
            "m_OnboardingInteractions": ["@s0", "@s1", "@s2", "@s3"]}}]}
    ]})");
    World().Step();
}

GameObject& OnboardingTest::Object(std::string_view name)
{
    GameObject* object = World()->Find(name);
    EXPECT_NE(object, nullptr) << name;
    return *object;
}

// Taken from the manager's list, which also holds the steps that are inactive.
GameObject& OnboardingTest::Step(int number)
{
    return *Manager().m_OnboardingInteractions.at(static_cast<size_t>(number));
}

std::vector<int> OnboardingTest::ShownSteps()
{
    std::vector<int> shown;
    for (int i = 0; i < kSteps; ++i)
        if (Step(i).ActiveSelf())
            shown.push_back(i);
    return shown;
}

// Jumps to the position without touching anything on the way, then runs frames so that physics
// notices the contact and the step and arrow respond.
void OnboardingTest::MoveWalker(const Vector3& position)
{
    Walker().GetTransform().SetPosition(position);
    World().RunFrames(3);
}

// Going back to the start, clear of the steps, makes the next visit a fresh trigger entry.
void OnboardingTest::Reach(int number)
{
    MoveWalker(Step(number).GetTransform().GetPosition());
    MoveWalker({0.0f, 0.0f, -10.0f});
}

std::optional<OnboardingManager::Payload> OnboardingTest::OnDiskState()
{
    std::optional<SaveRecord> record =
        OnDisk().saveFile->GetRecord(OnboardingManager::ONBOARDING_STATE_KEY, SaveLocation::File);
    // No record gives nullopt, which keeps "never saved" apart from a record lacking its fields;
    // that reads as (-1, false).
    if (!record)
        return std::nullopt;
    return OnboardingManager::Payload{record->GetInt("InteractionNumber").value_or(-1),
                                      record->GetBool("InteractionStatus").value_or(false)};
}

void OnboardingTest::SaveState(const OnboardingManager::Payload& state)
{
    tl::Services disk = OnDisk();
    SaveRecord record;
    record.SetInt("InteractionNumber", state.InteractionNumber);
    record.SetBool("InteractionStatus", state.InteractionStatus);
    // A new save file gets the bootstrap flag first, so it does not hold the tutorial record
    // alone. An existing file keeps what it has.
    if (!disk.saveFile->FileExists())
        disk.saveFile->SetBool(DBManager::BOOTSTRAP_KEY, true, SaveLocation::File);
    disk.saveFile->SetRecord(OnboardingManager::ONBOARDING_STATE_KEY, record, SaveLocation::File);
}

// Keeps the file's order and puts the status before the name, as in "Complete Tutorial_Walk".
std::vector<std::string> TutorialEventsIn(const std::filesystem::path& dataFolder)
{
    std::vector<std::string> names;
    for (const AnalyticsLogEntry& entry : ReadAnalyticsFile(dataFolder / DataFiles::Analytics))
        if (entry.event.name.starts_with("Tutorial_"))
            names.push_back(std::string(ToString(entry.event.status)) + " " + entry.event.name);
    return names;
}

} // namespace tg::test

namespace tg
{
// Lets GoogleTest print a state as (3, false) in failure messages. It has to be in namespace tg,
// where argument-dependent lookup searches for Payload.
void PrintTo(const OnboardingManager::Payload& p, std::ostream* os)
{
    *os << "(" << p.InteractionNumber << ", " << (p.InteractionStatus ? "true" : "false") << ")";
}
} // namespace tg
