#pragma once

#include "engine/haptics/DesktopHaptics.h"
#include "platform/media/AudioMixer.h"
#include "platform/services/Analytics.h"
#include "tests/game/TestGameWorld.h"

namespace tg::test
{

/// A test world set up as the game's, on in-memory services: the preferences store, the analytics
/// recorder (initialised) and desktop haptics, which count what they play.
class FeedbackWorld
{
public:
    FeedbackWorld() { m_World.Services().analytics->Initialize(); }

    TestGameWorld& W() { return m_World; }
    tl::Preferences& Prefs() { return *m_World.Services().preferences; }
    tl::AnalyticsRecorder& Analytics()
    {
        return static_cast<tl::AnalyticsRecorder&>(*m_World.Services().analytics);
    }
    tl::DesktopHaptics& Haptics() { return static_cast<tl::DesktopHaptics&>(*m_World.Services().haptics); }
    tl::AudioMixer& Mixer();
    /// Real seconds the world has run.
    double Now() { return m_World->GetClock().RealTime(); }

private:
    TestGameWorld m_World;
};

} // namespace tg::test
