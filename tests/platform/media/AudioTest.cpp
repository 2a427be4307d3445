/*
 * Plays sounds through audio sources in a fresh test world and checks them against the mixer's
 * records and the voices still sounding. A typical test sets clip, pitch, volume or loop on a
 * source, starts it, lets the world run, and then asks both sides. The two differ on purpose: a
 * voice ends with its clip, on Stop or when its object is deactivated, while its record stays in
 * the history. Most waits are chosen to land shortly before or after the end of a clip, so clip
 * lengths and wait times must be changed together.
 */
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

// The second value is the clip's length in seconds. The waits in the tests are worked out from it.
const AudioClip kStack{"ItemWood", 0.3f};
const AudioClip kChop{"WoodChop2", 0.5f};
const AudioClip kRunning{"Running", 1.0f};

AudioMixer& MixerOf(test::TestWorld& w)
{
    return MediaSystem::Of(w.Get()).Mixer();
}

TEST(AudioTest, OverlappingOneShotsAreRecordedWithTheirPitchAndTime)
{
    test::TestWorld w;
    auto& source = w.Add<AudioSource>("StackAudio");
    // A few frames pass first, so the recorded time is compared with a clock that has already been
    // running.
    w.RunFrames(3);
    const double start = w->GetClock().GameTime();
    // A run of stacking sounds, each a little higher, the first three within one frame.
    const float pitches[] = {0.7f, 0.74f, 0.78f};
    // No frame runs inside the loop, so the three records must share one frame number. Each must
    // hold the pitch set just before its own call, not the last one set.
    for (float pitch : pitches)
    {
        source.SetPitch(pitch);
        source.PlayOneShot(kStack);
    }
    EXPECT_EQ(source.OneShotCount(), 3u) << "one-shots overlap; none cuts another";
    EXPECT_FALSE(source.IsPlaying()) << "one-shots are not the source's own clip";
    w.RunFor(0.1);
    source.SetPitch(0.82f);
    // The second argument is a volume for this one shot. The source's own volume was never
    // changed, so the record must read 0.5.
    source.PlayOneShot(kStack, 0.5f);

    const auto& history = MixerOf(w).History();
    ASSERT_EQ(history.size(), 4u);
    const float expected[] = {0.7f, 0.74f, 0.78f, 0.82f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(history[i].clip, "ItemWood");
        EXPECT_EQ(history[i].source, "StackAudio");
        EXPECT_TRUE(history[i].oneShot);
        EXPECT_FLOAT_EQ(history[i].pitch, expected[i]);
    }
    EXPECT_DOUBLE_EQ(history[0].gameTime, start);
    EXPECT_EQ(history[0].frame, history[2].frame);
    // RunFor advances by frames, so the fourth sound may start up to one frame away from 0.1 s.
    EXPECT_NEAR(history[3].gameTime - start, 0.1, w.FrameDt());
    EXPECT_FLOAT_EQ(history[3].volume, 0.5f);
    EXPECT_EQ(MixerOf(w).PlayCount("ItemWood"), 4u);
    EXPECT_EQ(source.OneShotCount(), 4u);

    // 0.3 s at pitch 0.7 lasts 0.43 real seconds; all four are over after 0.6.
    w.RunFor(0.6);
    EXPECT_EQ(source.OneShotCount(), 0u);
    EXPECT_EQ(MixerOf(w).History().size(), 4u) << "the record outlives the voices";
}

TEST(AudioTest, OwnClipPlaysStopsLoopsAndRestarts)
{
    test::TestWorld w;
    auto& source = w.Add<AudioSource>("Runner");
    source.SetClip(kRunning);
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    w.RunFor(2.5);
    EXPECT_TRUE(source.IsPlaying()) << "a looping clip keeps sounding";
    // After 2.5 s the one-second clip has wrapped twice and stands at 0.5. The tolerance allows
    // for whole frames.
    EXPECT_NEAR(source.GetTime(), 0.5f, 2.0f * w.FrameDt());
    source.Play();
    EXPECT_NEAR(source.GetTime(), 0.0f, 1e-6f) << "Play restarts";
    // The second Play replaced the running voice. Had it added one, two would be counted here.
    EXPECT_EQ(MixerOf(w).VoiceCount(source), 1u);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    source.SetLoop(false);
    source.Play();
    // 0.9 s is still inside the one-second clip, and 0.2 s more makes 1.1 s, just past its end.
    w.RunFor(0.9);
    EXPECT_TRUE(source.IsPlaying());
    w.RunFor(0.2);
    EXPECT_FALSE(source.IsPlaying()) << "without loop it ends with its clip";
    // One record for each of the three Play calls: the first, the restart, and the one after
    // looping was switched off. Stop adds none, so index 0 is a looping entry and index 2 is not.
    ASSERT_EQ(MixerOf(w).History().size(), 3u);
    EXPECT_TRUE(MixerOf(w).History()[0].loop);
    EXPECT_FALSE(MixerOf(w).History()[2].loop);
}

TEST(AudioTest, PlaybackRunsInRealTimeAtThePitch)
{
    test::TestWorld w;
    auto& source = w.Add<AudioSource>("Saw");
    source.SetClip({"Chainsaw", 1.0f});
    source.SetPitch(2.0f);
    // A time scale of 0 freezes game time, so progress from here on can only come from real time.
    Time::SetTimeScale(0.0f);
    source.Play();
    w.RunFor(0.4);
    EXPECT_TRUE(source.IsPlaying());
    // 0.4 s at pitch 2 is 0.8 s of the clip. The pitch also doubles any frame error in the wait,
    // hence the wider tolerance.
    EXPECT_NEAR(source.GetTime(), 0.8f, 3.0f * w.FrameDt())
        << "pitch 2 plays twice as fast, time scale or not";
    // 0.55 s in all is 1.1 s of clip at double speed, past the length of 1.0.
    w.RunFor(0.15);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioTest, DisabledSourceIsSilentAndRefusesToPlay)
{
    test::TestWorld w;
    GameObject& object = w.Create("Chainsaw");
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(kChop);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(kChop);
    // Deactivating the object must silence both kinds of voice, the looping clip and the one-shot.
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OneShotCount(), 0u);
    source.Play();
    EXPECT_TRUE(w.LogContains("AudioSource on Chainsaw: cannot play while disabled", LogLevel::Warning));
    // The two entries are the loop and the one-shot started before. The refused Play leaves no
    // record.
    EXPECT_EQ(MixerOf(w).History().size(), 2u);

    object.SetActive(true);
    // A second source on the same object, now active again, so the missing clip is the only reason
    // left to refuse.
    auto& empty = object.AddComponent<AudioSource>();
    empty.Play();
    EXPECT_TRUE(w.LogContains("Play without a clip", LogLevel::Warning));
    EXPECT_FALSE(empty.IsPlaying());
}

TEST(AudioTest, ClipsByNameAndClampedSettings)
{
    test::TestWorld w;
    auto& source = w.Add<AudioSource>("Chainsaw");
    source.SetClips({{"Idle", 2.0f}, {"Cutting", 1.5f}});
    EXPECT_TRUE(source.SetClipByName("Cutting"));
    EXPECT_EQ(source.GetClip().name, "Cutting");
    source.Play();
    EXPECT_TRUE(source.SetClipByName("Cutting")) << "the same clip again keeps it playing";
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.SetClipByName("Idle"));
    EXPECT_FALSE(source.IsPlaying()) << "a new clip stops the old one";
    // An unknown name returns false and logs an error, but the current clip stays in place.
    EXPECT_FALSE(source.SetClipByName("Screech"));
    EXPECT_TRUE(w.LogContains("AudioSource on Chainsaw: no clip named 'Screech'", LogLevel::Error));
    EXPECT_EQ(source.GetClip().name, "Idle");

    // Out-of-range settings are brought to the nearest limit, not refused: volume 1.7 becomes 1,
    // -0.2 becomes 0, and pitch 9 becomes 3.
    source.SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source.GetVolume(), 1.0f);
    source.SetVolume(-0.2f);
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.0f);
    source.SetPitch(9.0f);
    EXPECT_FLOAT_EQ(source.GetPitch(), 3.0f);
}

TEST(AudioTest, PlayOnAwakeStartsTheClipWhenEnabled)
{
    test::TestWorld w;
    GameObject& prototype = w->CreateTemplate("Music");
    auto& music = prototype.AddComponent<AudioSource>();
    music.SetClip({"Theme", 30.0f});
    music.SetPlayOnAwake(true);
    EXPECT_EQ(MixerOf(w).History().size(), 0u) << "a template never plays";
    // No frame runs between this call and the check, so the clip has to start during Instantiate
    // itself. The count of 1 shows that the template added no play of its own.
    GameObject& copy = w->Instantiate(prototype);
    EXPECT_TRUE(copy.GetComponent<AudioSource>()->IsPlaying());
    EXPECT_EQ(MixerOf(w).PlayCount("Theme"), 1u);
}

TEST(AudioTest, HistoryKeepsTheNewestEntriesAndCountsEverything)
{
    test::TestWorld w;
    auto& source = w.Add<AudioSource>("Coins");
    AudioMixer& mixer = MixerOf(w);
    mixer.SetHistoryCapacity(3);
    // Five differently named clips go into room for three, so Coin0 and Coin1 are pushed out and
    // the oldest entry left is Coin2.
    for (int i = 0; i < 5; ++i)
        source.PlayOneShot({"Coin" + std::to_string(i), 0.1f});
    ASSERT_EQ(mixer.History().size(), 3u);
    EXPECT_EQ(mixer.History().front().clip, "Coin2");
    // Counts are kept apart from the entries: Coin0 has left the history and still counts as
    // played once.
    EXPECT_EQ(mixer.PlayCount("Coin0"), 1u);
    // Clearing resets the counts as well as the entries, unlike an entry dropping out for lack of
    // room.
    mixer.ClearHistory();
    EXPECT_EQ(mixer.PlayCount("Coin0"), 0u);
    EXPECT_TRUE(mixer.History().empty());
}

} // namespace
} // namespace tl
