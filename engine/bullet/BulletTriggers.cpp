#include "engine/bullet/BulletPhysicsWorld.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace tl
{

using bullet::ColliderEntry;
using bullet::Pair;
using bullet::PairKey;
using bullet::TriggerEvent;
using bullet::TriggerMessage;

namespace
{

// The behaviours of `object` that are active hear the message; one that a handler turns off, or an
// object a handler deactivates, hears no more of it, nor anyone once the pair has ended.
template <class Lasts>
void Deliver(TriggerEvent event, GameObject& object, Collider& other, const Lasts& lasts)
{
    for (size_t i = 0; i < object.Components().size(); ++i)
    {
        if (!object.ActiveInHierarchy() || !lasts())
            return;
        auto* behaviour = dynamic_cast<Behaviour*>(object.Components()[i].get());
        if (behaviour == nullptr || !behaviour->IsActiveAndEnabled())
            continue;
        switch (event)
        {
        case TriggerEvent::Enter:
            behaviour->OnTriggerEnter(other);
            break;
        case TriggerEvent::Stay:
            behaviour->OnTriggerStay(other);
            break;
        case TriggerEvent::Exit:
            behaviour->OnTriggerExit(other);
            break;
        }
    }
}

Ref<GameObject> CarrierOf(const ColliderEntry& entry)
{
    if (entry.body == nullptr)
        return {};
    GameObject& carrier = entry.body->rigidbody->GetGameObject();
    return &carrier != &entry.collider->GetGameObject() ? Ref<GameObject>(&carrier) : Ref<GameObject>();
}

bool BySerial(const TriggerMessage& a, const TriggerMessage& b)
{
    return a.serial < b.serial;
}

} // namespace

TriggerMessage BulletPhysicsWorld::MessageFor(TriggerEvent event, const PairKey& key, const Pair& pair) const
{
    return {event,
            key,
            pair.serial,
            Ref<Collider>(pair.a->collider),
            Ref<Collider>(pair.b->collider),
            CarrierOf(*pair.a),
            CarrierOf(*pair.b)};
}

void BulletPhysicsWorld::UpdateTriggers()
{
    ++m_Step;
    std::vector<TriggerMessage> enters;
    std::vector<TriggerMessage> stays;
    std::vector<TriggerMessage> exits;

    // The narrow phase of this step has left a manifold for every close pair; a point at or below
    // zero distance means the shapes overlap.
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        if (!OwnerOf(manifold->getBody0())->trigger && !OwnerOf(manifold->getBody1())->trigger)
            continue;
        for (int j = 0; j < manifold->getNumContacts(); ++j)
        {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > 0.0f)
                continue;
            ColliderEntry* a = EntryOf(manifold->getBody0(), point.m_index0);
            ColliderEntry* b = EntryOf(manifold->getBody1(), point.m_index1);
            if (a == nullptr || b == nullptr || a == b || !GetCollisionMatrix().Collides(a->layer, b->layer))
                continue;
            if (b->serial < a->serial)
                std::swap(a, b);
            const PairKey key{a->serial, b->serial};
            auto [it, found] = m_Pairs.try_emplace(key);
            Pair& pair = it->second;
            if (found)
            {
                pair.a = a;
                pair.b = b;
                pair.serial = ++m_NextPairSerial;
                pair.step = m_Step;
                enters.push_back(MessageFor(TriggerEvent::Enter, key, pair));
            }
            else if (pair.step != m_Step)
            {
                pair.step = m_Step;
                stays.push_back(MessageFor(TriggerEvent::Stay, key, pair));
            }
        }
    }
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        if (it->second.step == m_Step)
        {
            ++it;
            continue;
        }
        if (it->second.entered)
            exits.push_back(MessageFor(TriggerEvent::Exit, it->first, it->second));
        it = m_Pairs.erase(it);
    }
    std::sort(exits.begin(), exits.end(), BySerial);

    // Exits first, so that moving from one zone into the next leaves the old one before entering.
    for (const TriggerMessage& message : exits)
        Send(message);
    for (const TriggerMessage& message : enters)
        Send(message);
    for (const TriggerMessage& message : stays)
        Send(message);
}

std::vector<TriggerMessage> BulletPhysicsWorld::LeavePairsOf(const ColliderEntry& entry)
{
    std::vector<TriggerMessage> exits;
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        if (it->second.a != &entry && it->second.b != &entry)
        {
            ++it;
            continue;
        }
        if (it->second.entered)
            exits.push_back(MessageFor(TriggerEvent::Exit, it->first, it->second));
        it = m_Pairs.erase(it);
    }
    std::sort(exits.begin(), exits.end(), BySerial);
    return exits;
}

void BulletPhysicsWorld::Send(const TriggerMessage& message)
{
    // An enter or a stay is sent only while its pair lasts: a handler may take either collider out,
    // and that sends the exit at once.
    auto lasts = [&]
    {
        if (message.event == TriggerEvent::Exit)
            return true;
        auto it = m_Pairs.find(message.key);
        if (it == m_Pairs.end())
            return false;
        if (message.event == TriggerEvent::Enter)
            it->second.entered = true;
        return true;
    };
    Collider* a = message.a.Get();
    Collider* b = message.b.Get();
    if (a == nullptr || b == nullptr || !lasts())
        return;
    Deliver(message.event, a->GetGameObject(), *b, lasts);
    if (GameObject* carrier = message.carrierA.Get())
        Deliver(message.event, *carrier, *b, lasts);
    Deliver(message.event, b->GetGameObject(), *a, lasts);
    if (GameObject* carrier = message.carrierB.Get())
        Deliver(message.event, *carrier, *a, lasts);
}

} // namespace tl
