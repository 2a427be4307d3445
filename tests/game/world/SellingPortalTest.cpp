/*
 * Drives selling portals, their arena opener and the proximity activator through small scenes
 * written as JSON and loaded on top of the first level. Sales are raised straight on the static
 * event IACustomer::OnWoodSoldEvent, standing in a zone is a Begin/EndZoneInteraction pair with
 * simulated time run between, and results are read from objects, saved preferences and the
 * analytics file. A restart keeps the data folder, so state from a "previous session" is made
 * either by playing and reopening or by writing preferences and reopening. Open has to come before
 * the other helpers, because it fills the references they dereference.
 */
#include "engine/analytics/FileAnalytics.h"
#include "engine/services/Services.h"
#include "game/customers/IACustomer.h"
#include "game/player/IStackableItem.h"
#include "game/wood/MountainBase.h"
#include "game/world/ArenaOpener.h"
#include "game/world/ProximityActivator.h"
#include "game/world/SellingPorta.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/ui/Text.h"
#include "tests/game/GameTest.h"
#include "tests/game/onboarding/OnboardingScene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{

/// An item of a chosen kind, for the sales customers make.
class SoldItem : public IStackableItem
{
public:
    IStackableItemType ItemType() const override { return kind; }
    bool AvailableForPickup() const override { return false; }
    tl::Rigidbody* GetRB() const override { return nullptr; }
    void ActivateRB() override {}
    void DeactivateRB() override {}
    void PickedByHelper() override {}
    // Matches the portal's m_ItemTypeToSell in ArenaScene, so an item left at its default is
    // counted.
    IStackableItemType kind = IStackableItemType::WOOD_LOG;
};

TL_REGISTER(SoldItem)
{
    type.Base<IStackableItem>();
}

namespace
{

using namespace tl;

// The selling portal "Arena1" (20 logs, 1 s to stand) inside its arena's opener, and the arena:
// a ground east of the first ground, two crates to pop in, two confetti, a rewards holder and a
// mountain (the shipped template, six points) under its creator; the map manager's surface.
std::string ArenaScene(const std::string& extra = "")
{
    // The text is a bare list of objects without the enclosing array, so callers can wrap it and
    // append more; `extra` must therefore begin with a comma. Ids are unique names that "@id"
    // fields point at, and "@id:Type" points at a component of that object. The surface does not
    // build itself on start, so a build seen by a test was asked for by game code.
    return R"(
    {"id": "navigation", "name": "Navigation", "components": [{"type": "NavMeshSurface", "fields": {"m_BuildOnStart": false}}]},
    {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"m_Size": [20, 1, 20]}}]},
    {"id": "map", "name": "Map", "components": [{"type": "MapManager", "fields": {"m_MainNavigationSurface": "@navigation"}}]},
    {"id": "arenaGround", "name": "Arena Ground", "active": false, "transform": {"position": [20, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"m_Size": [20, 1, 20]}}]},
    {"id": "arenaObjects", "name": "Arena Objects", "active": false, "children": [
      {"id": "crate1", "name": "Crate 1", "active": false}, {"id": "crate2", "name": "Crate 2", "active": false}]},
    {"id": "creator", "name": "Mountain Creator", "active": false, "children": [
      {"id": "arenaMountain", "template": "Mountain", "name": "Arena Mountain", "transform": {"position": [20, 0, 0]}}]},
    {"id": "opener", "name": "Arena Opener", "components": [{"type": "ArenaOpener", "fields": {
       "m_ObjectsHolder": "@arenaObjects", "m_MountainCreator": "@creator", "m_AttachedMountainArena": "@arenaGround",
       "m_ObjectsToAnimate": ["@crate1", "@crate2"], "m_MapManager": "@map", "m_RewardsHolder": "@rewards",
       "m_Confettis": ["@confetti1:ParticleSystem", "@confetti2:ParticleSystem"]}}],
     "children": [
       {"id": "rewards", "name": "Rewards", "active": false},
       {"id": "confetti1", "name": "Confetti 1", "components": [{"type": "ParticleSystem", "fields": {"m_PlayOnAwake": false}}]},
       {"id": "confetti2", "name": "Confetti 2", "components": [{"type": "ParticleSystem", "fields": {"m_PlayOnAwake": false}}]},
       {"id": "portal", "name": "Selling Portal", "components": [{"type": "SellingPorta", "fields": {
          "m_PortalName": "Arena1", "m_SellingText": "@sellText", "m_ItemTypeToSell": "WOOD_LOG", "m_CountToSell": 20,
          "m_LockAnimator": "@lock:Animator", "m_InteractionTimeDelay": 1.0, "m_ArenaOpener": "@opener"}}],
        "children": [
          {"id": "lock", "name": "Lock", "components": [{"type": "Animator", "fields": {"m_Controller": "asset:animators/PortalLock"}}]},
          {"id": "sellText", "name": "Sell Text", "components": [{"type": "Text"}]}]}]})" +
           extra;
}

// Holds the references that Open takes from the current scene. A restart or level load destroys
// what they point at, so a test that reloads goes through Open again to refresh them.
class SellingPortalTest : public GameTest
{
protected:
    void SetUp() override
    {
        Launch();
        Open();
    }
    /// Loads the first level with the arena; `restart` launches again on the same data folder first.
    void Open(bool restart = false, const std::string& extra = "")
    {
        if (restart)
            Restart();
        // Comes before the scene loads, because a portal restored as unlocked reports its zone
        // while starting, and ZoneEvents expects to find that entry.
        Services().analytics->Initialize();
        LoadLevel(1);
        LoadSceneText(R"({"objects": [)" + ArenaScene(extra) + "]}");
        // What a used portal hid at load is reached through the objects that still hold it.
        m_Portal = FindObjectOfType<SellingPorta>(true);
        // Everything else is reached from the portal's own fields, not by search, so this works
        // whether the objects are active or hidden.
        m_Opener = m_Portal->m_ArenaOpener;
        m_Lock = m_Portal->m_LockAnimator;
        m_Label = m_Portal->m_SellingText;
        // Gives the new objects their first frame; tests read the label and the unlocked state
        // right after Open returns.
        World().Step();
    }
    // Each raise stands for one item sold, with no customer needed. Handlers run inside Raise, so
    // counts and preferences can be checked as soon as this returns.
    void Sell(int count, IStackableItemType kind = IStackableItemType::WOOD_LOG)
    {
        // The item is reused while its scene lives. Once a reload has destroyed it the reference
        // tests false, and a new one is made in the current world.
        if (!m_Item)
            m_Item = &World().Create("Sold Item").AddComponent<SoldItem>();
        m_Item->kind = kind;
        for (int i = 0; i < count; ++i)
            IACustomer::OnWoodSoldEvent.Raise(*m_Item);
    }
    // Follow this with Open(true), so that the portal loads the value as something an earlier
    // session left behind.
    void SetSaved(const char* key, int value) { Prefs().SetInt(key, value); }
    SellingPorta& Portal() { return *m_Portal; }
    ArenaOpener& Opener() { return *m_Opener; }
    std::string Label() { return m_Label->GetText(); }
    // Also false when the lock has been destroyed. It looks at the lock's own flag, so a hidden
    // parent alone does not make it false.
    bool LockShown() { return m_Lock && m_Lock->GetGameObject().ActiveSelf(); }
    bool Shown(const Ref<GameObject>& object) { return object->ActiveSelf(); }
    NavMeshSurface& Surface() { return *FindObjectOfType<NavMeshSurface>(); }
    // Looks below the creator, which the opener switches on last, so call it once the creator is
    // shown. The result is dereferenced unchecked.
    MountainBase& ArenaMountain()
    {
        return *Opener().m_MountainCreator->GetComponentInChildren<MountainBase>();
    }
    // Reads the whole file in the data folder, so entries from before a restart within the same
    // test are included, in the order they were logged.
    std::vector<std::string> ZoneEvents()
    {
        std::vector<std::string> names;
        for (const tl::AnalyticsLogEntry& entry : tl::ReadAnalyticsFile(m_Data / tl::DataFiles::Analytics))
            if (entry.event.name.starts_with("Zone_"))
                names.push_back(entry.event.name);
        return names;
    }

    Ref<ArenaOpener> m_Opener;
    Ref<SellingPorta> m_Portal;
    Ref<Animator> m_Lock;
    Ref<Text> m_Label;
    Ref<SoldItem> m_Item;
};

// Starts two short of the goal of 20: 18 saved gives "Sell 2", a star leaves it there, and two
// logs take the count to 19 and then 20, which unlocks during the sale itself.
TEST_F(SellingPortalTest, CountsOnlyItsKindAndUnlocksWithTheLockAnimationAtTheGoal)
{
    SetSaved("SoldArena1", 18);
    Open(true);
    EXPECT_EQ(Label(), "Sell 2");
    Sell(3, IStackableItemType::SHAPE_STAR);
    EXPECT_EQ(Label(), "Sell 2");
    EXPECT_FALSE(Portal().IsUnlocked());

    Sell(1);
    EXPECT_EQ(Label(), "Sell 1");
    EXPECT_EQ(Prefs().GetInt("SoldArena1", 0), 19);
    Sell(1);
    EXPECT_TRUE(Portal().IsUnlocked());
    EXPECT_EQ(Prefs().GetInt("Unlocked_Arena1", 0), 1);
    // The trigger is set during the sale, but the animator needs a frame to move to its new state.
    World().Step();
    EXPECT_EQ(m_Lock->GetCurrentStateName(), "Open") << "the lock's trigger \"Unlock\" was fired";
    World().RunFor(0.9);
    EXPECT_TRUE(LockShown()) << "the lock plays for a second";
    // One step, 0.9 s and 0.2 s make just over 1.1 s, past the second for which the lock stays
    // visible.
    World().RunFor(0.2);
    EXPECT_FALSE(LockShown());

    // Without the cap these would save 25 and show "Sell -5".
    Sell(5);
    EXPECT_EQ(Prefs().GetInt("SoldArena1", 0), 20) << "sales past the goal are not counted";
    EXPECT_EQ(Label(), "Sell 0");
}

// A goal lowered below what was sold already is met: the portal unlocks instead of waiting for a
// count it has passed and can never reach again.
TEST_F(SellingPortalTest, ACountSavedAtOrPastTheGoalUnlocksAtStart)
{
    SetSaved("SoldArena1", 25);
    Open(true);
    EXPECT_TRUE(Portal().IsUnlocked());
    // 20 - 25 is -5, so the label has to stop at zero.
    EXPECT_EQ(Label(), "Sell 0");
    // A lock restored as open is hidden by the time Open returns, without the one-second animation
    // that an unlock in play shows.
    EXPECT_FALSE(LockShown());
}

// The subscription follows the portal's active state: the 4 sales made while it is disabled are
// lost, not caught up on later, so it takes a full 20 once it is enabled again.
TEST_F(SellingPortalTest, ADisabledOrDestroyedPortalHearsNoSale)
{
    Portal().GetGameObject().SetActive(false);
    Sell(4);
    EXPECT_EQ(Prefs().GetInt("SoldArena1", 0), 0);
    Portal().GetGameObject().SetActive(true);
    Sell(20);
    ASSERT_TRUE(Portal().IsUnlocked());
    // Taken while the unlocked portal is still subscribed. Exactly one handler fewer after the
    // load shows that the portal removed its own and nobody else's; a handler left behind would be
    // called on a destroyed object at the next sale.
    const size_t handlers = IACustomer::OnWoodSoldEvent.Count();

    // Unlocked in play, then gone with its scene: nothing of it is left on the static event.
    LoadLevel(2);
    // A Ref to a destroyed object tests false.
    EXPECT_FALSE(m_Portal);
    EXPECT_EQ(IACustomer::OnWoodSoldEvent.Count(), handlers - 1);
}

TEST_F(SellingPortalTest, AnUnlockedPortalRestoredAtStartHidesItsLockAndReportsTheZoneEachTime)
{
    Sell(20);
    Open(true);
    EXPECT_TRUE(Portal().IsUnlocked());
    EXPECT_FALSE(Portal().IsPortalUsed());
    EXPECT_FALSE(LockShown());
    Open(true);
    // One entry for each of the two restarts; the unlock in play adds none.
    EXPECT_EQ(ZoneEvents(), (std::vector<std::string>{"Zone_ Unlocked_Arena1", "Zone_ Unlocked_Arena1"}));
}

// Time counts only while the player stands in an unlocked portal. The 2 s spent at the locked one
// must not carry over, or the 0.6 s visit would already pass the 1 s delay.
TEST_F(SellingPortalTest, TheStandTimeAddsUpOverVisitsAndUsingThePortalOpensTheArena)
{
    Portal().BeginZoneInteraction();
    World().RunFor(2.0);
    EXPECT_FALSE(Portal().IsPortalUsed()) << "a locked portal cannot be used";
    Portal().EndZoneInteraction();
    Sell(20);

    Portal().BeginZoneInteraction();
    World().RunFor(0.6);
    Portal().EndZoneInteraction();
    // Time away neither adds to the total nor resets it: 0.6 + 0.35 = 0.95 s is still short, and
    // another 0.1 s makes 1.05 s.
    World().RunFor(3.0);
    Portal().BeginZoneInteraction();
    World().RunFor(0.35);
    EXPECT_FALSE(Portal().IsPortalUsed());
    World().RunFor(0.1);
    ASSERT_TRUE(Portal().IsPortalUsed());
    EXPECT_EQ(Prefs().GetInt("Used_Arena1", 0), 1);
    // This key is not tied to one portal's name; PortalTutorialTest shows that it keeps the
    // tutorial from resuming.
    EXPECT_EQ(Prefs().GetInt("PortalNewTut", 0), 1);
    EXPECT_TRUE(Opener().IsOpening());
}

// Ground at once, the rewards 0.2 s later, the objects 0.5 s after them popping in one every
// 0.02 s, a confetti every 0.2 s, and 1 s later the mountain and the surface; the opener shrinks
// away with the portal inside it.
TEST_F(SellingPortalTest, TheArenaOpensStepByStepAndItsTreesAreInTheRebuiltSurface)
{
    // Started directly, so the portal need not be unlocked. The checks fall at 0.21, 0.71, 1.01,
    // 2.06, 2.18 and 2.48 s, and the mountain is due at 0.2 + 0.5 + 2 × 0.02 + 2 × 0.2 + 1 = 2.14
    // s. Changing the number of crates or confetti in ArenaScene moves that last step.
    Opener().AnimateUnlock();
    EXPECT_TRUE(Shown(Opener().m_AttachedMountainArena));
    EXPECT_FALSE(Shown(Opener().m_RewardsHolder));
    World().RunFor(0.21);
    EXPECT_TRUE(Shown(Opener().m_RewardsHolder));
    EXPECT_FALSE(Shown(Opener().m_ObjectsHolder));
    World().RunFor(0.5);
    EXPECT_TRUE(Shown(Opener().m_ObjectsHolder));
    Transform& first = *Opener().m_ObjectsToAnimate[0];
    EXPECT_TRUE(first.GetGameObject().ActiveSelf());
    // At 0.71 s the first crate has been popping for about 0.01 s, so it is active but not yet
    // full size.
    EXPECT_LT(first.GetLocalScale().x, 1.0f);
    World().RunFor(0.3);
    EXPECT_NEAR(first.GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(Opener().m_Confettis[0]->IsPlaying());
    EXPECT_TRUE(Opener().m_Confettis[1]->IsPlaying());
    World().RunFor(1.05);
    EXPECT_FALSE(Shown(Opener().m_MountainCreator)) << "2.06 s of 2.14";
    EXPECT_TRUE(Shown(Opener().m_RewardsHolder));

    World().RunFor(0.12);
    ASSERT_TRUE(Shown(Opener().m_MountainCreator));
    EXPECT_FALSE(Shown(Opener().m_RewardsHolder));
    EXPECT_EQ(ArenaMountain().m_AllWoodPoints.size(), 6u);
    // Collecting again now gives what a build should contain. If the surface had been built before
    // the mountain appeared, its last build would have fewer sources than this.
    EXPECT_EQ(Surface().GetLastBuild().sources, static_cast<int>(Surface().CollectSources().size()))
        << "the surface was built with the mountain's points standing";
    World().RunFor(0.3);
    EXPECT_FALSE(Opener().GetGameObject().ActiveSelf());
    // The portal is a child of the opener, so its own flag may still be set; only the hierarchy
    // tells that it is hidden.
    EXPECT_FALSE(m_Portal->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(Opener().IsOpening());
}

TEST_F(SellingPortalTest, APortalUsedBeforeARestartIsHiddenAndItsArenaIsBackAtOnce)
{
    Sell(20);
    Portal().BeginZoneInteraction();
    // Just past the 1 s delay, so the restart below interrupts the opening long before its
    // mountain step. The saved use alone must bring the whole arena back.
    World().RunFor(1.1);
    ASSERT_TRUE(Portal().IsPortalUsed());

    Open(true);
    EXPECT_TRUE(Portal().IsPortalUsed());
    EXPECT_FALSE(Portal().GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(Opener().GetGameObject().ActiveSelf());
    for (const Ref<GameObject>& object :
         {Opener().m_AttachedMountainArena, Opener().m_ObjectsHolder, Opener().m_MountainCreator})
        EXPECT_TRUE(Shown(object)) << object->GetName();
    for (const Ref<Transform>& object : Opener().m_ObjectsToAnimate)
        EXPECT_TRUE(object->GetGameObject().ActiveSelf());
    EXPECT_EQ(ArenaMountain().m_AllWoodPoints.size(), 6u);
    EXPECT_EQ(Surface().GetLastBuild().sources, static_cast<int>(Surface().CollectSources().size()));
    EXPECT_TRUE(Surface().HasData());
    // The hidden portal must leave the saved count at 20, not raise it to 21.
    Sell(1);
    EXPECT_EQ(Prefs().GetInt("SoldArena1", 0), 20);
}

// The first visit near the portal shows its camera for 2 s; the objects grow in while the player
// is near and shrink when the player goes, hidden afterwards only when the activator says so.
class ProximityActivatorTest : public SellingPortalTest
{
protected:
    // Restarts on the same data, so a first visit recorded before a second call is remembered. One
    // sign starts inactive and the other active, both at scale zero, so activation has to switch
    // objects on as well as scale them.
    void OpenWith(bool disableOnDeactivate)
    {
        const std::string extra =
            std::string(R"(,
        {"id": "defaultCam", "name": "Default Cam", "components": [{"type": "VirtualCamera"}]},
        {"id": "portalCam", "name": "Portal Cam", "active": false, "components": [{"type": "VirtualCamera"}]},
        {"id": "cameras", "name": "Camera Manager", "components": [{"type": "CameraManager", "fields": {"m_Configs": [
           {"VCam": "@defaultCam:VirtualCamera", "Camera": "DefaultCamera"},
           {"VCam": "@portalCam:VirtualCamera", "Camera": "PortalCamera"}]}}]},
        {"id": "sign1", "name": "Sign 1", "active": false, "transform": {"scale": [0, 0, 0]}},
        {"id": "sign2", "name": "Sign 2", "transform": {"scale": [0, 0, 0]}},
        {"id": "near", "name": "Near Portal", "components": [{"type": "ProximityActivator", "fields": {
           "m_SellingPortal": "@portal", "m_CameraType": "PortalCamera", "m_ActivationObjects": ["@sign1", "@sign2"],
           "m_DisableOnDeactivate": )") +
            (disableOnDeactivate ? "true" : "false") +
            R"(, "m_ActivatedScale": [2, 2, 2], "m_DeactivatedScale": [0.5, 0.5, 0.5]}}]})";
        Open(true, extra);
        m_Activator = World()->Find("Near Portal")->GetComponent<ProximityActivator>();
    }
    ProximityActivator& Activator() { return *m_Activator; }
    // The manager belongs to the loaded scene, so this is valid only after OpenWith.
    Cameras Live() { return CameraManager::Instance->CurrentCameraConfig().Camera; }
    Ref<ProximityActivator> m_Activator;
};

TEST_F(ProximityActivatorTest, TheFirstVisitShowsThePortalCameraForTwoSecondsAndLaterVisitsDoNot)
{
    OpenWith(false);
    Activator().BeginZoneInteraction();
    EXPECT_EQ(Live(), Cameras::PortalCamera);
    EXPECT_EQ(Prefs().GetInt("FirstVisitArena1", 0), 1);
    World().RunFor(1.9);
    EXPECT_EQ(Live(), Cameras::PortalCamera);
    // 2.1 s in total, past the 2 s for which the portal camera is held.
    World().RunFor(0.2);
    EXPECT_EQ(Live(), Cameras::DefaultCamera);
    Activator().EndZoneInteraction();

    // The saved FirstVisitArena1 survives this restart, so the next visit leaves the default
    // camera on.
    OpenWith(false);
    Activator().BeginZoneInteraction();
    EXPECT_EQ(Live(), Cameras::DefaultCamera);
}

TEST_F(ProximityActivatorTest, ObjectsGrowWhileThePlayerIsNearAndAreHiddenAfterShrinkingOnlyIfAsked)
{
    // Both settings go through the same visits, and only the final active state may differ: the
    // signs end at scale 0.5 either way.
    for (const bool disable : {false, true})
    {
        SCOPED_TRACE(disable ? "hidden after shrinking" : "kept at the small scale");
        OpenWith(disable);
        Activator().BeginZoneInteraction();
        World().RunFor(0.35);
        for (const Ref<GameObject>& sign : Activator().m_ActivationObjects)
        {
            EXPECT_TRUE(sign->ActiveSelf());
            EXPECT_NEAR(sign->GetTransform().GetLocalScale().x, 2.0f, 1e-4f);
        }
        Activator().EndZoneInteraction();
        // Only part of the shrink has run. With hiding turned on, a leftover end-of-shrink action
        // would fire during the next 0.35 s and fail the check below.
        World().RunFor(0.1);
        // Back before the shrink ends: the shrink's end must not hide what is growing again.
        Activator().BeginZoneInteraction();
        World().RunFor(0.35);
        for (const Ref<GameObject>& sign : Activator().m_ActivationObjects)
            EXPECT_TRUE(sign->ActiveSelf());
        Activator().EndZoneInteraction();
        World().RunFor(0.35);
        for (const Ref<GameObject>& sign : Activator().m_ActivationObjects)
        {
            EXPECT_EQ(sign->ActiveSelf(), !disable);
            EXPECT_NEAR(sign->GetTransform().GetLocalScale().x, 0.5f, 1e-4f);
        }
    }
}

// The tutorial waiting at its stop goes on once the portal is unlocked and not yet used, in play or
// at the next start, unless a selling portal has been used before.
class PortalTutorialTest : public OnboardingTest
{
protected:
    void OpenAtTheStop(const std::string& extra = "")
    {
        // Has to be saved before Open restarts, since the tutorial takes up its state on loading.
        SaveState({3, false});
        Open(true, ArenaScene() + "," + extra);
    }
    // Searched anew on each call and with inactive objects included, so it stays valid across
    // restarts.
    SellingPorta& Portal() { return *FindObjectOfType<SellingPorta>(true); }
    void SellLogs(int count)
    {
        SoldItem& item = World().Create("Sold Log").AddComponent<SoldItem>();
        for (int i = 0; i < count; ++i)
            IACustomer::OnWoodSoldEvent.Raise(item);
    }
};

TEST_F(PortalTutorialTest, UnlockingThePortalInPlayResumesTheWaitingTutorial)
{
    Launch();
    OpenAtTheStop();
    ASSERT_TRUE(Manager().IsWaiting());
    // One short of the goal: progress alone must not resume the tutorial. The 20th sale does so at
    // once, with no frame run in between.
    SellLogs(19);
    EXPECT_TRUE(Manager().IsWaiting());
    SellLogs(1);
    EXPECT_FALSE(Manager().IsWaiting());
    EXPECT_EQ(ShownSteps(), std::vector<int>{3});
}

TEST_F(PortalTutorialTest, AnUnlockedPortalAtStartResumesItUnlessAPortalWasUsedBefore)
{
    for (const int tutorialShown : {0, 1})
    {
        SCOPED_TRACE(tutorialShown);
        Launch();
        // The unlocked flag is enough by itself: no sold count is saved here, yet the portal
        // starts unlocked. Both preferences are written before OpenAtTheStop restarts, so they are
        // in place when the scene loads.
        Prefs().SetInt("Unlocked_Arena1", 1);
        Prefs().SetInt("PortalNewTut", tutorialShown);
        OpenAtTheStop();
        EXPECT_TRUE(Portal().IsUnlocked());
        // With 0 saved the tutorial goes on at start; with 1 it stays at its stop although the
        // portal is unlocked.
        EXPECT_EQ(Manager().IsWaiting(), tutorialShown == 1);
    }
}

} // namespace
} // namespace tg::test
