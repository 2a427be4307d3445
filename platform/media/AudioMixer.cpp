/*
 * Keeps a list of sounding voices beside a log of sounds that have started. Start adds to both,
 * while StopMain, StopAll and Advance remove voices only, so the log and the counts still tell of
 * sounds that have ended. Voices are matched to a source by its address, and a source has at most
 * one main voice because Start drops the old one before adding another.
 */
#include "platform/media/AudioMixer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace tl
{

size_t AudioMixer::PlayCount(std::string_view clip) const
{
    auto it = m_Counts.find(clip);
    return it == m_Counts.end() ? 0 : it->second;
}

void AudioMixer::ClearHistory()
{
    m_History.clear();
    m_Counts.clear();
}

void AudioMixer::SetHistoryCapacity(size_t capacity)
{
    // At least one entry is kept, so the sound Start has just logged survives its own trim.
    m_Capacity = std::max<size_t>(capacity, 1);
    // Start removes a single entry per sound, so a lowered capacity has to be met here in full.
    while (m_History.size() > m_Capacity)
        m_History.pop_front();
}

size_t AudioMixer::VoiceCount(const AudioSource& source) const
{
    return static_cast<size_t>(std::count_if(m_Voices.begin(), m_Voices.end(),
                                             [&](const AudioVoice& v) { return v.source == &source; }));
}

void AudioMixer::Start(AudioSource& source, const AudioClip& clip, float volumeScale, bool main,
                       const Clock& clock)
{
    if (main)
        StopMain(source);
    // The voice holds its own copy of the clip, so giving the source another clip leaves the
    // length of a sounding one-shot as it was.
    m_Voices.push_back({Ref<AudioSource>(source), clip, 0.0, volumeScale, main});

    PlayedSound played;
    played.clip = clip.name;
    played.source = source.GetGameObject().GetName();
    played.sourceId = source.GetInstanceID();
    played.pitch = source.GetPitch();
    // Logged as it stands at the start: volume 0.5 with scale 0.5 gives 0.25, whatever the source
    // is set to later.
    played.volume = source.GetVolume() * volumeScale;
    played.oneShot = !main;
    played.loop = main && source.GetLoop();
    played.frame = clock.FrameCount();
    played.realTime = clock.RealTime();
    played.gameTime = clock.GameTime();
    m_History.push_back(std::move(played));
    if (m_History.size() > m_Capacity)
        m_History.pop_front();
    ++m_Counts[clip.name];
}

void AudioMixer::StopMain(const AudioSource& source)
{
    std::erase_if(m_Voices, [&](const AudioVoice& v) { return v.main && v.source == &source; });
}

void AudioMixer::StopAll(const AudioSource& source)
{
    std::erase_if(m_Voices, [&](const AudioVoice& v) { return v.source == &source; });
}

const AudioVoice* AudioMixer::MainVoice(const AudioSource& source) const
{
    for (const AudioVoice& v : m_Voices)
        if (v.main && v.source == &source)
            return &v;
    return nullptr;
}

void AudioMixer::Advance(float realDt)
{
    std::erase_if(m_Voices,
                  [realDt](AudioVoice& v)
                  {
                      const AudioSource* source = v.source.Get();
                      if (source == nullptr)
                          return true;
                      // Only the size of the pitch counts: at -2, a step of 0.5 s moves the
                      // position forward by 1 s, and at 0 it stays put.
                      v.position += static_cast<double>(realDt) * std::fabs(source->GetPitch());
                      const double length = v.clip.length;
                      if (v.main && source->GetLoop())
                      {
                          // Wrapping keeps the overshoot, so 2.3 s into a 2 s clip becomes 0.3 s.
                          // A zero length is left out because fmod by zero gives NaN.
                          if (length > 0.0)
                              v.position = std::fmod(v.position, length);
                          return false;
                      }
                      // Looping is read from the source at each step, so switching it off lets the
                      // main voice end with its current pass. A clip of length 0 goes at the first
                      // step.
                      return v.position >= length;
                  });
}

} // namespace tl
