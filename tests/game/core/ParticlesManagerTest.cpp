/*
 * Checks that the particles manager spawns playing copies of configured effects and removes each
 * copy once its last particle is gone. The fixture builds one template, a short burst with a
 * longer burst of sparks in a child, and registers it as the only config. The tests then step time
 * past the end of the parent and of the child and watch object counts and Ref handles, which turn
 * false when their object is destroyed.
 */
#include "game/core/ParticlesManager.h"

#include "platform/core/GameObject.h"
#include "platform/media/ParticleSystem.h"
#include "tests/game/TestGameWorld.h"
#include "tests/support/Fields.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

// A burst that emits for `duration` seconds and whose particles live `lifetime` seconds.
ParticleSystem& Burst(GameObject& object, float duration, float lifetime)
{
    auto& system = object.AddComponent<ParticleSystem>();
    // With play on awake off, a copy that plays must have been started by the manager.
    system.SetPlayOnAwake(false);
    system.SetLooping(false);
    system.SetDuration(duration);
    system.SetStartLifetime(lifetime);
    system.SetBurst(10);
    return system;
}

class ParticlesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Confetti: a 0.5 s burst with sparks in a child that last longer than the burst itself.
        GameObject& confetti = w->CreateTemplate("Confetti");
        confettiTemplate = &Burst(confetti, 0.5f, 0.2f);
        GameObject& sparks = w->CreateTemplate("Sparks");
        sparks.GetTransform().SetParent(&confetti.GetTransform(), false);
        // The sparks last 1.5 + 0.5 = 2 s, the confetti itself only 0.5 + 0.2 = 0.7 s, so the
        // child decides when a copy may go.
        Burst(sparks, 1.5f, 0.5f);

        w->BeginBatch();
        manager = &w.Add<ParticlesManager>("Particles");
        // FieldOf reaches the config list by its name. It is filled before the batch ends, so the
        // manager has it by its first step.
        tl::test::FieldOf<std::vector<ParticlesManager::Config>>(*manager, "m_Configs")
            .push_back({Particles::CONFETTI, confettiTemplate, Vector3(0, 2, 0)});
        w->EndBatch();
        w.Step();
    }

    TestGameWorld w;
    ParticleSystem* confettiTemplate = nullptr;
    ParticlesManager* manager = nullptr;
};

TEST_F(ParticlesManagerTest, SpawnsAPlayingCopyAtThePositionPlusTheOffsetWithNoRotation)
{
    EXPECT_EQ(ParticlesManager::Instance.Get(), manager);
    ParticleSystem* copy = manager->SpawnParticle(Particles::CONFETTI, Vector3(5, 0, -3));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, confettiTemplate);
    const Transform& placed = copy->GetTransform();
    EXPECT_EQ(placed.GetPosition(), Vector3(5, 2, -3));
    EXPECT_EQ(placed.GetRotation(), Quaternion::Identity());
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_FALSE(confettiTemplate->IsPlaying()) << "the template is never played";
}

TEST_F(ParticlesManagerTest, ACopyIsDestroyedOnceItsEffectAndItsChildrensHaveEnded)
{
    Ref<ParticleSystem> first(manager->SpawnParticle(Particles::CONFETTI, Vector3()));
    w.RunFor(0.5);
    // The second copy starts 0.5 s after the first, so they end at 2.0 s and 2.5 s. The checks
    // below fall at 1.5, 2.1 and 2.7 s: both alive, only the second, none.
    Ref<ParticleSystem> second(manager->SpawnParticle(Particles::CONFETTI, Vector3()));
    ASSERT_TRUE(first && second);
    const size_t withBoth = w->ObjectCount();

    w.RunFor(1.0);
    EXPECT_TRUE(first) << "its own burst is over but its sparks still fly";
    EXPECT_FALSE(first->IsPlaying());
    w.RunFor(0.6);
    EXPECT_FALSE(first) << "every particle gone: the copy goes";
    EXPECT_TRUE(second);
    w.RunFor(0.6);
    EXPECT_FALSE(second);
    EXPECT_EQ(w->ObjectCount(), withBoth - 4) << "two copies of two objects each";
}

TEST_F(ParticlesManagerTest, ACopyIsCleanedUpEvenWhenTheManagerIsDisabledOrDestroyedAfterTheSpawn)
{
    // Disabling comes first because the manager is gone after the other case. It stays disabled
    // for the second round, where spawning still has to work.
    for (bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        const size_t before = w->ObjectCount();
        Ref<ParticleSystem> copy(manager->SpawnParticle(Particles::CONFETTI, Vector3()));
        ASSERT_TRUE(copy);
        w.Step();
        if (destroy)
            w->Destroy(manager->GetGameObject());
        else
            manager->SetEnabled(false);
        w.RunFor(2.1);
        EXPECT_FALSE(copy);
        // When the manager is destroyed its own object is missing from the count too, hence one
        // less.
        EXPECT_EQ(w->ObjectCount(), before - (destroy ? 1 : 0));
    }
}

TEST_F(ParticlesManagerTest, AKindWithoutAConfigIsALookupFailure)
{
    // The count is compared afterwards to show that a failed spawn leaves no half-made object in
    // the world.
    const size_t before = w->ObjectCount();
    EXPECT_EQ(manager->SpawnParticle(Particles::COIN_PICKUP, Vector3()), nullptr);
    EXPECT_TRUE(w.LogContains("SpawnParticle for COIN_PICKUP, which has no config", LogLevel::Error));
    EXPECT_EQ(w->ObjectCount(), before);
}

} // namespace
} // namespace tg::test
