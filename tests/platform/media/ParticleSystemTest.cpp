/*
 * Follows particle systems from play to their end and checks when they emit, when they still count
 * as playing or alive, and what happens to their object afterwards. A system that runs out by
 * itself keeps playing until its last particle has died, whereas Stop ends playing at once and
 * leaves the particles to live on unless they are cleared. Play and Stop also pass from a system
 * to those on child objects, but not upwards.
 */
#include "platform/media/ParticleSystem.h"

#include "platform/media/MediaSystem.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

// A one-second burst of confetti whose particles live half a second.
ParticleSystem& Confetti(GameObject& object, ParticleStopAction action)
{
    auto& system = object.AddComponent<ParticleSystem>();
    // On an active object a new system starts playing as soon as it is added. It is stopped and
    // emptied first, so nothing from the default settings is left over when the test calls Play.
    system.Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    system.SetPlayOnAwake(false);
    system.SetLooping(false);
    system.SetDuration(1.0f);
    system.SetStartLifetime(0.5f);
    system.SetBurst(20);
    system.SetStopAction(action);
    return system;
}

TEST(ParticleSystemTest, SpawnedCopyThatHasFinishedStaysOrDeactivatesAsSet)
{
    struct Case
    {
        ParticleStopAction action;
        bool activeAfter;
        bool aliveAfter;
    };
    // Disable leaves the object in the world but inactive. Destroy removes it, so its first flag
    // is never looked at.
    const Case cases[] = {
        {ParticleStopAction::None, true, true},
        {ParticleStopAction::Disable, false, true},
        {ParticleStopAction::Destroy, false, false},
    };
    for (const Case& c : cases)
    {
        test::TestWorld w;
        GameObject& prototype = w->CreateTemplate("Confetti");
        Confetti(prototype, c.action);
        GameObject& copy = w->Instantiate(prototype, Vector3(1, 2, 3), Quaternion::Identity());
        // Tells whether the copy still exists. The plain references must not be used after the
        // Destroy case has run its course.
        Ref<GameObject> ref(copy);
        auto& system = *copy.GetComponent<ParticleSystem>();
        EXPECT_FALSE(system.IsPlaying()) << "the copy kept play-on-awake off";
        EXPECT_EQ(system.GetStopAction(), c.action);
        system.Play();
        EXPECT_TRUE(system.IsPlaying());

        // Emission ends at 1.0 s, and a particle lives 0.5 s. At 1.2 s the opening burst is long
        // gone, but particles born after 0.7 s are still alive.
        w.RunFor(1.2);
        ASSERT_TRUE(ref);
        EXPECT_FALSE(system.IsEmitting()) << "its duration is over";
        EXPECT_TRUE(system.IsPlaying()) << "its last particles still fly";
        EXPECT_GT(system.ParticleCount(), 0);
        EXPECT_TRUE(copy.ActiveSelf());

        // The last particle dies by about 1.5 s, so at 5.2 s the stop action has long been carried
        // out.
        w.RunFor(4.0);
        EXPECT_EQ(static_cast<bool>(ref), c.aliveAfter);
        // For the Destroy case the object and its system no longer exist, so neither may be
        // touched.
        if (ref)
        {
            EXPECT_EQ(copy.ActiveSelf(), c.activeAfter);
            EXPECT_FALSE(system.IsPlaying());
            EXPECT_EQ(system.ParticleCount(), 0);
        }
    }
}

TEST(ParticleSystemTest, StopEndsPlayingAtOnceAndClearRemovesTheParticles)
{
    test::TestWorld w;
    GameObject& object = w.Create("ChopVFX");
    auto& system = object.AddComponent<ParticleSystem>();
    w.RunFor(0.5);
    EXPECT_TRUE(system.IsPlaying()) << "play on awake";
    const int count = system.ParticleCount();
    EXPECT_GT(count, 0);

    // By default only emission stops. The system then counts as alive because of its remaining
    // particles, though no longer as playing.
    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsAlive());
    EXPECT_EQ(system.ParticleCount(), count);
    // Particles live five seconds by default and the oldest is about one second old here, so none
    // can have died and the count must stay exactly the same.
    w.RunFor(0.5);
    EXPECT_EQ(system.ParticleCount(), count) << "no new particles, the old ones live on";

    system.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsAlive());
    // The world's list of running systems must drop this one once nothing is left to update.
    EXPECT_EQ(MediaSystem::Of(w.Get()).ParticleSystems().Size(), 0u) << "a finished system costs nothing";
}

TEST(ParticleSystemTest, LoopingSystemPlaysOnAndPlayWhilePlayingChangesNothing)
{
    test::TestWorld w;
    auto& system = w.Add<ParticleSystem>("Rain");
    system.SetDuration(1.0f);
    w.RunFor(0.6);
    const float time = system.GetTime();
    // Play on a running system must not restart it, so its time stays where it was.
    system.Play();
    EXPECT_FLOAT_EQ(system.GetTime(), time);
    w.RunFor(3.0);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsEmitting());
    // The time wraps at the duration instead of growing to 3.6.
    EXPECT_LE(system.GetTime(), 1.0f);
    // Ten per second living five seconds: about 36 after 3.6 s.
    EXPECT_NEAR(system.ParticleCount(), 36, 1);
}

TEST(ParticleSystemTest, PlayAndStopReachTheChildren)
{
    test::TestWorld w;
    GameObject& root = w.Create("Upgrade");
    GameObject& sparks = w.Create("Sparks", &root);
    auto& main = Confetti(root, ParticleStopAction::None);
    auto& child = Confetti(sparks, ParticleStopAction::None);
    main.Play();
    EXPECT_TRUE(child.IsPlaying());
    main.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.IsPlaying());
    EXPECT_FALSE(main.IsAlive());
    // Only the child plays now. The parent has no particles, so the two forms of IsAlive differ:
    // the plain call counts children, and false asks about the system alone.
    child.Play();
    EXPECT_FALSE(main.IsPlaying()) << "a child does not play its parent";
    EXPECT_TRUE(main.IsAlive()) << "alive with its children";
    EXPECT_FALSE(main.IsAlive(false));
}

TEST(ParticleSystemTest, DeactivatingClearsAndReactivatingPlaysOnAwakeAgain)
{
    test::TestWorld w;
    GameObject& object = w.Create("Dust");
    auto& system = object.AddComponent<ParticleSystem>();
    w.RunFor(0.5);
    object.SetActive(false);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(system.ParticleCount(), 0);
    object.SetActive(true);
    EXPECT_TRUE(system.IsPlaying());
    // It begins again from 0 and does not go on from the 0.5 s reached before.
    EXPECT_FLOAT_EQ(system.GetTime(), 0.0f);
}

} // namespace
} // namespace tl
