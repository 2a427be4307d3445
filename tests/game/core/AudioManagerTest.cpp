/*
 * Checks how AudioManager turns requests for a kind of sound into plays on that kind's source. The
 * fixture builds a scene with a source and a config for every kind, and the tests then read the
 * mixer's history, the sources' state and the manager's pitch. Pitch is state shared between the
 * stacking sounds: pickups raise it, removals lower it, and a timed reset brings it back to 0.7.
 * The sound preference gates the play operations at each call, while the stop operations work
 * regardless of it.
 */
#include "game/core/AudioManager.h"

#include "game/core/MainMenuManager.h"
#include "game/core/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioSource.h"
#include "tests/game/core/FeedbackWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

// The fixture makes a source for each kind listed here, and the sound-off test walks the same
// list, so a kind left out is neither built nor checked.
constexpr AudioType kAllKinds[] = {AudioType::WOOD_cHOP, AudioType::ITEM_WOOD, AudioType::BUTTON_PRESS,
                                   AudioType::RUNNING,   AudioType::CHAINSAW,  AudioType::COIN_PICK};

class AudioManagerTest : public ::testing::Test
{
protected:
    // A scene with one source per kind; kind K has clips "K/0", "K/1", "K/2". The running source loops
    // its own clip "Run".
    void SetUp() override
    {
        World& world = f.W().Get();
        // The configs are filled in while the batch is open, so the manager's creation steps meet
        // the finished list when it ends.
        world.BeginBatch();
        GameObject& root = f.W().Create("Audio");
        manager = &root.AddComponent<AudioManager>();
        for (AudioType kind : kAllKinds)
        {
            // The kind's name serves as object name and as clip prefix, which lets tests filter
            // the history by source or by clip.
            const std::string name(tl::EnumName(kind));
            AudioSource& source = f.W().Create(name, &root).AddComponent<AudioSource>();
            sources[kind] = &source;
            AudioManager::AudioConfig config;
            config.AudioType = kind;
            config.AudioSource = &source;
            for (int i = 0; i < 3; ++i)
                config.Clips.push_back({name + "/" + std::to_string(i), 0.3f});
            manager->m_AudioConfigs.push_back(config);
        }
        sources[AudioType::RUNNING]->SetClip({"Run", 1.0f});
        sources[AudioType::RUNNING]->SetLoop(true);
        world.EndBatch();
        f.W().Step();
    }

    // Pitches come back in history order, so a test can compare them with a sequence.
    std::vector<float> PitchesOf(const std::string& clip)
    {
        std::vector<float> pitches;
        for (const PlayedSound& sound : f.Mixer().History())
            if (sound.clip == clip)
                pitches.push_back(sound.pitch);
        return pitches;
    }
    // Writes the preference directly, without the menu, so sources that are already playing are
    // left as they are.
    void SetSound(int value) { f.Prefs().SetInt(PlayerSettings::kSoundKey, value); }

    // The world owns the manager and the sources; the pointers below are plain views and become
    // stale once their objects are destroyed.
    FeedbackWorld f;
    AudioManager* manager = nullptr;
    std::map<AudioType, AudioSource*> sources;
};

TEST_F(AudioManagerTest, RegistersTheFirstLiveInstanceAndStartsAtRestPitch)
{
    EXPECT_EQ(AudioManager::Instance.Get(), manager);
    EXPECT_FLOAT_EQ(manager->GetPitch(), 0.7f);
    AudioManager& second = f.W().Add<AudioManager>("Second");
    EXPECT_EQ(AudioManager::Instance.Get(), manager);
    Destroy(manager->GetGameObject());
    f.W().Step();
    // The second manager was created while the first was alive and did not register. It is not
    // promoted when the first goes; the slot is filled by the next one created.
    AudioManager& third = f.W().Add<AudioManager>("Third");
    EXPECT_EQ(AudioManager::Instance.Get(), &third) << "a destroyed instance counts as absent";
    EXPECT_NE(AudioManager::Instance.Get(), &second);
}

TEST_F(AudioManagerTest, PickupsClimbInPitchAndARunBegunAfterTheResetStartsAtRest)
{
    // The gaps of 0.2 seconds are shorter than the reset delay, so the pitch climbs by 0.04 a
    // sound, from 0.7 to 0.86 at the fifth. The 2 seconds after the loop outlast the delay, and
    // the sixth sound is back at 0.7.
    for (int i = 0; i < 5; ++i)
    {
        manager->PlayAudio_PitchIncrement(AudioType::ITEM_WOOD);
        f.W().RunFor(0.2);
    }
    f.W().RunFor(2.0);
    manager->PlayAudio_PitchIncrement(AudioType::ITEM_WOOD);

    const std::vector<float> pitches = PitchesOf("ITEM_WOOD/0");
    const std::vector<float> expected = {0.7f, 0.74f, 0.78f, 0.82f, 0.86f, 0.7f};
    ASSERT_EQ(pitches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(pitches[i], expected[i], 1e-5f) << "sound " << i;
}

TEST_F(AudioManagerTest, ThePitchReturnsToRestOneAndAHalfSecondsAfterTheLastStackingSound)
{
    manager->PlayAudio_PitchIncrement(AudioType::ITEM_WOOD);
    f.W().RunFor(1.0);
    manager->PlayAudio_PitchIncrement(AudioType::ITEM_WOOD); // restarts the reset
    // This is 2.4 seconds after the first sound but 1.4 after the second. A pitch still at 0.78,
    // two steps above rest, shows that the second sound restarted the countdown; another 0.15
    // seconds passes the 1.5 mark.
    f.W().RunFor(1.4);
    EXPECT_NEAR(manager->GetPitch(), 0.78f, 1e-5f);
    EXPECT_TRUE(manager->IsPitchResetPending());
    f.W().RunFor(0.15);
    EXPECT_FLOAT_EQ(manager->GetPitch(), 0.7f);
    EXPECT_FALSE(manager->IsPitchResetPending());
}

TEST_F(AudioManagerTest, ARemovalStepsThePitchDownFromThePitchBeforeTheStep)
{
    struct Case
    {
        float before;
        float next;
    };
    // The comparison with rest uses the old pitch. 0.72 is above 0.7, so it drops a full step to
    // 0.68, below rest, without being clamped; 0.7 and 0.6 are not above rest and become 0.7.
    for (const Case& c : {Case{0.72f, 0.68f}, Case{0.86f, 0.82f}, Case{0.7f, 0.7f}, Case{0.6f, 0.7f}})
    {
        // Each case expects exactly one recorded sound, so the previous case's must go first.
        f.Mixer().ClearHistory();
        manager->m_Pitch = c.before;
        manager->PlayAudio_PitchDecrement(AudioType::ITEM_WOOD);
        EXPECT_NEAR(manager->GetPitch(), c.next, 1e-5f) << "from " << c.before;
        ASSERT_EQ(PitchesOf("ITEM_WOOD/0").size(), 1u);
        EXPECT_NEAR(PitchesOf("ITEM_WOOD/0")[0], c.before, 1e-5f)
            << "the sound plays at the pitch before the step";
    }
}

TEST_F(AudioManagerTest, PlayAudioPlaysTheFirstClipOrAClipDrawnFromAll)
{
    // No time passes between the two calls, so both one-shots are still counted on the source.
    manager->PlayAudio(AudioType::COIN_PICK, false);
    manager->PlayAudio(AudioType::COIN_PICK, false);
    EXPECT_EQ(f.Mixer().PlayCount("COIN_PICK/0"), 2u);
    EXPECT_EQ(sources[AudioType::COIN_PICK]->OneShotCount(), 2u) << "one-shots overlap";

    std::set<std::string> drawn;
    // If the three clips are equally likely, the chance that 60 draws miss one of them is below
    // one in ten billion, so the test does not depend on luck.
    for (int i = 0; i < 60; ++i)
        manager->PlayAudio(AudioType::WOOD_cHOP, true);
    for (const PlayedSound& sound : f.Mixer().History())
        if (sound.source == "WOOD_cHOP")
            drawn.insert(sound.clip);
    EXPECT_EQ(drawn, (std::set<std::string>{"WOOD_cHOP/0", "WOOD_cHOP/1", "WOOD_cHOP/2"}));
}

TEST_F(AudioManagerTest, TheChainsawCutsWithItsSecondClipAndStops)
{
    AudioSource& saw = *sources[AudioType::CHAINSAW];
    manager->StartChainsawCutting();
    // The clip is set on the source itself, unlike the one-shots of PlayAudio, so it can be
    // stopped and later played again without choosing it anew.
    EXPECT_EQ(saw.GetClip().name, "CHAINSAW/1");
    EXPECT_TRUE(saw.IsPlaying());
    manager->StopChainsaw();
    EXPECT_FALSE(saw.IsPlaying());
}

TEST_F(AudioManagerTest, TheChainsawIdleActsOnlyWhileCuttingIsFlagged)
{
    AudioSource& saw = *sources[AudioType::CHAINSAW];
    manager->StartChainsawCutting();
    manager->StartChainsawIdle();
    f.W().RunFor(0.5);
    EXPECT_FLOAT_EQ(saw.GetVolume(), 1.0f) << "nothing sets the flag, so the idle step does nothing";

    // Set by hand, since StartChainsawCutting leaves it false. The idle step clears it at once, so
    // a second call would do nothing until it is set again.
    manager->m_IsPlayingCutting = true;
    manager->StartChainsawIdle();
    EXPECT_FALSE(manager->m_IsPlayingCutting);
    // Catches the source in mid-fade, with a volume strictly between 0 and 1. The start count is
    // taken here so that the restart, which comes within the next 0.1 seconds, can be told from
    // the cutting start.
    f.W().RunFor(0.05);
    EXPECT_LT(saw.GetVolume(), 1.0f);
    EXPECT_GT(saw.GetVolume(), 0.0f);
    const size_t startsBefore = f.Mixer().PlayCount("CHAINSAW/1");
    f.W().RunFor(0.1);
    EXPECT_FLOAT_EQ(saw.GetVolume(), 0.4f);
    EXPECT_TRUE(saw.IsPlaying());
    EXPECT_EQ(f.Mixer().PlayCount("CHAINSAW/1"), startsBefore + 1) << "played again with the clip it holds";
}

TEST_F(AudioManagerTest, WithSoundOffNoOperationHasAnEffect)
{
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"PlayAudio", [&] { manager->PlayAudio(AudioType::WOOD_cHOP, true); }},
        {"PlayAudio_PitchIncrement", [&] { manager->PlayAudio_PitchIncrement(AudioType::ITEM_WOOD); }},
        {"PlayAudio_PitchDecrement", [&] { manager->PlayAudio_PitchDecrement(AudioType::ITEM_WOOD); }},
        {"PlayRunningSound", [&] { manager->PlayRunningSound(); }},
        {"StartChainsawCutting", [&] { manager->StartChainsawCutting(); }},
        {"StartChainsawIdle",
         [&]
         {
             // The flag is raised so that the sound setting is the only thing left to hold the
             // idle step back. As a step that runs clears the flag, finding it still true at the
             // end proves that none did.
             manager->m_IsPlayingCutting = true;
             manager->StartChainsawIdle();
         }},
    };
    // Not just 0 means off: 2 and -1 silence the operations too.
    for (int value : {0, 2, -1})
    {
        SetSound(value);
        for (const auto& [name, operation] : operations)
        {
            f.Mixer().ClearHistory();
            // A pitch away from rest and with room to move both ways, so a step up or down would
            // show.
            manager->m_Pitch = 0.78f;
            operation();
            f.W().RunFor(0.2);
            EXPECT_TRUE(f.Mixer().History().empty()) << name << " with Sound " << value;
            EXPECT_FLOAT_EQ(manager->GetPitch(), 0.78f) << name << " with Sound " << value;
            EXPECT_EQ(sources[AudioType::CHAINSAW]->GetClip().name, "") << name;
        }
    }
    EXPECT_TRUE(manager->m_IsPlayingCutting) << "the idle step did not run";
}

TEST_F(AudioManagerTest, TurningSoundOffStopsEverySourceAndOnAgainRestartsNoLoop)
{
    manager->PlayRunningSound();
    manager->StartChainsawCutting();
    manager->PlayAudio(AudioType::COIN_PICK, false);
    ASSERT_TRUE(sources[AudioType::RUNNING]->IsPlaying());

    World& world = f.W().Get();
    world.BeginBatch();
    MainMenuManager& menu = f.W().Add<MainMenuManager>("Settings");
    world.EndBatch();
    menu.SoundButton();
    // The fallback of -7 tells a stored 0 from a missing key. The button flips the setting, first
    // to 0 and on the next press to 1.
    EXPECT_EQ(f.Prefs().GetInt("Sound", -7), 0);
    for (AudioType kind : kAllKinds)
    {
        EXPECT_FALSE(sources[kind]->IsPlaying()) << tl::EnumName(kind);
        EXPECT_EQ(sources[kind]->OneShotCount(), 0u) << tl::EnumName(kind);
    }

    // With sound off the stop operations do nothing further; the loop stays stopped when it comes back.
    manager->StopRunningSound();
    manager->StopChainsaw();
    menu.SoundButton();
    EXPECT_EQ(f.Prefs().GetInt("Sound", -7), 1);
    f.W().RunFor(0.5);
    EXPECT_FALSE(sources[AudioType::RUNNING]->IsPlaying());
    // Turning sound on resumes nothing by itself; a loop needs a new request.
    manager->PlayRunningSound();
    EXPECT_TRUE(sources[AudioType::RUNNING]->IsPlaying()) << "the setting is read at every call";
}

TEST_F(AudioManagerTest, StopAllAudioStopsEveryConfiguredSourceWhateverTheSetting)
{
    manager->PlayRunningSound();
    manager->StartChainsawCutting();
    // Changing the preference this way stops no source, so the silence checked below is the work
    // of StopAllAudio.
    SetSound(0);
    manager->StopAllAudio();
    EXPECT_FALSE(sources[AudioType::RUNNING]->IsPlaying());
    EXPECT_FALSE(sources[AudioType::CHAINSAW]->IsPlaying());
}

TEST_F(AudioManagerTest, AKindWithoutAConfigIsALookupFailureThatChangesNothing)
{
    World& world = f.W().Get();
    world.BeginBatch();
    AudioManager& bare = f.W().Add<AudioManager>("Bare");
    AudioManager::AudioConfig chop;
    chop.AudioType = AudioType::WOOD_cHOP;
    chop.AudioSource = sources[AudioType::WOOD_cHOP];
    // Two configs for one kind, both without clips, and none for the other kinds: enough to
    // provoke a duplicate, a missing config and a missing clip. The duplicate is reported by the
    // time the batch ends, before any sound is asked for.
    bare.m_AudioConfigs = {chop, chop};
    world.EndBatch();
    EXPECT_TRUE(f.W().LogContains("two configs for WOOD_cHOP", LogLevel::Error));

    bare.PlayAudio_PitchIncrement(AudioType::ITEM_WOOD);
    EXPECT_TRUE(f.W().LogContains(
        "PlayAudio_PitchIncrement for ITEM_WOOD, which has no config in m_AudioConfigs", LogLevel::Error));
    // The failed lookup comes before the pitch step, so the pitch stays at rest.
    EXPECT_FLOAT_EQ(bare.GetPitch(), 0.7f);
    bare.StartChainsawCutting();
    EXPECT_TRUE(f.W().LogContains("StartChainsawCutting for CHAINSAW", LogLevel::Error));
    bare.PlayAudio(AudioType::WOOD_cHOP, false);
    EXPECT_TRUE(f.W().LogContains("needs clip 1 of Clips, which has 0", LogLevel::Error));
    EXPECT_TRUE(f.Mixer().History().empty());
}

} // namespace
} // namespace tg::test
