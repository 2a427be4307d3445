/*
 * Plays each kind of sound on the source its config names. The play methods check the sound
 * setting, then go through Lookup and, where they choose a clip, ClipAt; both log and return null
 * on a gap in the scene data, so the sound is skipped and the game goes on. Stacking sounds share
 * m_Pitch, which moves a step per sound until a restartable routine puts it back at rest. The
 * chainsaw methods work on one shared source, with m_IsPlayingCutting gating the fade to idle.
 */
#include "game/core/AudioManager.h"

#include "game/core/PlayerSettings.h"
#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Reflection.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaTweens.h"

namespace tg
{

using namespace tl;

namespace
{
constexpr float kChainsawFadeSeconds = 0.1f;
constexpr float kChainsawIdleVolume = 0.4f;
} // namespace

void AudioManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
    m_Dict.Build(m_AudioConfigs, &AudioConfig::AudioType, *this, "m_AudioConfigs");
    // m_Pitch is a registered field and may hold a loaded value, so it is put at rest here.
    m_Pitch = kRestPitch;
}

void AudioManager::PlayAudio(AudioType audio, bool selectRandomClip)
{
    if (!PlayerSettings::IsSoundOn())
        return;
    const AudioConfig* config = Lookup(audio, "PlayAudio");
    if (config == nullptr)
        return;
    size_t index = 0;
    // With no clips the draw is skipped and index stays 0, so ClipAt reports the gap instead of a
    // draw from an empty range.
    if (selectRandomClip && !config->Clips.empty())
        index = static_cast<size_t>(Random::Range(0, static_cast<int>(config->Clips.size())));
    if (const AudioClip* clip = ClipAt(*config, index, "PlayAudio"))
        config->AudioSource->PlayOneShot(*clip);
}

// Sounds in quick succession play at 0.70, 0.74, 0.78 and so on; no upper limit is applied here.
void AudioManager::PlayAudio_PitchIncrement(AudioType audio)
{
    PlayPitched(audio, m_Pitch + kPitchStep, "PlayAudio_PitchIncrement");
}

void AudioManager::PlayAudio_PitchDecrement(AudioType audio)
{
    // The test is on the pitch before the step: 0.72 steps down to 0.68.
    PlayPitched(audio, m_Pitch > kRestPitch ? m_Pitch - kPitchStep : kRestPitch, "PlayAudio_PitchDecrement");
}

// Plays at the current m_Pitch and keeps nextPitch for the sound after it, so a step is heard one
// sound later. Each early return comes before any change of state: with sound off or a config
// missing, the pitch and a pending reset stay as they were.
void AudioManager::PlayPitched(AudioType audio, float nextPitch, const char* operation)
{
    if (!PlayerSettings::IsSoundOn())
        return;
    const AudioConfig* config = Lookup(audio, operation);
    if (config == nullptr)
        return;
    const AudioClip* clip = ClipAt(*config, 0, operation);
    if (clip == nullptr)
        return;
    // Set before the one-shot so that the clip starts at this pitch.
    config->AudioSource->SetPitch(m_Pitch);
    config->AudioSource->PlayOneShot(*clip);
    m_Pitch = nextPitch;
    RestartPitchReset();
}

void AudioManager::RestartPitchReset()
{
    // Dropping the pending reset makes the delay count from the latest sound: sounds at 0 s and 1
    // s reset the pitch at 2.5 s, not at 1.5 s.
    StopRoutine(m_PitchReset);
    // While the manager is inactive no reset is scheduled, and m_Pitch keeps its value until a
    // later stacking sound schedules one.
    if (IsActiveAndEnabled())
        m_PitchReset = StartRoutine(ResetPitchAfterDelay());
}

Routine AudioManager::ResetPitchAfterDelay()
{
    co_await Wait(kPitchResetDelay);
    m_Pitch = kRestPitch;
}

void AudioManager::PlayRunningSound()
{
    if (!PlayerSettings::IsSoundOn())
        return;
    // Play uses the clip set on the source itself, so Clips may be empty for this kind and ClipAt
    // is not asked.
    if (const AudioConfig* config = Lookup(AudioType::RUNNING, "PlayRunningSound"))
        config->AudioSource->Play();
}

void AudioManager::StopRunningSound()
{
    if (!PlayerSettings::IsSoundOn())
        return;
    if (const AudioConfig* config = Lookup(AudioType::RUNNING, "StopRunningSound"))
        config->AudioSource->Stop();
}

void AudioManager::StartChainsawCutting()
{
    if (!PlayerSettings::IsSoundOn())
        return;
    const AudioConfig* config = Lookup(AudioType::CHAINSAW, "StartChainsawCutting");
    if (config == nullptr)
        return;
    // Index 1 is the second clip. A config with a single clip logs an error and leaves the source
    // as it is.
    const AudioClip* clip = ClipAt(*config, 1, "StartChainsawCutting");
    if (clip == nullptr)
        return;
    // The clip has to be in place before Play, which starts whatever clip the source holds.
    config->AudioSource->SetClip(*clip);
    config->AudioSource->Play();
}

void AudioManager::StartChainsawIdle()
{
    if (!m_IsPlayingCutting || !PlayerSettings::IsSoundOn())
        return;
    const AudioConfig* config = Lookup(AudioType::CHAINSAW, "StartChainsawIdle");
    if (config == nullptr)
        return;
    // Cleared before the fade starts, so a repeated call does nothing until the flag is raised
    // again.
    m_IsPlayingCutting = false;
    // The callback runs after this method has returned, so it captures its own Ref and not the
    // config pointer.
    Ref<AudioSource> source = config->AudioSource;
    Tweens::Volume(*source, 0.0f, kChainsawFadeSeconds)
        .OnComplete(
            [source]
            {
                // The source may have been destroyed during the fade.
                if (!source)
                    return;
                // The fade left the volume at 0; without this the restarted sound would be silent.
                source->SetVolume(kChainsawIdleVolume);
                if (source->IsActiveAndEnabled())
                    source->Play();
            });
}

void AudioManager::StopChainsaw()
{
    if (!PlayerSettings::IsSoundOn())
        return;
    if (const AudioConfig* config = Lookup(AudioType::CHAINSAW, "StopChainsaw"))
        config->AudioSource->Stop();
}

void AudioManager::StopAllAudio()
{
    // Walks the designer list and not the table, so a second config of the same kind is stopped
    // too. There is no check of the sound setting, which lets this reach a source still playing
    // after sound was turned off.
    for (const AudioConfig& config : m_AudioConfigs)
        if (config.AudioSource)
            config.AudioSource->Stop();
}

// Callers use the AudioSource of a returned config without a check of their own, so both tests
// must stay here.
const AudioManager::AudioConfig* AudioManager::Lookup(AudioType audio, const char* operation) const
{
    const AudioConfig* config = m_Dict.Find(audio);
    if (config == nullptr)
    {
        Log::Error("AudioManager on ", GetGameObject().GetName(), ": ", operation, " for ", EnumName(audio),
                   ", which has no config in m_AudioConfigs");
        return nullptr;
    }
    if (!config->AudioSource)
    {
        Log::Error("AudioManager on ", GetGameObject().GetName(), ": ", operation, " for ", EnumName(audio),
                   ", whose config has no AudioSource");
        return nullptr;
    }
    return config;
}

// The pointer refers into the config's own Clips and is valid only while that list is unchanged.
// The message counts from 1: index 1 in a list of one reads "needs clip 2 of Clips, which has 1".
const AudioClip* AudioManager::ClipAt(const AudioConfig& config, size_t index, const char* operation) const
{
    if (index < config.Clips.size())
        return &config.Clips[index];
    Log::Error("AudioManager on ", GetGameObject().GetName(), ": ", operation, " for ",
               EnumName(config.AudioType), " needs clip ", index + 1, " of Clips, which has ",
               config.Clips.size());
    return nullptr;
}

TL_REGISTER(AudioManager)
{
    type.Enum<AudioType>("AudioType", {{"WOOD_cHOP", AudioType::WOOD_cHOP},
                                       {"ITEM_WOOD", AudioType::ITEM_WOOD},
                                       {"BUTTON_PRESS", AudioType::BUTTON_PRESS},
                                       {"RUNNING", AudioType::RUNNING},
                                       {"CHAINSAW", AudioType::CHAINSAW},
                                       {"COIN_PICK", AudioType::COIN_PICK}});
    type.Record<AudioManager::AudioConfig>()
        .Field("AudioType", &AudioManager::AudioConfig::AudioType)
        .Field("AudioSource", &AudioManager::AudioConfig::AudioSource)
        .Field("Clips", &AudioManager::AudioConfig::Clips);
    // m_Dict is left out because OnCreate rebuilds it from m_AudioConfigs.
    type.Base<Behaviour>()
        .Field("m_AudioConfigs", &AudioManager::m_AudioConfigs)
        .Field("m_Pitch", &AudioManager::m_Pitch)
        .Field("m_IsPlayingCutting", &AudioManager::m_IsPlayingCutting)
        .Operation("PlayRunningSound", &AudioManager::PlayRunningSound)
        .Operation("StopRunningSound", &AudioManager::StopRunningSound)
        .Operation("StartChainsawCutting", &AudioManager::StartChainsawCutting)
        .Operation("StartChainsawIdle", &AudioManager::StartChainsawIdle)
        .Operation("StopChainsaw", &AudioManager::StopChainsaw)
        .Operation("StopAllAudio", &AudioManager::StopAllAudio);
}

} // namespace tg
