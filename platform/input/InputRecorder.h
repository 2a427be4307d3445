#pragma once

#include "platform/input/InputTrack.h"
#include "platform/math/Vector2.h"

#include <filesystem>
#include <string>

namespace tl
{

class Input;

/// Records everything injected into an Input, each event stamped with the frame (and time) whose
/// BeginFrame applied it, so that an InputPlayer of the track gives the same input frame by frame.
/// A joystick setting equal to the one in force is left out: the stick is a level, not an event.
/// Attaches itself on construction and detaches on destruction; it must not outlive the input, and an
/// input has at most one recorder. Start it before the first frame to capture the whole run.
class InputRecorder
{
public:
    /// Starts recording what `input` applies from its next BeginFrame.
    explicit InputRecorder(Input& input);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// What has been recorded so far.
    const InputTrack& Track() const { return m_Track; }
    /// Writes the recording; an empty string on success, else why it could not be written.
    std::string Save(const std::filesystem::path& file) const { return m_Track.Save(file); }

private:
    void Record(const InputEvent& event);

    Input& m_Input;
    InputTrack m_Track;
    Vector2 m_Joystick;
};

} // namespace tl
