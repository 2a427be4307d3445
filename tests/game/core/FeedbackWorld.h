#pragma once

#include "engine/haptics/DesktopHaptics.h"
#include "engine/stores/FilePreferences.h"
#include "platform/media/AudioMixer.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestWorld.h"

#include <memory>

namespace tg::test
{

/// A test world with the outside services the game's feedback components reach: the real preferences
/// store on a scratch folder, the in-memory analytics recorder and desktop haptics, which count what
/// they play. The services outlive the world, as the app's do.
class FeedbackWorld
{
public:
    FeedbackWorld();

    tl::test::TestWorld& W() { return *m_World; }
    tl::Preferences& Prefs() { return m_Preferences; }
    tl::AnalyticsRecorder& Analytics() { return m_Analytics; }
    tl::DesktopHaptics& Haptics() { return m_Haptics; }
    tl::AudioMixer& Mixer();
    /// Real seconds the world has run.
    double Now() { return m_World->Get().GetClock().RealTime(); }

private:
    tl::test::ScratchFolder m_Data;
    tl::FilePreferences m_Preferences;
    tl::AnalyticsRecorder m_Analytics;
    tl::DesktopHaptics m_Haptics;
    std::unique_ptr<tl::test::TestWorld> m_World;
};

} // namespace tg::test
