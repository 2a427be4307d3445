#pragma once

#include "engine/ads/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "tests/game/monetisation/AdsTest.h"

#include <string>
#include <string_view>
#include <vector>

namespace tl
{
class Button;
} // namespace tl

namespace tg
{
class RewardOffer;
} // namespace tg

namespace tg::test
{

/// What a viewer of a rewarded ad does, and whether its requester is rewarded: the cases every
/// requester's cycle is run through, the reward last.
struct ViewerCase
{
    const char* name;
    tl::ViewerAction viewer;
    bool rewarded;
};
inline constexpr ViewerCase kViewerCases[] = {
    {"closed early", tl::ViewerAction::CloseEarly, false},
    {"failed to show", tl::ViewerAction::FailToShow, false},
    {"watched to the end", tl::ViewerAction::WatchToEnd, true},
};

/// The shipped first level on the real services, with the simulated ad network behind the ad
/// service (5 s ads): the reward offers, their opener and the south grove as the game has them.
class OfferScene : public AdsTest
{
protected:
    /// Where the walking touch is held: low on the screen, clear of the panels.
    static constexpr tl::Vector2 kStickTouch{540, 200};

    /// Launches and loads the first level; `offersOpen` stores "TutCompleted" as a player past the
    /// tutorial's machine-upgrade step has it.
    void LoadFirstLevel(bool offersOpen = true);
    /// Launches again on the same data folder and loads the first level.
    void RestartFirstLevel();

    tl::GameObject& Named(std::string_view name);
    template <class T>
    T& Find(std::string_view name)
    {
        T* component = Named(name).GetComponent<T>();
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }

    int Coins();
    /// Shows `offer` at the next frame, its wait over.
    void ShowNow(RewardOffer& offer);
    /// Opens the panel as walking into the zone does, and lets the decline button pop in.
    void OpenPanel(RewardOffer& offer);
    /// What every viewer of the rewarded ads does from now on.
    void Viewers(tl::ViewerAction action);
    /// Presses `button` as a touch on its screen rectangle would, and runs that frame.
    void Tap(const tl::Button& button);
    /// The watch and decline buttons of an offer's panel.
    tl::Button& WatchButton(RewardOffer& offer);
    tl::Button& DeclineButton(RewardOffer& offer);
    /// Taps the watch button once an ad is loaded and lets the ad play out (6 s).
    void WatchThroughPanel(RewardOffer& offer);
    /// Holds a touch and steers the joystick at `to` until the player is within 0.3 of it or
    /// `done()` holds (at most 15 s), then lets go.
    template <class Done>
    void Walk(tl::Vector3 to, Done done)
    {
        tl::Transform& player = Named("Player").GetTransform();
        World().TouchDown(kStickTouch);
        for (int frame = 0; frame < 900 && !done(); ++frame)
        {
            const tl::Vector3 at = player.GetPosition();
            const tl::Vector2 toGo{to.x - at.x, to.z - at.z};
            if (toGo.Magnitude() < 0.3f)
                break;
            World().SetJoystick(toGo.Normalized());
            World().Step();
        }
        World().SetJoystick({0, 0});
        World().TouchUp(kStickTouch);
        World().Step();
    }
    /// The progression event names in the analytics file that start with `prefix`, oldest first.
    std::vector<std::string> AnalyticsEvents(std::string_view prefix) const;
};

} // namespace tg::test
