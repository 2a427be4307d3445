#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/ConfigTable.h"
#include "platform/media/AudioClip.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tl
{
class AudioSource;
}

namespace tg
{

/// The kinds of sound the game plays; each has one config in the scene's AudioManager.
enum class AudioType : int32_t
{
    WOOD_cHOP = 0,
    ITEM_WOOD = 1,
    BUTTON_PRESS = 2,
    RUNNING = 3,
    CHAINSAW = 4,
    COIN_PICK = 5,
};

/// The scene's sounds by kind. Every operation reads the "Sound" setting when it runs: with sound
/// off it does nothing (StopAllAudio excepted), so a toggle takes effect at once.
class AudioManager : public tl::Behaviour
{
public:
    /// The source and the clips of one kind of sound.
    struct AudioConfig
    {
        tg::AudioType AudioType = tg::AudioType::WOOD_cHOP; ///< The kind this config plays.
        tl::Ref<tl::AudioSource> AudioSource; ///< Plays this kind; its volume and looping are scene data.
        std::vector<tl::AudioClip> Clips;     ///< The kind's clips; which one plays depends on the operation.
    };

    /// Stacking sounds start here and climb by kPitchStep per sound.
    static constexpr float kRestPitch = 0.7f;
    static constexpr float kPitchStep = 0.04f;
    /// Seconds of game time after the last stacking sound before the pitch is back at rest.
    static constexpr float kPitchResetDelay = 1.5f;

    inline static tl::Ref<AudioManager> Instance;

    /// One-shot of the kind's first clip, or of a clip drawn uniformly when `selectRandomClip`.
    void PlayAudio(AudioType audio, bool selectRandomClip);
    /// One-shot of the kind's first clip at the climbing pitch; the pitch then rises by a step.
    void PlayAudio_PitchIncrement(AudioType audio);
    /// As PlayAudio_PitchIncrement, but the pitch then drops by a step, never below rest.
    void PlayAudio_PitchDecrement(AudioType audio);
    /// Plays / stops the RUNNING source (its clip and looping are its own).
    void PlayRunningSound();
    void StopRunningSound();
    /// Plays the CHAINSAW kind's second clip on its source.
    void StartChainsawCutting();
    /// Only while m_IsPlayingCutting: fades the CHAINSAW source out over 0.1 s, then plays it again
    /// at volume 0.4.
    void StartChainsawIdle();
    void StopChainsaw();
    /// Stops every configured source, whatever the setting.
    void StopAllAudio();

    float GetPitch() const { return m_Pitch; }
    /// True while a pitch reset is pending.
    bool IsPitchResetPending() const { return m_PitchReset.IsRunning(); }

    void OnCreate() override;

    std::vector<AudioConfig>
        m_AudioConfigs; ///< Designer data: one config per kind; the first of a kind counts.
    tl::ConfigTable<AudioType, AudioConfig> m_Dict;
    float m_Pitch = kRestPitch;      ///< Pitch factor of the next stacking sound (1 = as recorded).
    bool m_IsPlayingCutting = false; ///< The chainsaw is cutting: StartChainsawIdle fades it to idle.

private:
    void PlayPitched(AudioType audio, float nextPitch, const char* operation);
    void RestartPitchReset();
    tl::Routine ResetPitchAfterDelay();
    /// The kind's config with a live source; null (and an error naming the kind and the operation)
    /// when the scene configures none.
    const AudioConfig* Lookup(AudioType audio, const char* operation) const;
    /// The clip at `index` of the config; null (and an error) when it has none there.
    const tl::AudioClip* ClipAt(const AudioConfig& config, size_t index, const char* operation) const;

    tl::RoutineHandle m_PitchReset;
};

} // namespace tg
