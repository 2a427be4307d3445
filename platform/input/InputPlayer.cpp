#include "platform/input/InputPlayer.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <cassert>

namespace tl
{

InputPlayer::InputPlayer(Input& input, InputTrack track) : m_Input(input), m_Track(std::move(track))
{
    assert(!m_Input.HasFrameSource() && "an input has at most one player");
    m_Input.SetFrameSource([this](Input& in, std::int64_t frame) { Feed(in, frame); });
}

InputPlayer::~InputPlayer()
{
    m_Input.SetFrameSource({});
}

void InputPlayer::Feed(Input& input, std::int64_t frame)
{
    // Entries of frames already gone (the track starts before the run) are played now rather than
    // dropped, and said so: their timing is no longer the recorded one.
    size_t late = 0;
    for (; m_Next < m_Track.inputs.size() && m_Track.inputs[m_Next].frame <= frame; ++m_Next)
    {
        if (m_Track.inputs[m_Next].frame < frame)
            ++late;
        input.Inject(m_Track.inputs[m_Next]);
    }
    if (late > 0)
        Log::Warning("InputPlayer: ", late, " input(s) of earlier frames played late at frame ", frame);
}

} // namespace tl
