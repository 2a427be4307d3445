/*
 * Builds event names from fixed prefixes and the caller's id and passes them to Telemetry.
 * Milestones go out as progression events, upgrades as design events with the level in the name.
 * No call is remembered or filtered here, so reporting the same milestone twice sends it twice.
 */
#include "game/core/AnalyticsEvents.h"

#include "game/core/SceneInstance.h"
#include "game/core/Telemetry.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

using namespace tl;

void AnalyticsEvents::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void AnalyticsEvents::FireAnalyticsEvent_ONBOARDING(std::string_view tutorialID)
{
    Telemetry::Progression(ProgressionStatus::Complete, "Tutorial_" + std::string(tutorialID));
}

void AnalyticsEvents::FireAnalyticsEvent_MapBlockUnlock(std::string_view zoneID)
{
    Telemetry::Progression(ProgressionStatus::Complete, "Zone_ " + std::string(zoneID));
}

void AnalyticsEvents::FireAnalyticsEvent_HelperUnlocked(std::string_view helperID)
{
    Telemetry::Progression(ProgressionStatus::Complete, "Helper_" + std::string(helperID));
}

void AnalyticsEvents::FireAnalyticsEvent_Upgrades(std::string_view upgradeID, int level)
{
    Telemetry::Design(FormatUpgradeLevel(upgradeID, level));
}

void AnalyticsEvents::FireAnalyticsEvent_CHESTOPEN()
{
    // Must keep the same name as the Complete event below, since the two mark the start and end of
    // one progression.
    Telemetry::Progression(ProgressionStatus::Start, "Chest_Opened");
}

void AnalyticsEvents::FireAnalyticsEvent_CHESTComplete()
{
    Telemetry::Progression(ProgressionStatus::Complete, "Chest_Opened");
}

void AnalyticsEvents::FireAnalyticsEventRewardVideo(std::string_view id)
{
    Telemetry::Progression(ProgressionStatus::Complete, "rv_clicked_" + std::string(id));
}

// Name and number are joined without a separator: "Saw" at level 7 gives "upgrade_Saw007", and
// level 1234 keeps its four digits.
std::string AnalyticsEvents::FormatUpgradeLevel(std::string_view upgradeName, long level)
{
    // At least three digits; a minus sign goes before the padding ("-005").
    const unsigned long long magnitude =
        level < 0 ? 0ULL - static_cast<unsigned long long>(level) : static_cast<unsigned long long>(level);
    // The magnitude is negated as an unsigned value because -level would overflow for the lowest
    // long.
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "upgrade_" + std::string(upgradeName) + (level < 0 ? "-" : "") + digits;
}

TL_REGISTER(AnalyticsEvents)
{
    // Only the two events without arguments are registered as operations.
    type.Base<Behaviour>()
        .Operation("FireAnalyticsEvent_CHESTOPEN", &AnalyticsEvents::FireAnalyticsEvent_CHESTOPEN)
        .Operation("FireAnalyticsEvent_CHESTComplete", &AnalyticsEvents::FireAnalyticsEvent_CHESTComplete);
}

} // namespace tg
