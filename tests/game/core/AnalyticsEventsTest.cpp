/*
 * Pins down the events that AnalyticsEvents hands to the analytics service: kind, status and exact
 * name. One test calls the operations directly through a table and compares the single recorded
 * event; the other reaches two of them through a button bound by method name. Both read the list
 * recorded by the fake world's analytics, so that list has to be empty, or cleared, before the
 * call under test.
 */
#include "game/core/AnalyticsEvents.h"

#include "platform/core/GameObject.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Button.h"
#include "tests/game/core/FeedbackWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

AnalyticsEvent Progression(ProgressionStatus status, std::string name)
{
    return {AnalyticsEventKind::Progression, status, std::move(name)};
}
// A design event has no progress to report, but the struct has a status slot, and the expected
// value there is Start.
AnalyticsEvent Design(std::string name)
{
    return {AnalyticsEventKind::Design, ProgressionStatus::Start, std::move(name)};
}

TEST(AnalyticsEventsTest, EachOperationSendsItsEventWithTheNameExactlyAsWritten)
{
    FeedbackWorld f;
    AnalyticsEvents& events = f.W().Add<AnalyticsEvents>("Analytics");
    EXPECT_EQ(AnalyticsEvents::Instance.Get(), &events);

    struct Case
    {
        std::function<void()> fire;
        AnalyticsEvent expected;
    };
    // Names are compared to the letter, including the space after "Zone_" and the odd capitals of
    // "sCRAPER_RANGE". Upgrade levels are padded to at least three digits: 2 gives 002 and 45
    // gives 045, while 1234 stays whole and -5 gives -005, the sign not counting as a digit.
    const Case cases[] = {
        {[&] { events.FireAnalyticsEvent_ONBOARDING("WoodPick"); },
         Progression(ProgressionStatus::Complete, "Tutorial_WoodPick")},
        {[&] { events.FireAnalyticsEvent_MapBlockUnlock("Block_7"); },
         Progression(ProgressionStatus::Complete, "Zone_ Block_7")},
        {[&] { events.FireAnalyticsEvent_MapBlockUnlock("Unlocked_Portal2"); },
         Progression(ProgressionStatus::Complete, "Zone_ Unlocked_Portal2")},
        {[&] { events.FireAnalyticsEvent_HelperUnlocked("2"); },
         Progression(ProgressionStatus::Complete, "Helper_2")},
        {[&] { events.FireAnalyticsEvent_Upgrades("PLAYER_SPEED", 2); }, Design("upgrade_PLAYER_SPEED002")},
        {[&] { events.FireAnalyticsEvent_Upgrades("AXE_RANGE", 0); }, Design("upgrade_AXE_RANGE000")},
        {[&] { events.FireAnalyticsEvent_Upgrades("SAW_POWER", 45); }, Design("upgrade_SAW_POWER045")},
        {[&] { events.FireAnalyticsEvent_Upgrades("SAW_POWER", 1234); }, Design("upgrade_SAW_POWER1234")},
        {[&] { events.FireAnalyticsEvent_Upgrades("sCRAPER_RANGE", -5); },
         Design("upgrade_sCRAPER_RANGE-005")},
        {[&] { events.FireAnalyticsEvent_CHESTOPEN(); },
         Progression(ProgressionStatus::Start, "Chest_Opened")},
        {[&] { events.FireAnalyticsEvent_CHESTComplete(); },
         Progression(ProgressionStatus::Complete, "Chest_Opened")},
        {[&] { events.FireAnalyticsEventRewardVideo("VIPZone"); },
         Progression(ProgressionStatus::Complete, "rv_clicked_VIPZone")},
        {[&] { events.FireAnalyticsEventRewardVideo(""); },
         Progression(ProgressionStatus::Complete, "rv_clicked_")},
    };
    for (const Case& c : cases)
    {
        // Without clearing, the size check would count the events of earlier rows, and index 0
        // would be the first row's event.
        f.Analytics().Clear();
        c.fire();
        ASSERT_EQ(f.Analytics().Events().size(), 1u) << c.expected.name;
        EXPECT_EQ(f.Analytics().Events()[0], c.expected) << c.expected.name;
    }
}

TEST(AnalyticsEventsTest, AControlBoundToAChestEventByNameSendsItWhenClicked)
{
    FeedbackWorld f;
    AnalyticsEvents& events = f.W().Add<AnalyticsEvents>("Analytics");
    Button& open = f.W().Create("Open Chest").AddComponent<Button>();
    // The method is looked up by its text, so renaming it in the class breaks this binding at run
    // time and not at compile time.
    open.AddBinding(events, "FireAnalyticsEvent_CHESTOPEN");
    open.AddBinding(events, "FireAnalyticsEvent_CHESTComplete");
    ASSERT_TRUE(open.Click());
    // One click runs both bindings, and the vector comparison also fixes their order: first bound,
    // first sent.
    EXPECT_EQ(f.Analytics().Events(),
              (std::vector<AnalyticsEvent>{Progression(ProgressionStatus::Start, "Chest_Opened"),
                                           Progression(ProgressionStatus::Complete, "Chest_Opened")}));
    EXPECT_FALSE(f.W().LogContains("", LogLevel::Error));
}

} // namespace
} // namespace tg::test
