/*
 * Counts the seconds spent running and stacking and drives the two upgrade bars with them. OnStart
 * restores both totals and lays out the bars; the Started and Stopped calls then switch counting
 * on and off, and OnUpdate adds the frame's time to a total that is switched on before stepping
 * its bar. The totals are not reset at a level-up, and they are saved when counting stops and when
 * the tracker is disabled, paused or quit.
 */
#include "game/player/ProgressionTracker.h"

#include "game/player/ProgresionUpgradesManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"

namespace tg
{

using UpgradeType = ProgresionUpgradesManager::ProgressionUpgradeType;

void ProgressionTracker::OnStart()
{
    m_ProgresionUpgradesManager = ProgresionUpgradesManager::Instance;
    // Loaded ahead of the manager check, so that saved time goes on growing from its old value
    // even with no bars.
    m_TimerForRunning = tl::Prefs().GetFloat(KEY_PROGRESSION_SPRINTSPEED, 0.0f);
    m_TimerForStacking = tl::Prefs().GetFloat(KEY_PROGRESSION_STACKCAPACITY, 0.0f);
    if (!m_ProgresionUpgradesManager)
    {
        tl::Log::Error("ProgressionTracker on ", GetGameObject().GetName(),
                       ": no ProgresionUpgradesManager in the scene; the times count with no bars");
        return;
    }
    ProgresionUpgradesManager& manager = *m_ProgresionUpgradesManager;
    for (const auto& [type, timer] : {std::pair{UpgradeType::RUNNING, m_TimerForRunning},
                                      std::pair{UpgradeType::STACKING, m_TimerForStacking}})
        manager.InitialiseSLidersOnStart(type, manager.GetPrviousLevelCostOf(type),
                                         manager.GetCostOfUpgradeFor(type), timer);
}

void ProgressionTracker::OnUpdate()
{
    const float dt = tl::Time::DeltaTime();
    if (m_IsRunning)
    {
        // Added before the bar is stepped: a level-up inside that call sizes the next bar from the
        // tracker's total, which must already include this frame.
        m_TimerForRunning += dt;
        if (m_ProgresionUpgradesManager)
            m_ProgresionUpgradesManager->UpdateRunningSlider();
    }
    if (m_IsStacking)
    {
        m_TimerForStacking += dt;
        if (m_ProgresionUpgradesManager)
            m_ProgresionUpgradesManager->UpdateStackingSlider();
    }
}

void ProgressionTracker::StartedRunning()
{
    m_IsRunning = true;
}

// The total is kept, not cleared, so the next run goes on from here.
void ProgressionTracker::StoppedRunning()
{
    m_IsRunning = false;
    SaveTimers();
}

void ProgressionTracker::StartedStacking()
{
    m_IsStacking = true;
}

void ProgressionTracker::StoppedStacking()
{
    m_IsStacking = false;
    SaveTimers();
}

void ProgressionTracker::OnDisable()
{
    // A scene change disables the tracker with no stop, pause or quit: the time counted would be lost.
    SaveTimers();
}

void ProgressionTracker::OnPause(bool paused)
{
    // Resuming needs no save, since the totals were written on the way into the pause.
    if (paused)
        SaveTimers();
}

void ProgressionTracker::OnQuit()
{
    SaveTimers();
}

// Writes both totals whichever activity stopped, so ending a run also saves stacking time that is
// still being counted.
void ProgressionTracker::SaveTimers() const
{
    tl::Prefs().SetFloat(KEY_PROGRESSION_SPRINTSPEED, m_TimerForRunning);
    tl::Prefs().SetFloat(KEY_PROGRESSION_STACKCAPACITY, m_TimerForStacking);
}

TL_REGISTER(ProgressionTracker)
{
    using T = ProgressionTracker;
    type.Base<tl::Behaviour>()
        .Field("m_IsRunning", &T::m_IsRunning)
        .Field("m_IsStacking", &T::m_IsStacking)
        .Field("m_TimerForRunning", &T::m_TimerForRunning)
        .Field("m_TimerForStacking", &T::m_TimerForStacking)
        .Field("m_TimeLeftForNextUpgrade_RUNNING", &T::m_TimeLeftForNextUpgrade_RUNNING)
        .Field("m_TimeLeftForNextUpgrade_STACKING", &T::m_TimeLeftForNextUpgrade_STACKING)
        .Field("m_ProgresionUpgradesManager", &T::m_ProgresionUpgradesManager)
        .Operation("StartedRunning", &T::StartedRunning)
        .Operation("StoppedRunning", &T::StoppedRunning)
        .Operation("StartedStacking", &T::StartedStacking)
        .Operation("StoppedStacking", &T::StoppedStacking);
}

} // namespace tg
