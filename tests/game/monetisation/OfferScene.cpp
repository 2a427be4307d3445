/*
 * Gives the offer tests their common steps in the shipped first level: launch and load it, bring
 * an offer out, open its panel, choose how the viewer behaves and tap the buttons. ShowNow comes
 * before OpenPanel, and the panel must be open before a button is tapped. Most helpers run the
 * clock themselves, so their time counts in a test's own sums.
 */
#include "tests/game/monetisation/OfferScene.h"

#include "engine/analytics/FileAnalytics.h"
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/monetisation/RVOpener.h"
#include "game/monetisation/RewardOffer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace tg::test
{

using namespace tl;

void OfferScene::LoadFirstLevel(bool offersOpen)
{
    if (!std::filesystem::exists(m_Data / "settings.json"))
        WriteSettings();
    Launch({true, ShippedContentFolder()});
    // Stored before the level loads, so the scene finds the tutorial marked as completed when it
    // starts.
    if (offersOpen)
        Prefs().SetInt(RVOpener::kTutCompletedKey, 1);
    LoadLevel(0);
    World().RunFor(0.5);
    ASSERT_EQ(ActiveSceneName(), "Level1");
}

void OfferScene::RestartFirstLevel()
{
    Restart({true, ShippedContentFolder()});
    LoadLevel(0);
    World().RunFor(0.5);
    ASSERT_EQ(ActiveSceneName(), "Level1");
}

GameObject& OfferScene::Named(std::string_view name)
{
    GameObject* object = World()->Find(name);
    if (object == nullptr)
    {
        // Records a failure and hands back a placeholder object, so the test is marked as failed
        // but goes on without a null pointer.
        ADD_FAILURE() << "no object " << name;
        return World().Create("missing");
    }
    return *object;
}

int OfferScene::Coins()
{
    return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
}

void OfferScene::ShowNow(RewardOffer& offer)
{
    // Makes the wait look finished, so the next frame brings the chest out without running the
    // whole wait.
    offer.m_Timer = offer.m_SelectedTime;
    World().Step();
    ASSERT_TRUE(offer.m_IsChestAvailable);
}

void OfferScene::OpenPanel(RewardOffer& offer)
{
    offer.BeginZoneInteraction();
    // Outlasts the decline button's two timed steps by 0.05 s, so they are over when this returns.
    World().RunFor(RewardOffer::kDeclineDelay + RewardOffer::kDeclineSeconds + 0.05);
}

void OfferScene::Viewers(ViewerAction action)
{
    Network().SetScenario(kRewardedUnit, {.viewer = action});
}

void OfferScene::Tap(const Button& button)
{
    // Touches the middle of the button on screen instead of calling its handler, so the tap passes
    // through the real input path. The button's object must have a UiRect.
    const Vector2 centre = button.GetGameObject().GetComponent<UiRect>()->GetScreenRect().Center();
    World().TouchDown(centre);
    World().TouchUp(centre);
    World().Step();
}

Button& OfferScene::WatchButton(RewardOffer& offer)
{
    // Found by its name in the scene, so renaming that object breaks the tests that tap it.
    return *offer.m_ChestCanvas->GetTransform().Find("Watch Button")->GetGameObject().GetComponent<Button>();
}

Button& OfferScene::DeclineButton(RewardOffer& offer)
{
    return *offer.m_LoseItButton->GetComponent<Button>();
}

void OfferScene::WatchThroughPanel(RewardOffer& offer)
{
    RunUntilRewardedReady();
    Tap(WatchButton(offer));
    // Covers the default 5 s ad and one second more; a test with longer ads needs its own wait.
    World().RunFor(6.0);
}

std::vector<std::string> OfferScene::AnalyticsEvents(std::string_view prefix) const
{
    std::vector<std::string> names;
    for (const AnalyticsLogEntry& entry : ReadAnalyticsFile(m_Data / "analytics.jsonl"))
        if (entry.event.name.starts_with(prefix))
            names.push_back(entry.event.name);
    return names;
}

} // namespace tg::test
