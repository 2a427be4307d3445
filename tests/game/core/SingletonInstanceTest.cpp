/*
 * Checks the rules of SingletonInstance: the instance is made on first use if there is none,
 * outlives scene loads, and a later duplicate gives way to it. Two small behaviours are registered
 * so that scene text can name them, one being the singleton and the other reading it during its
 * own creation. That covers the order in which an instance is looked up before its own creation
 * step has run.
 */
#include "game/core/SingletonInstance.h"

#include "platform/core/Scene.h"
#include "tests/game/GameTest.h"

namespace tg::test
{

class TestSingleton : public SingletonInstance<TestSingleton>
{
};

// Reads the singleton in its own creation step, before the singleton of its scene has run its own.
class EarlySingletonReader : public tl::Behaviour
{
public:
    void OnCreate() override { found = TestSingleton::Instance(); }
    TestSingleton* found = nullptr;
};

TL_REGISTER(TestSingleton)
{
    type.Base<tl::Behaviour>();
}
TL_REGISTER(EarlySingletonReader)
{
    // The negative order puts the reader's creation step ahead of the singleton's, even though the
    // scene lists the singleton first.
    type.Base<tl::Behaviour>().ExecutionOrder(-10);
}

namespace
{

using namespace tl;

class SingletonInstanceTest : public GameTest
{
};

TEST_F(SingletonInstanceTest, AMissingInstanceIsMadeOnFirstUseAndSurvivesSceneLoads)
{
    Launch();
    LoadLevel(1);
    TestSingleton* made = TestSingleton::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject().GetName(), "TestSingleton");
    // Being in the survivor scene is what lets it outlast the level load below.
    EXPECT_EQ(made->GetGameObject().GetScene(), &World()->GetSurvivorScene());
    EXPECT_EQ(TestSingleton::Instance(), made);

    LoadLevel(2);
    EXPECT_EQ(TestSingleton::Instance(), made);
    EXPECT_TRUE(made->IsAlive());

    // A T placed in the next scene destroys its own object when it comes alive.
    const SceneLoadResult loaded = LoadSceneText(R"({"objects": [
        {"id": "late", "name": "Late Singleton", "components": [{"type": "TestSingleton"}]}
    ]})");
    ASSERT_EQ(loaded.roots.size(), 1u);
    // A Ref can still be tested after its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> late(loaded.roots[0]);
    World().Step();
    EXPECT_FALSE(late);
    EXPECT_EQ(TestSingleton::Instance(), made);
}

TEST_F(SingletonInstanceTest, ATFoundByAnotherCreationStepBeforeItsOwnKeepsItsObject)
{
    Launch();
    const SceneLoadResult loaded = LoadSceneText(R"({"objects": [
        {"id": "singleton", "name": "Scene Singleton", "components": [{"type": "TestSingleton"}]},
        {"id": "reader", "name": "Reader", "components": [{"type": "EarlySingletonReader"}]}
    ]})");
    ASSERT_EQ(loaded.roots.size(), 2u);
    Ref<GameObject> object(loaded.roots[0]);
    TestSingleton* placed = object->GetComponent<TestSingleton>();
    // The lookup finds the component already placed in the scene and does not make another.
    EXPECT_EQ(loaded.roots[1]->GetComponent<EarlySingletonReader>()->found, placed);

    World().Step();
    // When its own creation step comes, the singleton is already the instance. It must recognise
    // itself there and not destroy its object as a duplicate.
    ASSERT_TRUE(object);
    EXPECT_EQ(TestSingleton::Instance(), placed);
    EXPECT_EQ(object->GetScene(), &World()->GetSurvivorScene());
    EXPECT_EQ(World()->FindObjectsOfType<TestSingleton>().size(), 1u);
}

TEST_F(SingletonInstanceTest, AComponentThatIsNotTheTypeItStoresIsAnError)
{
    // Passes TestSingleton as the type to store without being one, so it cannot be used as the
    // instance.
    class NotTheSingleton : public SingletonInstance<TestSingleton>
    {
    };
    Launch();
    World().Add<NotTheSingleton>("Wrong");
    EXPECT_TRUE(World().LogContains("which is not a TestSingleton", LogLevel::Error));
}

} // namespace
} // namespace tg::test
