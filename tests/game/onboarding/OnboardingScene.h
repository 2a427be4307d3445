#pragma once

#include "game/onboarding/OnboardingInteraction.h"
#include "game/onboarding/OnboardingManager.h"
#include "platform/math/Vector3.h"
#include "tests/game/GameTest.h"

#include <string>
#include <vector>

namespace tg::test
{

/// The "Tutorial_" events of the analytics file in `dataFolder`, oldest first, as "Complete Tutorial_X".
std::vector<std::string> TutorialEventsIn(const std::filesystem::path& dataFolder);

/// A tutorial of four steps on the test content's first level, on the real stores: step 0
/// CONTINUE at (0, 0, 5), step 1 CONTINUE_DELAYED at (0, 0, 10), step 2 STOP at (0, 0, 15),
/// step 3 CONTINUE at (0, 2, 20), the last. A walker tagged "Player" (a kinematic trigger ball)
/// stands at (0, 0, -10) and is moved by hand; the arrow and the panel start hidden.
class OnboardingTest : public GameTest
{
protected:
    static constexpr int kSteps = 4;

    /// Launches (Restart when `restart`), loads the level and the tutorial and runs one frame.
    /// `extraObjects` is spliced into the scene's object list.
    void Open(bool restart = false, const std::string& extraObjects = "");

    OnboardingManager& Manager() { return *OnboardingManager::Instance; }
    tl::GameObject& Step(int number);
    /// An active object by name.
    tl::GameObject& Object(std::string_view name);
    tl::GameObject& Walker() { return Object("Walker"); }
    tl::GameObject& Arrow() { return Manager().m_OnboardingArrow->GetGameObject(); }
    bool ArrowShown() { return Arrow().ActiveSelf(); }
    bool PanelShown() { return Manager().m_OnboardingsPanel->ActiveSelf(); }
    /// The steps shown, by number.
    std::vector<int> ShownSteps();

    /// Walks the walker onto step `number` for a few frames and back off it.
    void Reach(int number);
    /// Puts the walker at `position` and runs a few physics steps.
    void MoveWalker(const tl::Vector3& position);

    /// The record as the next launch would read it; nullopt when none is on disk.
    std::optional<OnboardingManager::Payload> OnDiskState();
    /// Writes `state` to the save file before the next Open.
    void SaveState(const OnboardingManager::Payload& state);
    std::vector<std::string> TutorialEvents() { return TutorialEventsIn(m_Data.Path()); }
};

} // namespace tg::test

namespace tg
{
void PrintTo(const OnboardingManager::Payload& p, std::ostream* os);
} // namespace tg
