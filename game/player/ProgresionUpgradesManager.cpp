/*
 * Turns time spent running and stacking into levels, and levels into player speed and carrying
 * capacity. OnCreate loads both levels from the preferences and must run before the tracker's
 * start, which asks for thresholds that depend on them. The tracker then calls in on each frame
 * that counts: UpdateSlider advances the bar, and a full bar goes through _HandleUpgrade, which
 * stores and applies the new level, to ResetSlider, which sizes the next bar. The stored level is
 * the master copy, and the level fields are refreshed from it after each rise.
 */
#include "game/player/ProgresionUpgradesManager.h"

#include "game/core/GameManager.h"
#include "game/core/ParticlesManager.h"
#include "game/core/SceneInstance.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/ProgressionTracker.h"
#include "game/upgrades/CostFunctions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/media/Camera.h"
#include "platform/services/GameServices.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace tg
{

using tl::Ease;
using tl::Vector3;
using UpgradeType = ProgresionUpgradesManager::ProgressionUpgradeType;

namespace
{

// Longer than the 0.2 s pulse sequence (0.1 + 0.05 + 0.05), so one pulse has ended before the next
// begins.
constexpr float kPulseEvery = 0.4f;
// Equal to the glow's length, 0.5 s in and 0.5 s out; a shorter period would start a fade while
// the last is still running.
constexpr float kGlowEvery = 1.0f;
constexpr float kRewardShownFor = 3.0f;
constexpr float kConfettiBeyondNearPlane = 50.0f;
// Has to match the name given to Operation in the registration below, since the delayed hide is
// requested by this text.
constexpr const char* kDisableUpgradeReward = "DisableUpgradeReward";

const char* LevelKey(UpgradeType type)
{
    return type == UpgradeType::RUNNING ? ProgresionUpgradesManager::KEY_UPGRADE_LEVEL_SPRINTSPEED
                                        : ProgresionUpgradesManager::KEY_UPGRADE_LEVEL_STACKING;
}

// A key never written reads as level 1, so a new player starts at the first threshold; renaming a
// key would send existing players back there.
int StoredLevel(UpgradeType type)
{
    return tl::Prefs().GetInt(LevelKey(type), 1);
}

void StoreLevel(UpgradeType type, int level)
{
    tl::Prefs().SetInt(LevelKey(type), level);
}

} // namespace

void ProgresionUpgradesManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
    ReadLevels();
    RefreshLabels();
}

void ProgresionUpgradesManager::ReadLevels()
{
    m_UpgradeLevel_Running = StoredLevel(UpgradeType::RUNNING);
    m_UpgradeLevel_Stacking = StoredLevel(UpgradeType::STACKING);
}

void ProgresionUpgradesManager::RefreshLabels()
{
    if (m_Text_RunningLevel)
        m_Text_RunningLevel->SetText("Lvl " + std::to_string(m_UpgradeLevel_Running));
    if (m_Text_StackingLevel)
        m_Text_StackingLevel->SetText("Lvl " + std::to_string(m_UpgradeLevel_Stacking));
}

int ProgresionUpgradesManager::Level(UpgradeType type) const
{
    return type == UpgradeType::RUNNING ? m_UpgradeLevel_Running : m_UpgradeLevel_Stacking;
}

float ProgresionUpgradesManager::Threshold(UpgradeType type, int level) const
{
    return type == UpgradeType::RUNNING
               ? CostFunctions::ExponentialCost(m_BaseCost_RUNNING, level, m_GrowthRate_Run)
               : CostFunctions::ExponentialCost(m_BaseCost_STACKING, level, m_GrowthRate_Stack);
}

float ProgresionUpgradesManager::GetCostOfUpgradeFor(UpgradeType type) const
{
    return Threshold(type, Level(type));
}

// Level 1 is special because T(0) is the base itself: with a base of 10 the first bar would begin
// at 10 s while a new tracker stands at 0 s. Returning 0 makes it span 0 to 10.5 s.
float ProgresionUpgradesManager::GetPrviousLevelCostOf(UpgradeType type) const
{
    const int level = Level(type);
    return level >= 2 ? Threshold(type, level - 1) : 0.0f;
}

float ProgresionUpgradesManager::GetRunningSpeedDelta() const
{
    return m_RunningUpgradeDelta * static_cast<float>(m_UpgradeLevel_Running);
}

int ProgresionUpgradesManager::GetStackingCapacityDelta() const
{
    return m_UpgradeLevel_Stacking;
}

tl::Slider* ProgresionUpgradesManager::Bar(UpgradeType type, std::string_view operation) const
{
    tl::Slider* bar = type == UpgradeType::RUNNING ? m_RunningSlider.Get() : m_StackingSlider.Get();
    if (bar == nullptr)
        tl::Log::Error("ProgresionUpgradesManager on ", GetGameObject().GetName(), ": ", operation, " with ",
                       type == UpgradeType::RUNNING ? "m_RunningSlider" : "m_StackingSlider", " not set");
    return bar;
}

// Shifts the tracker's running total onto a bar that starts at 0. At level 2 with the defaults and
// 10.7 s counted, T(1) is 10.5 and T(2) is 11.025, so the bar ends at 0.525 and stands at 0.2.
void ProgresionUpgradesManager::InitialiseSLidersOnStart(UpgradeType type, float startingValue,
                                                         float endValue, float currentValue)
{
    tl::Slider* bar = Bar(type, "InitialiseSLidersOnStart");
    if (bar == nullptr)
        return;
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(endValue - startingValue);
    bar->SetValue(currentValue - startingValue);
}

void ProgresionUpgradesManager::ResetSlider(UpgradeType type, float endValue)
{
    tl::Slider* bar = Bar(type, "ResetSlider");
    if (bar == nullptr)
        return;
    // Measuring from the timer rather than from the old threshold carries the overshoot over: a
    // level reached at 10.51 s leaves 11.025 − 10.51 = 0.515 s to the next. With no tracker the
    // timer counts as 0 and the bar spans the whole threshold.
    float timer = 0.0f;
    if (m_ProgressionTracker)
        timer = type == UpgradeType::RUNNING ? m_ProgressionTracker->GetSprintSpeedTimerValue()
                                             : m_ProgressionTracker->GetStackCapacityTimerValue();
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(endValue - timer);
    bar->SetValue(0.0f);
}

void ProgresionUpgradesManager::UpdateRunningSlider()
{
    UpdateSlider(UpgradeType::RUNNING, m_Panel_Running.Get(), m_Glow_Running.Get(), animationTimer_RUNNING,
                 glowTimer_RUNNING);
}

void ProgresionUpgradesManager::UpdateStackingSlider()
{
    UpdateSlider(UpgradeType::STACKING, m_Panel_Stacking.Get(), m_Glow_Stacking.Get(),
                 animationTimer_STACKING, glowTimer_STACKING);
}

// The timers come in by reference, so each bar keeps its own rhythm. Fullness is read off the bar
// itself, so with no slider the level does not rise either.
void ProgresionUpgradesManager::UpdateSlider(UpgradeType type, tl::Transform* panel, tl::Image* glow,
                                             float& pulseTimer, float& glowTimer)
{
    tl::Slider* bar =
        Bar(type, type == UpgradeType::RUNNING ? "UpdateRunningSlider" : "UpdateStackingSlider");
    if (bar == nullptr)
        return;
    const float dt = tl::Time::DeltaTime();
    bar->SetValue(bar->GetValue() + dt);

    pulseTimer += dt;
    if (pulseTimer > kPulseEvery)
    {
        pulseTimer = 0.0f;
        if (panel != nullptr)
        {
            // From a scale of 1 the panel goes to 1.1, then 1.05, then 1. The last step is
            // absolute, so small errors in the relative steps cannot add up to a lasting change of
            // size.
            const Vector3 swell{0.1f, 0.1f, 0.1f};
            const Vector3 settle{-0.05f, -0.05f, -0.05f};
            tl::Tweens::NewSequence()
                .Append(tl::Tweens::Scale(*panel, swell, 0.1f).SetRelative().SetEase(Ease::InOutSine))
                .Append(tl::Tweens::Scale(*panel, settle, 0.05f).SetRelative().SetEase(Ease::InOutSine))
                .Append(tl::Tweens::Scale(*panel, 1.0f, 0.05f).SetEase(Ease::InOutSine))
                .SetTarget(*panel);
        }
    }
    glowTimer += dt;
    if (glowTimer >= kGlowEvery)
    {
        glowTimer = 0.0f;
        if (glow != nullptr)
            tl::Tweens::NewSequence()
                .Append(tl::Tweens::Fade(*glow, 1.0f, 0.5f))
                .Append(tl::Tweens::Fade(*glow, 0.0f, 0.5f))
                .SetTarget(*glow);
    }

    // The range may be upside down after a late reset; the value then sits at or above the maximum.
    if (bar->GetValue() >= bar->GetMaxValue())
    {
        // The level has to rise first, so that the next line uses the new level's threshold; in
        // the other order the bar would be sized to the one just passed. One call raises one level
        // at most, so a timer several thresholds ahead catches up over successive calls.
        _HandleUpgrade(type);
        ResetSlider(type, Threshold(type, Level(type)));
    }
}

void ProgresionUpgradesManager::_HandleUpgrade(UpgradeType type)
{
    PlayerController* player = PlayerController::Instance.Get();
    if (type == UpgradeType::STACKING)
    {
        const int level = StoredLevel(UpgradeType::STACKING);
        StoreLevel(UpgradeType::STACKING, level + 1);
        ReadLevels();
        RefreshLabels();
        // Passes the whole level, not a step of 1, because the capacity is recomputed from its
        // starting value: rising from level 1 to 2 sends 2, giving 10 + 2 = 12 items with the
        // default start.
        if (player != nullptr && player->PlayerStackManager() != nullptr)
            player->PlayerStackManager()->UpdateMaxStackCapacityBy(level + 1);
        else
            tl::Log::Error("ProgresionUpgradesManager on ", GetGameObject().GetName(),
                           ": the carrying level rose with no player stack to carry more");
        ShowUpgradeRewardPanel("Carry Capacity");
        return;
    }
    StoreLevel(UpgradeType::RUNNING, m_UpgradeLevel_Running + 1);
    ReadLevels();
    RefreshLabels();
    // ReadLevels has already refreshed the field, so this is the new level's total: 0.5 × 2 = 1.0
    // on reaching level 2 with the defaults.
    if (player != nullptr)
        player->UpdatePlayerMoveSpeedBy(m_RunningUpgradeDelta * static_cast<float>(m_UpgradeLevel_Running));
    else
        tl::Log::Error("ProgresionUpgradesManager on ", GetGameObject().GetName(),
                       ": the running level rose with no player to run faster");
    ShowUpgradeRewardPanel("Running Speed");
}

void ProgresionUpgradesManager::ShowUpgradeRewardPanel(std::string text)
{
    // Drops the hide still due from an earlier pop. With pops at 0 s and 2 s the panel would
    // otherwise vanish at 3 s instead of 5 s.
    CancelInvoke(kDisableUpgradeReward);
    if (!m_UpgradeRewardVFX)
    {
        tl::Log::Error("ProgresionUpgradesManager on ", GetGameObject().GetName(),
                       ": ShowUpgradeRewardPanel with m_UpgradeRewardVFX not set");
        return;
    }
    if (m_UpgradeRewardNameText)
        m_UpgradeRewardNameText->SetText(std::move(text));
    tl::Transform& panel = *m_UpgradeRewardVFX;
    // Stops a pop still under way, which SetTarget ties to the panel, so that two sequences do not
    // drive its scale together. The scale goes to zero before activation so that the panel does
    // not flash at its old size.
    tl::Tweens::Kill(panel);
    panel.SetLocalScale(Vector3());
    panel.GetGameObject().SetActive(true);
    tl::Tweens::NewSequence()
        .Append(tl::Tweens::Scale(panel, 1.2f, 0.1f).SetEase(Ease::InOutSine))
        .Append(tl::Tweens::Scale(panel, 0.9f, 0.1f).SetEase(Ease::InOutSine))
        .Append(tl::Tweens::Scale(panel, 1.0f, 0.05f).SetEase(Ease::InOutSine))
        .SetTarget(panel);
    SpawnConfetti();
    Invoke(kDisableUpgradeReward, kRewardShownFor);
}

// Uses m_UpgradeRewardVFX untested, so it may be called only after the check in
// ShowUpgradeRewardPanel. Giving up here costs just the confetti: the caller still schedules the
// hide.
void ProgresionUpgradesManager::SpawnConfetti()
{
    tl::Camera* camera = GameManager::Instance ? GameManager::Instance->MainBrainCamera.Get() : nullptr;
    if (camera == nullptr || !ParticlesManager::Instance)
    {
        tl::Log::Error("ProgresionUpgradesManager on ", GetGameObject().GetName(),
                       ": no confetti without GameManager's MainBrainCamera and a ParticlesManager");
        return;
    }
    // On a screen canvas an element's world x and y are its screen point in pixels.
    const Vector3 onScreen = m_UpgradeRewardVFX->GetPosition();
    // z is the depth in front of the camera at which the pixel becomes a world point: a near plane
    // of 0.3 puts the confetti at 50.3.
    const Vector3 screen{onScreen.x, onScreen.y, camera->GetNearClipPlane() + kConfettiBeyondNearPlane};
    ParticlesManager::Instance->SpawnParticle(Particles::CONFETTI, camera->ScreenToWorldPoint(screen));
}

void ProgresionUpgradesManager::DisableUpgradeReward()
{
    if (m_UpgradeRewardVFX)
        m_UpgradeRewardVFX->GetGameObject().SetActive(false);
}

namespace
{
[[maybe_unused]] const tl::EnumInfo& g_ProgressionUpgradeTypeEnum = tl::RegisterEnum<UpgradeType>(
    "ProgressionUpgradeType", {{"RUNNING", UpgradeType::RUNNING}, {"STACKING", UpgradeType::STACKING}});
} // namespace

// The strings tie names to members: a renamed member can keep its string, but a changed string
// breaks whatever refers to it by name.
TL_REGISTER(ProgresionUpgradesManager)
{
    using M = ProgresionUpgradesManager;
    type.Base<tl::Behaviour>()
        .Field("m_ProgressionTracker", &M::m_ProgressionTracker)
        .Field("m_RunningSlider", &M::m_RunningSlider)
        .Field("m_StackingSlider", &M::m_StackingSlider)
        .Field("m_Text_RunningLevel", &M::m_Text_RunningLevel)
        .Field("m_Text_StackingLevel", &M::m_Text_StackingLevel)
        .Field("m_RunningUpgradeDelta", &M::m_RunningUpgradeDelta)
        .Field("m_StackingCapacityDelta", &M::m_StackingCapacityDelta)
        .Field("m_BaseCost_RUNNING", &M::m_BaseCost_RUNNING)
        .Field("m_BaseCost_STACKING", &M::m_BaseCost_STACKING)
        .Field("m_GrowthRate_Run", &M::m_GrowthRate_Run)
        .Field("m_GrowthRate_Stack", &M::m_GrowthRate_Stack)
        .Field("m_Panel_Running", &M::m_Panel_Running)
        .Field("m_Panel_Stacking", &M::m_Panel_Stacking)
        .Field("m_Glow_Running", &M::m_Glow_Running)
        .Field("m_Glow_Stacking", &M::m_Glow_Stacking)
        .Field("m_UpgradeRewardVFX", &M::m_UpgradeRewardVFX)
        .Field("m_UpgradeRewardNameText", &M::m_UpgradeRewardNameText)
        .Field("m_UpgradeLevel_Running", &M::m_UpgradeLevel_Running)
        .Field("m_UpgradeLevel_Stacking", &M::m_UpgradeLevel_Stacking)
        .Field("animationTimer_RUNNING", &M::animationTimer_RUNNING)
        .Field("animationTimer_STACKING", &M::animationTimer_STACKING)
        .Field("glowTimer_RUNNING", &M::glowTimer_RUNNING)
        .Field("glowTimer_STACKING", &M::glowTimer_STACKING)
        .Operation("DisableUpgradeReward", &M::DisableUpgradeReward);
}

} // namespace tg
