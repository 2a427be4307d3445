#pragma once

#include "engine/bullet/BulletPhysics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

namespace tl::test
{

/// Writes down the trigger messages its object hears, as "enter:other", "stay:other", "exit:other".
class TriggerLog : public Behaviour
{
public:
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

    /// How many messages of `kind` ("enter", "stay", "exit") it heard.
    int Count(const std::string& kind) const;
    /// The messages other than stays, in order.
    std::vector<std::string> Changes() const;

    std::vector<std::string> heard;

private:
    void Note(const char* kind, Collider& other)
    {
        heard.push_back(std::string(kind) + ":" + other.GetGameObject().GetName());
    }
};

/// Counts fixed steps.
class StepCounter : public Behaviour
{
public:
    void OnFixedUpdate() override { ++steps; }
    int steps = 0;
};

/// A test world with Bullet physics, and builders for the objects the tests use.
class PhysicsScene
{
public:
    explicit PhysicsScene(float frameDt = 1.0f / 60.0f);

    TestWorld w;
    PhysicsWorld& physics;

    /// A static box 40 × 1 × 40 whose top is at height `top`.
    GameObject& Ground(float top = 0.0f, int layer = 0);
    /// A static trigger box.
    GameObject& Zone(std::string name, const Vector3& position, const Vector3& size, int layer = 0);
    /// An object at `position` with a body (kinematic or not) and a sphere collider.
    GameObject& Ball(std::string name, const Vector3& position, float radius, bool kinematic,
                     bool trigger = false);
    GameObject& Box(std::string name, const Vector3& position, const Vector3& size,
                    GameObject* parent = nullptr);
};

} // namespace tl::test
