#include "engine/bullet/BulletPhysicsWorld.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace tl
{

using bullet::ColliderEntry;
using bullet::Heard;
using bullet::Pair;
using bullet::PairKey;
using bullet::TriggerEvent;
using bullet::TriggerMessage;

namespace
{

uint32_t HookOf(TriggerEvent event)
{
    switch (event)
    {
    case TriggerEvent::Enter:
        return HOOK_TRIGGER_ENTER;
    case TriggerEvent::Stay:
        return HOOK_TRIGGER_STAY;
    case TriggerEvent::Exit:
        return HOOK_TRIGGER_EXIT;
    }
    return HOOK_NONE;
}

// The active behaviours of `object` whose types handle the message hear it; one that a handler turns
// off, or an object a handler deactivates, hears no more of it, nor anyone once the pair has ended.
// An enter is noted for the exit handlers too: if the pair ends while the enter goes out, the exit
// goes to those it reached.
template <class Lasts, class Note>
void Deliver(TriggerEvent event, GameObject& object, Collider& other, const Lasts& lasts, const Note& note)
{
    const uint32_t hook = HookOf(event);
    const uint32_t wanted = event == TriggerEvent::Enter ? hook | HOOK_TRIGGER_EXIT : hook;
    for (size_t i = 0; i < object.Components().size(); ++i)
    {
        Component& component = *object.Components()[i];
        const uint32_t hooks = component.Type().hooks;
        if ((hooks & wanted) == 0)
            continue;
        if (!object.ActiveInHierarchy() || !lasts())
            return;
        // Only behaviour types have trigger hooks.
        auto& behaviour = static_cast<Behaviour&>(component);
        if (!behaviour.IsActiveAndEnabled())
            continue;
        note(behaviour);
        if ((hooks & hook) == 0)
            continue;
        switch (event)
        {
        case TriggerEvent::Enter:
            behaviour.OnTriggerEnter(other);
            break;
        case TriggerEvent::Stay:
            behaviour.OnTriggerStay(other);
            break;
        case TriggerEvent::Exit:
            behaviour.OnTriggerExit(other);
            break;
        }
    }
}

Ref<GameObject> CarrierOf(const ColliderEntry& entry)
{
    if (entry.body == nullptr || entry.body->gameObject == entry.gameObject)
        return {};
    return Ref<GameObject>(entry.body->gameObject);
}

bool BySerial(const TriggerMessage& a, const TriggerMessage& b)
{
    return a.serial < b.serial;
}

// A pair that has sent an enter, or is sending it, owes an exit.
bool OwesExit(const Pair& pair)
{
    return pair.entered || pair.entering != nullptr;
}

} // namespace

TriggerMessage BulletPhysicsWorld::MessageFor(TriggerEvent event, const PairKey& key, const Pair& pair) const
{
    TriggerMessage message;
    message.event = event;
    message.key = key;
    message.serial = pair.serial;
    message.a = pair.a->collider;
    message.b = pair.b->collider;
    message.carrierA = CarrierOf(*pair.a);
    message.carrierB = CarrierOf(*pair.b);
    if (event == TriggerEvent::Exit && pair.entering != nullptr)
    {
        message.onlyHeard = true;
        message.heard = *pair.entering;
    }
    return message;
}

void BulletPhysicsWorld::UpdateTriggers()
{
    ++m_Step;
    // Kept from step to step so that their storage is reused; nothing below runs this again.
    std::vector<TriggerMessage>& enters = m_Enters;
    std::vector<bullet::Stay>& stays = m_Stays;
    std::vector<TriggerMessage>& exits = m_Exits;
    enters.clear();
    stays.clear();
    exits.clear();

    // The narrow phase of this step has left a manifold for every close pair; a point at or below
    // zero distance means the shapes overlap.
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        if (!OwnerOf(manifold->getBody0())->trigger && !OwnerOf(manifold->getBody1())->trigger)
            continue;
        // The points of one manifold mostly name the same two colliders (always, without a compound).
        const ColliderEntry* lastA = nullptr;
        const ColliderEntry* lastB = nullptr;
        for (int j = 0; j < manifold->getNumContacts(); ++j)
        {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > 0.0f)
                continue;
            ColliderEntry* a = EntryOf(manifold->getBody0(), point.m_index0);
            ColliderEntry* b = EntryOf(manifold->getBody1(), point.m_index1);
            if (a == lastA && b == lastB)
                continue;
            lastA = a;
            lastB = b;
            if (a == nullptr || b == nullptr || a == b || !GetCollisionMatrix().Collides(a->layer, b->layer))
                continue;
            if (b->serial < a->serial)
                std::swap(a, b);
            const PairKey key{a->serial, b->serial};
            // A pair found again mostly is the one its first side was last found in.
            bool found = false;
            if (a->recent == nullptr || a->recent->b != b)
            {
                auto emplaced = m_Pairs.try_emplace(key);
                a->recent = &emplaced.first->second;
                found = emplaced.second;
            }
            Pair& pair = *a->recent;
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
                stays.push_back({key, &pair});
            }
        }
    }
    // Every pair found in this step sends an enter or a stay: when they are all of them, none ended.
    const bool someEnded = enters.size() + stays.size() < m_Pairs.size();
    for (auto it = m_Pairs.begin(); someEnded && it != m_Pairs.end();)
    {
        if (it->second.step == m_Step)
        {
            ++it;
            continue;
        }
        if (OwesExit(it->second))
            exits.push_back(MessageFor(TriggerEvent::Exit, it->first, it->second));
        it = ErasePair(it);
    }
    std::sort(exits.begin(), exits.end(), BySerial);

    // Exits first, so that moving from one zone into the next leaves the old one before entering.
    for (const TriggerMessage& message : exits)
        Send(message);
    for (const TriggerMessage& message : enters)
        Send(message);
    SendStays();
    // Let go of the colliders and objects the messages held.
    enters.clear();
    stays.clear();
    exits.clear();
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
        if (OwesExit(it->second))
            exits.push_back(MessageFor(TriggerEvent::Exit, it->first, it->second));
        it = ErasePair(it);
        ++m_PairsEnded;
    }
    std::sort(exits.begin(), exits.end(), BySerial);
    return exits;
}

void BulletPhysicsWorld::Send(const TriggerMessage& message)
{
    Collider* a = message.a.Get();
    Collider* b = message.b.Get();
    if (a == nullptr || b == nullptr)
        return;
    if (message.onlyHeard)
    {
        for (const auto& [ref, sideA] : message.heard)
            if (Behaviour* behaviour = ref.Get(); behaviour != nullptr && behaviour->IsActiveAndEnabled() &&
                                                  behaviour->GetGameObject().ActiveInHierarchy())
                behaviour->OnTriggerExit(sideA ? *b : *a);
        return;
    }

    // An enter or a stay goes out only while its pair lasts: a handler may take either collider out,
    // which sends the exit at once (for an enter, to those who have heard it so far). Pairs end only
    // then, so the pair is looked up again only once some pair has ended.
    const bool exit = message.event == TriggerEvent::Exit;
    Pair* pair = exit ? nullptr : FindPair(message.key);
    uint64_t ended = m_PairsEnded;
    auto lasts = [&]
    {
        if (exit)
            return true;
        if (ended != m_PairsEnded)
        {
            pair = FindPair(message.key);
            ended = m_PairsEnded;
        }
        return pair != nullptr;
    };
    const bool entering = message.event == TriggerEvent::Enter;
    Heard heard;
    if (entering)
    {
        if (pair == nullptr)
            return;
        pair->entering = &heard;
    }
    auto noteA = [&](Behaviour& behaviour)
    {
        if (entering)
            heard.emplace_back(&behaviour, true);
    };
    auto noteB = [&](Behaviour& behaviour)
    {
        if (entering)
            heard.emplace_back(&behaviour, false);
    };
    Deliver(message.event, a->GetGameObject(), *b, lasts, noteA);
    if (GameObject* carrier = message.carrierA.Get())
        Deliver(message.event, *carrier, *b, lasts, noteA);
    Deliver(message.event, b->GetGameObject(), *a, lasts, noteB);
    if (GameObject* carrier = message.carrierB.Get())
        Deliver(message.event, *carrier, *a, lasts, noteB);
    if (entering && lasts())
    {
        pair->entering = nullptr;
        pair->entered = true;
    }
}

// A stay needs no message of its own: its pair holds both colliders while it lasts, and the objects
// it goes to are those of the colliders and bodies as they are when it is sent.
void BulletPhysicsWorld::SendStays()
{
    const uint64_t noted = m_PairsEnded;
    // Index, not iterator: a handler may end pairs, never add stays.
    for (size_t i = 0; i < m_Stays.size(); ++i)
    {
        const bullet::Stay& stay = m_Stays[i];
        Pair* pair = m_PairsEnded == noted ? stay.pair : FindPair(stay.key);
        if (pair == nullptr)
            continue;
        uint64_t ended = m_PairsEnded;
        auto lasts = [&]
        {
            if (ended != m_PairsEnded)
            {
                pair = FindPair(stay.key);
                ended = m_PairsEnded;
            }
            return pair != nullptr;
        };
        auto none = [](Behaviour&) {};
        // Each side's entry lives while the pair does: read them before a handler can end it.
        Collider& a = *pair->a->collider;
        Collider& b = *pair->b->collider;
        GameObject& objectB = *pair->b->gameObject;
        const Ref<GameObject> carrierA = CarrierOf(*pair->a);
        const Ref<GameObject> carrierB = CarrierOf(*pair->b);
        Deliver(TriggerEvent::Stay, *pair->a->gameObject, b, lasts, none);
        if (GameObject* carrier = carrierA.Get())
            Deliver(TriggerEvent::Stay, *carrier, b, lasts, none);
        Deliver(TriggerEvent::Stay, objectB, a, lasts, none);
        if (GameObject* carrier = carrierB.Get())
            Deliver(TriggerEvent::Stay, *carrier, a, lasts, none);
    }
}

BulletPhysicsWorld::PairMap::iterator BulletPhysicsWorld::ErasePair(PairMap::iterator it)
{
    Pair& pair = it->second;
    for (ColliderEntry* side : {pair.a, pair.b})
        if (side->recent == &pair)
            side->recent = nullptr;
    return m_Pairs.erase(it);
}

Pair* BulletPhysicsWorld::FindPair(const PairKey& key)
{
    auto it = m_Pairs.find(key);
    return it != m_Pairs.end() ? &it->second : nullptr;
}

} // namespace tl
