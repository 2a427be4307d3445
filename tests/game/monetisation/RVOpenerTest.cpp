/*
 * Takes the shipped first level to the tutorial step that opens the reward offers and checks that
 * they appear, stay open after a relaunch, and leave an error in the log when the opener is gone.
 * Both tests load the level with the offers still closed; CompleteStep then jumps the tutorial to
 * a named step and feeds it the player's collider. The outcome is read from the offers' active
 * state, the preferences and the sale's wait.
 */
#include "game/monetisation/RVOpener.h"

#include "game/monetisation/BlackFridaySaleRV.h"
#include "game/onboarding/OnboardingInteraction.h"
#include "game/onboarding/OnboardingManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "tests/game/monetisation/OfferScene.h"

namespace tg::test
{
namespace
{

using namespace tl;

class RVOpenerTest : public OfferScene
{
protected:
    // Reached through the opener's own reference, so it is available while the offers are still
    // inactive.
    GameObject& Offers() { return *Find<RVOpener>("Reward Offer Opener").m_RVHodler; }
    BlackFridaySaleRV& Sale() { return Find<BlackFridaySaleRV>("Sale Offer"); }
    /// Makes the tutorial step with `eventId` the live one and lets the player's body touch it.
    void CompleteStep(std::string_view eventId)
    {
        OnboardingManager& manager = *OnboardingManager::Instance;
        for (size_t i = 0; i < manager.m_OnboardingInteractions.size(); ++i)
        {
            GameObject& step = *manager.m_OnboardingInteractions[i];
            auto& interaction = *step.GetComponent<OnboardingInteraction>();
            if (interaction.m_TutorialEventID != eventId)
                continue;
            // Jumps straight to step i, marked live, without completing the steps before it. The
            // step has to be current before it is touched, since only the current step completes.
            manager.m_CurrentOnboardingState = {static_cast<int32_t>(i), true};
            manager._PlayNextOnboarding();
            ASSERT_TRUE(manager.IsCurrentStep(step));
            Collider* body = Named("Player").GetComponentInChildren<Collider>();
            ASSERT_NE(body, nullptr);
            // Called directly rather than through physics, so a test can check the outcome before
            // another frame runs.
            interaction.OnTriggerEnter(*body);
            return;
        }
        ADD_FAILURE() << "no tutorial step " << eventId;
    }
};

TEST_F(RVOpenerTest, TheMachineUpgradeStepOpensTheOffersAtOnceAndForGood)
{
    LoadFirstLevel(false);
    World().RunFor(1.0);
    EXPECT_FALSE(Offers().ActiveSelf()) << "hidden before the step";

    CompleteStep("GoToShop");
    EXPECT_FALSE(Offers().ActiveSelf()) << "another step opens nothing";
    CompleteStep(OnboardingInteraction::kOpenRewardOffersStep);
    EXPECT_TRUE(Offers().ActiveSelf()) << "without a restart";
    World().Step();
    EXPECT_EQ(OnDisk().preferences->GetInt(RVOpener::kTutCompletedKey, 0), 1);
    World().RunFor(BlackFridaySaleRV::kOverrideDelay + 0.1);
    EXPECT_EQ(Sale().m_SelectedTime, BlackFridaySaleRV::kOverriddenWait) << "the first sale comes early";

    RestartFirstLevel();
    EXPECT_TRUE(Offers().ActiveSelf()) << "shown at every scene start from then on";
    World().RunFor(BlackFridaySaleRV::kOverrideDelay + 0.1);
    EXPECT_EQ(Sale().m_SelectedTime, BlackFridaySaleRV::kOverriddenWait);
}

TEST_F(RVOpenerTest, TheMachineUpgradeStepWithoutAnOpenerIsALoggedLookupFailure)
{
    LoadFirstLevel(false);
    // The frame after this lets the destruction take effect before Instance is tested.
    World()->Destroy(Named("Reward Offer Opener"));
    World().Step();
    ASSERT_FALSE(RVOpener::Instance);
    CompleteStep(OnboardingInteraction::kOpenRewardOffersStep);
    EXPECT_TRUE(World().LogContains("finds no RVOpener in the scene", LogLevel::Error));
    EXPECT_EQ(Prefs().GetInt(RVOpener::kTutCompletedKey, 0), 0);
    EXPECT_TRUE(OnboardingManager::Instance->IsFinished()) << "the tutorial still advances";
}

} // namespace
} // namespace tg::test
