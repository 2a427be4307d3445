#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/AudioClip.h"

#include <string_view>
#include <vector>

namespace tl
{

class AudioMixer;
template <class T>
class TypeBuilder;

/// A sound emitter: its own clip, played with Play and Stop (looping or not), and any number of
/// overlapping one-shots. Playback runs in real time at the source's pitch, whatever the time scale;
/// disabling the source silences it. What played is recorded by the world's AudioMixer.
class AudioSource : public Behaviour
{
public:
    /// Plays the source's clip from its start (restarting it when it plays). Refused with a warning
    /// when no clip is set or the source is not active and enabled.
    void Play();
    /// Stops the source's clip and its one-shots.
    void Stop();
    /// Plays `clip` once over whatever sounds already, at volume × `volumeScale`. Refused with a
    /// warning for an unset clip or an inactive source.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    /// True while the source's own clip sounds (one-shots do not count).
    bool IsPlaying() const;
    /// One-shots sounding now.
    size_t OneShotCount() const;
    /// Seconds into the source's own clip; 0 when it does not sound.
    float GetTime() const;

    const AudioClip& GetClip() const { return m_Clip; }
    /// Sets the source's clip; a different clip stops the one that sounds.
    void SetClip(const AudioClip& clip);
    /// Sets the source's clip to the one of its clip list named `name`; false (with an error naming
    /// the object and the clip) when the list has none.
    bool SetClipByName(std::string_view name);
    /// The clip of the clip list named `name`, or null.
    const AudioClip* FindClip(std::string_view name) const;
    const std::vector<AudioClip>& GetClips() const { return m_Clips; }
    void SetClips(std::vector<AudioClip> clips) { m_Clips = std::move(clips); }

    float GetVolume() const { return m_Volume; }
    /// Volume of the source, clamped to 0..1.
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    /// Playback speed and pitch, clamped to -3..3; a change applies to what sounds now.
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterFields(TypeBuilder<AudioSource>& type);
    AudioMixer& Mixer() const;

    AudioClip m_Clip;
    std::vector<AudioClip> m_Clips;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_PlayOnAwake = false;
};

} // namespace tl
