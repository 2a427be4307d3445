/*
 * Plays a world one frame at a time. BeforeFrame turns a fresh look at the world into input
 * through the planner and the hands, the caller then ticks the world, and AfterFrame shows the
 * outcome to the tally. Goals reach the run's tally through Add, and those that need chance draw
 * on the one seeded source.
 */
#include "app/autopilot/Autopilot.h"

#include "app/autopilot/AnswerOfferGoal.h"
#include "app/autopilot/BuyUpgradeGoal.h"
#include "app/autopilot/CollectCoinsGoal.h"
#include "app/autopilot/CollectProductGoal.h"
#include "app/autopilot/EnterPortalGoal.h"
#include "app/autopilot/FeedYardGoal.h"
#include "app/autopilot/FollowTutorialGoal.h"
#include "app/autopilot/PickUpLogsGoal.h"
#include "app/autopilot/RideMachineGoal.h"
#include "app/autopilot/ServeStallGoal.h"
#include "app/autopilot/StandToBuyGoal.h"
#include "app/autopilot/WatchAdZoneGoal.h"
#include "app/autopilot/WorkshopGoal.h"
#include "platform/core/World.h"
#include "platform/media/MediaSystem.h"

namespace tl::autopilot
{

Autopilot::Autopilot(World& world, uint64_t seed, Strategy strategy)
    : m_World(world), m_Strategy(strategy), m_Random(seed), m_Hands(world.GetInput())
{
    // Called from the body, when all members are built: adding a goal needs the planner, the tally
    // and the random source.
    AddStandardGoals(*this);
}

void Autopilot::Add(std::unique_ptr<Goal> goal)
{
    // Has to precede the move, which leaves `goal` null.
    goal->SetTally(m_Tally);
    m_Planner.Add(std::move(goal));
}

void Autopilot::BeforeFrame()
{
    const MediaSystem& media = MediaSystem::Of(m_World);
    // Read anew each frame, so a change of screen size is taken up before a goal acts.
    m_Hands.FitThumbTo({static_cast<float>(media.ScreenWidth()), static_cast<float>(media.ScreenHeight())});
    m_Planner.Step(Sight::Look(m_World, m_Strategy), m_Hands);
}

void Autopilot::AfterFrame()
{
    // Needs its own look: the tick has changed the world since the planner's.
    m_Tally.Observe(Sight::Look(m_World, m_Strategy));
}

void AddStandardGoals(Autopilot& autopilot)
{
    RandomSource& random = autopilot.Random();
    autopilot.Add(std::make_unique<FollowTutorialGoal>(random));
    autopilot.Add(std::make_unique<AnswerOfferGoal>());
    autopilot.Add(std::make_unique<StandToBuyGoal>(random));
    autopilot.Add(std::make_unique<BuyUpgradeGoal>(random));
    // Coming after BuyUpgradeGoal, the way out loses a tie with an upgrade.
    autopilot.Add(std::make_unique<StandToBuyGoal>(random, StandToBuyGoal::Buys::WayOut));
    autopilot.Add(std::make_unique<EnterPortalGoal>(random));
    autopilot.Add(std::make_unique<WatchAdZoneGoal>(random));
    autopilot.Add(std::make_unique<CollectCoinsGoal>(random));
    autopilot.Add(std::make_unique<CollectProductGoal>(random));
    autopilot.Add(std::make_unique<FeedYardGoal>(random));
    autopilot.Add(std::make_unique<WorkshopGoal>(random));
    autopilot.Add(std::make_unique<ServeStallGoal>(random));
    autopilot.Add(std::make_unique<PickUpLogsGoal>(random));
    autopilot.Add(std::make_unique<RideMachineGoal>(random));
}

} // namespace tl::autopilot
