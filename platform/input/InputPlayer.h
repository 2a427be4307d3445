#pragma once

#include "platform/input/InputTrack.h"

#include <cstddef>
#include <cstdint>

namespace tl
{

class Input;

/// Plays an input track into an Input: at the BeginFrame of an entry's frame the entry is injected,
/// so it is visible in that very frame, in the order of the track. Input injected live still counts.
/// Attaches itself on construction and detaches on destruction; it must not outlive the input, and
/// an input has at most one player.
class InputPlayer
{
public:
    /// Starts playing `track` into `input` from its next BeginFrame.
    InputPlayer(Input& input, InputTrack track);
    ~InputPlayer();
    InputPlayer(const InputPlayer&) = delete;
    InputPlayer& operator=(const InputPlayer&) = delete;

    /// True once every entry has been injected.
    bool Finished() const { return m_Next == m_Track.inputs.size(); }
    /// Number of entries injected so far.
    size_t Played() const { return m_Next; }
    const InputTrack& Track() const { return m_Track; }

private:
    void Feed(Input& input, std::int64_t frame);

    Input& m_Input;
    InputTrack m_Track;
    size_t m_Next = 0;
};

} // namespace tl
