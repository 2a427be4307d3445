#pragma once

#include "tests/game/monetisation/AdsTest.h"

#include <optional>
#include <string>
#include <vector>

namespace tl
{
class GameObject;
class Text;
} // namespace tl

namespace tg
{
class CurrencyManager;
class MountainUpgradeButton;
class MountainUpgradeGroundButton;
} // namespace tg

namespace tg::test
{

/// A component that only listens, for the events a test counts.
class EventListener : public tl::Behaviour
{
};

/// A level of the test content with one lane built in code: its screen button (with its holder
/// and price label) and its ground zone (with its marker and price label), and no mountains.
class LaneScene : public AdsTest
{
protected:
    static constexpr const char* kRemainingKey = "LaneARemaining";
    static constexpr const char* kLaneKey = "Level1MountainLaneLane A";

    /// Launches with the ad service, loads level 1 and builds the lane; `storedRest`, when given,
    /// is written under the ground zone's key first. Runs the frame that starts it all.
    void Build(int cost, std::optional<int> storedRest = {});
    /// Sets the balance, steps on the ground zone and steps frames until the payment stops; the
    /// coins taken in each frame after the start delay.
    std::vector<int> StandAndPay(int balance, int maxFrames = 200);

    CurrencyManager& Wallet();
    int Coins();
    void SetCoins(int coins);
    std::string GroundPrice();

    MountainUpgradeButton* lane = nullptr;
    MountainUpgradeGroundButton* ground = nullptr;
    tl::GameObject* holder = nullptr;
    tl::GameObject* marker = nullptr;
    tl::Text* screenPrice = nullptr;
    tl::Text* groundPrice = nullptr;
};

} // namespace tg::test
