#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tl
{
class Image;
class Slider;
class Text;
} // namespace tl

namespace tg
{

class ProgressionTracker;

/// The two free boosts earned by playing: the running and carrying levels, their bars and labels,
/// the thresholds, and the reward panel that pops up when a level rises.
///
/// Threshold of level L: T(L) = base × growth^L seconds of accumulated time. A bar spans
/// T(L − 1) .. T(L) of its tracker's timer, which never goes back to zero, so each bar is 5 % longer
/// than the last with the defaults (10.5 s, then 0.525 s, 0.551 s, ...).
class ProgresionUpgradesManager : public tl::Behaviour
{
public:
    enum class ProgressionUpgradeType : int32_t
    {
        RUNNING = 0,
        STACKING = 1,
    };

    inline static tl::Ref<ProgresionUpgradesManager> Instance;
    static constexpr const char* KEY_UPGRADE_LEVEL_SPRINTSPEED = "KEY_UPGRADE_LEVEL_SPRINTSPEED";
    static constexpr const char* KEY_UPGRADE_LEVEL_STACKING = "KEY_UPGRADE_LEVEL_STACKING";

    /// The bar of `type` runs from 0 to endValue − startingValue, at currentValue − startingValue.
    void InitialiseSLidersOnStart(ProgressionUpgradeType type, float startingValue, float endValue,
                                  float currentValue);
    /// The bar of `type` starts over: 0 to endValue − the tracker's timer of `type`, at 0. A timer
    /// already past endValue gives an empty or upside-down range, so the next step raises again.
    void ResetSlider(ProgressionUpgradeType type, float endValue);
    /// One frame of the running bar: fill, pulse and glow, and the level-up once full.
    void UpdateRunningSlider();
    /// One frame of the carrying bar, as UpdateRunningSlider.
    void UpdateStackingSlider();
    /// Raises the level of `type`, applies it to the player and shows the reward panel.
    void _HandleUpgrade(ProgressionUpgradeType type);
    /// Pops the reward panel up with `text` and confetti; it hides itself 3 s after the last pop.
    void ShowUpgradeRewardPanel(std::string text);
    /// Hides the reward panel (called by name, 3 s after it pops up).
    void DisableUpgradeReward();

    /// T(current level of `type`).
    float GetCostOfUpgradeFor(ProgressionUpgradeType type) const;
    /// T(level − 1), or 0 at level 1.
    float GetPrviousLevelCostOf(ProgressionUpgradeType type) const;
    /// m_RunningUpgradeDelta × the running level.
    float GetRunningSpeedDelta() const;
    /// The carrying level.
    int GetStackingCapacityDelta() const;

    tg::ProgressionTracker* ProgressionTracker() const { return m_ProgressionTracker.Get(); }

    void OnCreate() override;

    tl::Ref<tg::ProgressionTracker> m_ProgressionTracker;
    tl::Ref<tl::Slider> m_RunningSlider;
    tl::Ref<tl::Slider> m_StackingSlider;
    tl::Ref<tl::Text> m_Text_RunningLevel;
    tl::Ref<tl::Text> m_Text_StackingLevel;
    float m_RunningUpgradeDelta = 0.5f;
    int m_StackingCapacityDelta = 1;
    int m_BaseCost_RUNNING = 10;
    int m_BaseCost_STACKING = 10;
    float m_GrowthRate_Run = 1.05f;
    float m_GrowthRate_Stack = 1.05f;
    tl::Ref<tl::Transform> m_Panel_Running;
    tl::Ref<tl::Transform> m_Panel_Stacking;
    tl::Ref<tl::Image> m_Glow_Running;
    tl::Ref<tl::Image> m_Glow_Stacking;
    tl::Ref<tl::Transform> m_UpgradeRewardVFX;
    tl::Ref<tl::Text> m_UpgradeRewardNameText;
    int m_UpgradeLevel_Running = 1;
    int m_UpgradeLevel_Stacking = 1;
    float animationTimer_RUNNING = 0.0f;
    float animationTimer_STACKING = 0.0f;
    float glowTimer_RUNNING = 0.0f;
    float glowTimer_STACKING = 0.0f;

private:
    /// T(level) of `type`.
    float Threshold(ProgressionUpgradeType type, int level) const;
    int Level(ProgressionUpgradeType type) const;
    tl::Slider* Bar(ProgressionUpgradeType type, std::string_view operation) const;
    void UpdateSlider(ProgressionUpgradeType type, tl::Transform* panel, tl::Image* glow, float& pulseTimer,
                      float& glowTimer);
    void ReadLevels();
    void RefreshLabels();
    void SpawnConfetti();
};

} // namespace tg
