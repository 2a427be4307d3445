#pragma once

#include "platform/core/Object.h"
#include "platform/media/AudioClip.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tl
{

class AudioSource;
class Clock;

/// One sound that started: what, from which source, when and how.
struct PlayedSound
{
    std::string clip;
    std::string source;    ///< Name of the source's game object.
    uint64_t sourceId = 0; ///< Instance id of the source.
    float pitch = 1.0f;
    float volume = 1.0f; ///< Source volume times the one-shot's scale.
    bool oneShot = false;
    bool loop = false;
    uint64_t frame = 0;
    double realTime = 0.0; ///< Seconds.
    double gameTime = 0.0; ///< Seconds.
};

/// A sound being heard now.
struct AudioVoice
{
    Ref<AudioSource> source;
    AudioClip clip;
    double position = 0.0; ///< Seconds into the clip.
    float volumeScale = 1.0f;
    bool main = false; ///< The source's own clip (Play), not a one-shot.
};

/// The headless mixer of a world: it keeps the voices that are sounding, advances them in real time
/// at their source's pitch, and records every sound that starts. The window's audio output plays
/// what the voices say; tests read the record.
class AudioMixer
{
public:
    /// Sounds started since the last ClearHistory, oldest first; the oldest go beyond HistoryCapacity().
    const std::deque<PlayedSound>& History() const { return m_History; }
    /// How many times `clip` has started since the last ClearHistory (not limited by the capacity).
    size_t PlayCount(std::string_view clip) const;
    void ClearHistory();
    size_t HistoryCapacity() const { return m_Capacity; }
    /// Sets how many entries History() keeps. [Default: 4096, Limit: >= 1]
    void SetHistoryCapacity(size_t capacity);

    const std::vector<AudioVoice>& Voices() const { return m_Voices; }
    /// Voices of `source` sounding now (its own clip and its one-shots).
    size_t VoiceCount(const AudioSource& source) const;

    // Called by AudioSource.
    void Start(AudioSource& source, const AudioClip& clip, float volumeScale, bool main, const Clock& clock);
    void StopMain(const AudioSource& source);
    void StopAll(const AudioSource& source);
    const AudioVoice* MainVoice(const AudioSource& source) const;
    /// Advances every voice by `realDt` seconds at its source's pitch; ended voices go.
    void Advance(float realDt);

private:
    std::vector<AudioVoice> m_Voices;
    std::deque<PlayedSound> m_History;
    std::map<std::string, size_t, std::less<>> m_Counts;
    size_t m_Capacity = 4096;
};

} // namespace tl
