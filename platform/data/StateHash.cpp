/*
 * Reduces the state of a run to one 64-bit number, so two runs can be compared frame by frame.
 * HashWorldState feeds a single StateHasher with the clock, then both scenes, then the bodies,
 * then the navigation agents. The hash depends on order, so moving a step or visiting objects in
 * another order changes the result even when the state is the same.
 */
#include "platform/data/StateHash.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneWriter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

#include <bit>

namespace tl
{
namespace
{

void AddVector(StateHasher& hasher, const Vector3& v)
{
    hasher.Add(v.x);
    hasher.Add(v.y);
    hasher.Add(v.z);
}

void AddQuaternion(StateHasher& hasher, const Quaternion& q)
{
    hasher.Add(q.x);
    hasher.Add(q.y);
    hasher.Add(q.z);
    hasher.Add(q.w);
}

// Goes depth first, each parent before its children, so the sequence follows the hierarchy and
// reordering siblings changes the hash.
void AddWorldTransforms(StateHasher& hasher, const GameObject& object)
{
    const Transform& transform = object.GetTransform();
    AddVector(hasher, transform.GetPosition());
    AddQuaternion(hasher, transform.GetRotation());
    for (int i = 0; i < transform.GetChildCount(); ++i)
        AddWorldTransforms(hasher, transform.GetChild(i)->GetGameObject());
}

void AddScene(StateHasher& hasher, World& world, Scene& scene, const ContentLibrary* library)
{
    const std::vector<GameObject*> roots = world.RootObjectsOf(scene);
    // The scene text holds local transforms only, which is why the world transforms follow in a
    // pass of their own.
    hasher.Add(WriteData(WriteSceneData(roots, library), -1));
    for (const GameObject* root : roots)
        AddWorldTransforms(hasher, *root);
}

} // namespace

void StateHasher::Add(std::string_view bytes)
{
    for (char c : bytes)
    {
        // Without the cast, a negative char would sign-extend and flip the upper 56 bits of the
        // hash as well.
        m_Hash ^= static_cast<unsigned char>(c);
        m_Hash *= 1099511628211ull;
    }
    // A separator, so that "ab"+"c" and "a"+"bc" differ.
    m_Hash ^= 0xffu;
    m_Hash *= 1099511628211ull;
}

void StateHasher::Add(uint64_t value)
{
    for (int i = 0; i < 8; ++i)
    {
        // Takes the lowest byte first by shifting, so the result does not depend on the machine's
        // byte order: 0x0102 feeds 02, 01, then six zeros. The width is fixed, so no separator is
        // needed.
        m_Hash ^= (value >> (8 * i)) & 0xffu;
        m_Hash *= 1099511628211ull;
    }
}

void StateHasher::Add(float value)
{
    // Widening picks the uint64_t overload; a bare uint32_t would be ambiguous between it and
    // float.
    Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value)));
}

uint64_t HashWorldState(World& world)
{
    StateHasher hasher;
    hasher.Add(world.GetClock().FrameCount());
    hasher.Add(std::bit_cast<uint64_t>(world.GetClock().GameTime()));
    const ContentLibrary* library = world.GetSystem<ContentLibrary>();
    AddScene(hasher, world, world.GetActiveScene(), library);
    AddScene(hasher, world, world.GetSurvivorScene(), library);

    for (const Rigidbody* body : world.FindObjectsOfType<Rigidbody>(true))
    {
        AddVector(hasher, body->GetPosition());
        AddQuaternion(hasher, body->GetRotation());
        AddVector(hasher, body->GetVelocity());
        AddVector(hasher, body->GetAngularVelocity());
        hasher.Add(static_cast<uint64_t>(body->IsSleeping()));
    }
    for (const NavMeshAgent* agent : world.FindObjectsOfType<NavMeshAgent>(true))
    {
        AddVector(hasher, agent->GetVelocity());
        AddVector(hasher, agent->GetDestination());
        hasher.Add(static_cast<uint64_t>(agent->HasPath()));
        hasher.Add(static_cast<uint64_t>(agent->GetPathStatus()));
        hasher.Add(agent->GetRemainingDistance());
    }
    return hasher.Value();
}

} // namespace tl
