#include "tests/game/core/FeedbackWorld.h"

#include "platform/media/MediaSystem.h"

namespace tg::test
{

using namespace tl;

FeedbackWorld::FeedbackWorld()
    : m_Preferences(m_Data / "preferences.json", StoreOptions{false, nullptr}),
      m_World(std::make_unique<tl::test::TestWorld>())
{
    m_Analytics.Initialize();
    GameServices& services = m_World->Get().AddSystem<GameServices>();
    services.preferences = &m_Preferences;
    services.analytics = &m_Analytics;
    services.haptics = &m_Haptics;
}

AudioMixer& FeedbackWorld::Mixer()
{
    return MediaSystem::Of(m_World->Get()).Mixer();
}

} // namespace tg::test
