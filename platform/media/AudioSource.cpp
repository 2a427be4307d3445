/*
 * Turns play and stop requests on a source into voices of its world's mixer. The source holds only
 * settings and clips; whether something sounds, and how far it has got, is asked of the mixer each
 * time. Play and PlayOneShot check the clip first and then the enabled state, and differ in the
 * main flag they pass to Start. Disabling removes the source's voices, and enabling starts its
 * clip again from the beginning if play on awake is set.
 */
#include "platform/media/AudioSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"

#include <algorithm>

namespace tl
{

AudioMixer& AudioSource::Mixer() const
{
    return MediaSystem::Of(GetGameObject().GetWorld()).Mixer();
}

void AudioSource::Play()
{
    if (!m_Clip.IsSet())
    {
        Log::Warning("AudioSource on ", GetGameObject().GetName(), ": Play without a clip");
        return;
    }
    if (!IsActiveAndEnabled())
    {
        Log::Warning("AudioSource on ", GetGameObject().GetName(), ": cannot play while disabled");
        return;
    }
    // Passing true for main makes Start remove the voice already playing this clip, so a repeated
    // Play restarts it instead of layering a second one.
    Mixer().Start(*this, m_Clip, 1.0f, true, GetGameObject().GetWorld().GetClock());
}

void AudioSource::Stop()
{
    Mixer().StopAll(*this);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale)
{
    if (!clip.IsSet())
    {
        Log::Warning("AudioSource on ", GetGameObject().GetName(), ": PlayOneShot without a clip");
        return;
    }
    if (!IsActiveAndEnabled())
    {
        Log::Warning("AudioSource on ", GetGameObject().GetName(), ": cannot play while disabled");
        return;
    }
    // A negative scale becomes 0, which still starts and logs a silent voice; a scale above 1
    // passes unchanged.
    Mixer().Start(*this, clip, std::max(volumeScale, 0.0f), false, GetGameObject().GetWorld().GetClock());
}

bool AudioSource::IsPlaying() const
{
    return Mixer().MainVoice(*this) != nullptr;
}

size_t AudioSource::OneShotCount() const
{
    // This count includes the main voice, so it is taken off below: a playing clip with two
    // one-shots gives 3 - 1 = 2.
    const size_t all = Mixer().VoiceCount(*this);
    return IsPlaying() ? all - 1 : all;
}

float AudioSource::GetTime() const
{
    const AudioVoice* voice = Mixer().MainVoice(*this);
    return voice != nullptr ? static_cast<float>(voice->position) : 0.0f;
}

void AudioSource::SetClip(const AudioClip& clip)
{
    // Clips are equal when both name and length match; setting an equal one lets the sound play
    // on.
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    // One-shots keep sounding, and the new clip stays silent until Play is called.
    Mixer().StopMain(*this);
}

bool AudioSource::SetClipByName(std::string_view name)
{
    const AudioClip* clip = FindClip(name);
    if (clip == nullptr)
    {
        Log::Error("AudioSource on ", GetGameObject().GetName(), ": no clip named '", name, "' in m_Clips");
        return false;
    }
    SetClip(*clip);
    return true;
}

const AudioClip* AudioSource::FindClip(std::string_view name) const
{
    // With duplicate names the first entry wins. The pointer returned refers into m_Clips, so it
    // must not be kept across a SetClips.
    for (const AudioClip& clip : m_Clips)
        if (clip.name == name)
            return &clip;
    return nullptr;
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = Mathf::Clamp01(volume);
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = Mathf::Clamp(pitch, -3.0f, 3.0f);
}

void AudioSource::OnEnable()
{
    // The clip is tested here as well so that a source without one enables quietly, without the
    // warning from Play.
    if (m_PlayOnAwake && m_Clip.IsSet())
        Play();
}

void AudioSource::OnDisable()
{
    Mixer().StopAll(*this);
}

void RegisterFields(TypeBuilder<AudioSource>& type)
{
    type.Base<Behaviour>()
        .Field("m_Clip", &AudioSource::m_Clip)
        .Field("m_Clips", &AudioSource::m_Clips)
        .Field("m_Volume", &AudioSource::m_Volume)
        .Field("m_Pitch", &AudioSource::m_Pitch)
        .Field("m_Loop", &AudioSource::m_Loop)
        .Field("m_PlayOnAwake", &AudioSource::m_PlayOnAwake)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

TL_REGISTER(AudioSource)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool audioClipRecord =
    (RecordBuilder<AudioClip>().Field("name", &AudioClip::name).Field("length", &AudioClip::length), true);

} // namespace tl
