/*
 * Reaches the audio mixer through the media system of the wrapped world.
 */
#include "tests/game/core/FeedbackWorld.h"

#include "platform/media/MediaSystem.h"

namespace tg::test
{

tl::AudioMixer& FeedbackWorld::Mixer()
{
    return tl::MediaSystem::Of(m_World.Get()).Mixer();
}

} // namespace tg::test
