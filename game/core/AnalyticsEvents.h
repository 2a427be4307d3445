#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>

namespace tg
{

/// The one place where gameplay reports to the analytics service; every event name of the game is
/// made here.
class AnalyticsEvents : public tl::Behaviour
{
public:
    inline static tl::Ref<AnalyticsEvents> Instance;

    /// Progression Complete "Tutorial_" + tutorialID.
    void FireAnalyticsEvent_ONBOARDING(std::string_view tutorialID);
    /// Progression Complete "Zone_ " + zoneID (the space after the underscore is part of the name).
    void FireAnalyticsEvent_MapBlockUnlock(std::string_view zoneID);
    /// Progression Complete "Helper_" + helperID.
    void FireAnalyticsEvent_HelperUnlocked(std::string_view helperID);
    /// Design event "upgrade_" + upgradeID + the level zero-padded to at least three digits.
    void FireAnalyticsEvent_Upgrades(std::string_view upgradeID, int level);
    /// Progression Start "Chest_Opened".
    void FireAnalyticsEvent_CHESTOPEN();
    /// Progression Complete "Chest_Opened".
    void FireAnalyticsEvent_CHESTComplete();
    /// Progression Complete "rv_clicked_" + id ("rv_clicked_" alone for an empty id).
    void FireAnalyticsEventRewardVideo(std::string_view id);

    void OnCreate() override;

private:
    static std::string FormatUpgradeLevel(std::string_view upgradeName, long level);
};

} // namespace tg
