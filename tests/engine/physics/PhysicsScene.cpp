/*
 * Builds the objects that the physics tests share and filters the messages recorded by TriggerLog.
 * The scene's constructor puts Bullet physics into the test world, and each builder then creates
 * an object there, places it, adds its collider and returns it for further changes. Ground, zones
 * and boxes get no rigidbody, so they are static unless a test adds one or parents them to an
 * object that has one.
 */
#include "tests/engine/physics/PhysicsScene.h"

#include <algorithm>

namespace tl::test
{

// PhysicsDataTest names TriggerLog as a component type in its scene text, so the class needs a
// registration of its own.
TL_REGISTER(TriggerLog)
{
    type.Base<Behaviour>();
}

int TriggerLog::Count(const std::string& kind) const
{
    // The colon ends the match at the whole kind: "enter" finds "enter:Player", while a partial
    // word such as "ent" counts nothing.
    const std::string prefix = kind + ":";
    return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                          [&](const std::string& h) { return h.rfind(prefix, 0) == 0; }));
}

std::vector<std::string> TriggerLog::Changes() const
{
    // Stays repeat for as long as two colliders touch, so a test that compares exact lists needs
    // them left out; `heard` itself keeps them.
    std::vector<std::string> changes;
    for (const std::string& h : heard)
        if (h.rfind("stay:", 0) != 0)
            changes.push_back(h);
    return changes;
}

// Members are initialised in the order the class declares them, so `w` must stay declared before
// `physics`, whose initialiser uses it.
PhysicsScene::PhysicsScene(float frameDt) : w(frameDt), physics(InstallBulletPhysics(w.Get()))
{
}

GameObject& PhysicsScene::Ground(float top, int layer)
{
    GameObject& ground = w.Create("ground");
    ground.SetLayer(layer);
    // The box is 1 thick and centred on its object, so the centre goes half a unit below the top:
    // a top of -5 puts it at -5.5.
    ground.GetTransform().SetPosition({0.0f, top - 0.5f, 0.0f});
    ground.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
    return ground;
}

GameObject& PhysicsScene::Zone(std::string name, const Vector3& position, const Vector3& size, int layer)
{
    GameObject& zone = w.Create(std::move(name));
    zone.SetLayer(layer);
    zone.GetTransform().SetPosition(position);
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return zone;
}

GameObject& PhysicsScene::Ball(std::string name, const Vector3& position, float radius, bool kinematic,
                               bool trigger)
{
    GameObject& ball = w.Create(std::move(name));
    ball.GetTransform().SetPosition(position);
    ball.AddComponent<Rigidbody>().SetKinematic(kinematic);
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetTrigger(trigger);
    return ball;
}

GameObject& PhysicsScene::Box(std::string name, const Vector3& position, const Vector3& size,
                              GameObject* parent)
{
    GameObject& box = w.Create(std::move(name), parent);
    box.GetTransform().SetPosition(position);
    box.AddComponent<BoxCollider>().SetSize(size);
    return box;
}

} // namespace tl::test
