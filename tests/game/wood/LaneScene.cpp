/*
 * Builds the lane that the purchase tests work on and gives them shortcuts to the wallet and the
 * price label. Build must come first, since it creates the objects behind `lane`, `ground` and the
 * labels, and it may be called again for a fresh lane. StandAndPay then drives a ground payment
 * frame by frame and reports what it took.
 */
#include "tests/game/wood/LaneScene.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/wood/MountainUpgradeButton.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Text.h"

namespace tg::test
{

using namespace tl;

TL_REGISTER(EventListener)
{
    type.Base<Behaviour>();
}

void LaneScene::Build(int cost, std::optional<int> storedRest)
{
    LaunchAds(true);
    LoadLevel(1);
    // Clears what an earlier Build may have left, so the lane is unbought and the full price is
    // owed unless `storedRest` says otherwise. A `storedRest` of 0 is still written, which differs
    // from no stored rest.
    Prefs().DeleteKey(kLaneKey);
    Prefs().DeleteKey(kRemainingKey);
    if (storedRest)
        Prefs().SetInt(kRemainingKey, *storedRest);

    holder = &World().Create("Lane Button Holder");
    screenPrice = &World().Create("Lane Price", holder).AddComponent<Text>();
    GameObject& zoneObject = World().Create("Lane Ground");
    marker = &World().Create("Lane Marker", &zoneObject);
    marker->GetTransform().SetLocalScale({2, 1, 2});
    groundPrice = &World().Create("Lane Ground Price", &zoneObject).AddComponent<Text>();

    lane = &World().Add<MountainUpgradeButton>("Lane A");
    lane->m_UnlockName = "Lane A";
    lane->m_Cost = cost;
    lane->m_ButtonHolder = holder;
    lane->m_CostText = screenPrice;
    lane->m_ThisGroundUpgrade = &zoneObject;

    ground = &zoneObject.AddComponent<MountainUpgradeGroundButton>();
    ground->KEY_UPRGADE_ITEM_REMAINING_COST = kRemainingKey;
    ground->m_CostText = groundPrice;
    ground->m_ZoneUI = &marker->GetTransform();
    ground->m_MountainUpgradButton = lane;
    // The fields above must be set by now, because this frame starts the components.
    World().Step();
}

std::vector<int> LaneScene::StandAndPay(int balance, int maxFrames)
{
    SetCoins(balance);
    ground->BeginZoneInteraction();
    std::vector<int> paid;
    for (int frame = 0; frame < maxFrames && ground->IsPaying(); ++frame)
    {
        const int before = Coins();
        World().Step();
        // Frames before the first coin are dropped, but a later frame that takes nothing is
        // recorded as 0. With an empty wallet the payment does not start and the list is empty.
        if (before != Coins() || !paid.empty())
            paid.push_back(before - Coins());
    }
    return paid;
}

CurrencyManager& LaneScene::Wallet()
{
    return *GameSDK::Instance->CurrencyManager();
}

int LaneScene::Coins()
{
    return Wallet().GetCurrencyCount(Currencies::COINS);
}

void LaneScene::SetCoins(int coins)
{
    Wallet().SetCurrencyCount(Currencies::COINS, coins);
}

std::string LaneScene::GroundPrice()
{
    return groundPrice->GetText();
}

} // namespace tg::test
