/*
 * Builds the small scene that the customer tests run in and gives them the means to find its
 * objects, make logs and let time pass. The scene is assembled as JSON text and loaded over level
 * 1, and tests then step it themselves. The lookups search the world on each call and keep
 * nothing, so they need a built scene. The event log works apart from the yard and listens to
 * events shared by all customers for as long as it lives.
 */
#include "tests/game/customers/CustomerYard.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace tg::test
{

CustomerEventLog::CustomerEventLog()
{
    // Both handlers capture this, so the log must stay at one address; that is why it cannot be
    // copied.
    m_Sold = IACustomer::OnWoodSoldEvent.Add(this, [this](IStackableItem&) { events.push_back("sold"); });
    m_Served = IACustomer::OnCustomerServedEvent.Add(this,
                                                     [this](IACustomer& customer)
                                                     {
                                                         events.push_back("served");
                                                         served.push_back(&customer);
                                                     });
}

CustomerEventLog::~CustomerEventLog()
{
    // The events are static and outlive the log, so a handler left behind would write into a
    // destroyed object.
    IACustomer::OnWoodSoldEvent.Remove(m_Sold);
    IACustomer::OnCustomerServedEvent.Remove(m_Served);
}

std::string CustomerYardText(std::string_view stall, std::string_view extra)
{
    std::string text = R"({"objects": [
        {"id": "navigation", "name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"m_Size": [30, 1, 30]}},
            {"type": "NavMeshBox", "fields": {"m_Size": [30, 1, 30]}}]},
        {"id": "joystick", "name": "Joystick", "components": [{"type": "VirtualJoystick"}]},
        {"id": "player", "template": "Player", "transform": {"position": [0, 0, 6]},
         "components": [{"type": "MovementHandler", "fields": {"m_Joystick": "@joystick"}}]},
        {"id": "counter", "template": "CashCounter", "transform": {"position": [5, 0, -2]}},
        {"id": "stall", "template": "CustomerStall", "components": [
            {"type": "CustomerStall", "fields": {"m_CashCounter": "@counter")";
    // The text so far ends inside the stall's open fields, right after m_CashCounter. More fields
    // need a comma before them, and with none there must be no comma, or the JSON would be
    // invalid.
    if (!stall.empty())
        text += std::string(", ") + std::string(stall);
    // Closes the fields, the component, the component list and the stall; the object list stays
    // open for the extra objects.
    text += "}}]}";
    if (!extra.empty())
        text += std::string(", ") + std::string(extra);
    text += "]}";
    return text;
}

void CustomerYard::Build(std::string_view stall, std::string_view extra)
{
    Launch();
    LoadLevel(1);
    LoadSceneText(CustomerYardText(stall, extra));
}

CustomerStall& CustomerYard::Stall(std::string_view name)
{
    tl::GameObject* object = World()->Find(name);
    EXPECT_NE(object, nullptr) << "no stall " << name;
    return *object->GetComponent<CustomerStall>();
}

CashCounter& CustomerYard::Counter()
{
    return *World()->Find("Cash Counter")->GetComponent<CashCounter>();
}

PlayerStackManager& CustomerYard::Stack()
{
    return *World()->FindObjectOfType<PlayerStackManager>();
}

Wood& MakeLooseLog()
{
    tl::GameObject* log = tl::World::Current().GetSystem<tl::ContentLibrary>()->GetTemplate("Log");
    EXPECT_NE(log, nullptr);
    Wood& wood = *tl::Instantiate(*log).GetComponent<Wood>();
    wood.DeactivateRB();
    return wood;
}

Wood& CustomerYard::NewLog()
{
    return MakeLooseLog();
}

Wood& CustomerYard::GiveLog()
{
    Wood& wood = NewLog();
    Stack().AddItemInStack(wood);
    return wood;
}

void CustomerYard::GiveLogs(int count)
{
    for (int i = 0; i < count; ++i)
        GiveLog();
}

bool CustomerYard::RunUntil(const std::function<bool()>& done, double seconds)
{
    // The added frame makes up for rounding down and means that even 0 seconds gives one step. At
    // 60 frames a second, 10 s come to about 601.
    const int frames = static_cast<int>(seconds / World().FrameDt()) + 1;
    for (int i = 0; i < frames; ++i)
    {
        // Tested before the step, so a condition that already holds costs no time; the last step
        // is followed by one more test below.
        if (done())
            return true;
        World().Step();
    }
    return done();
}

IACustomer& CustomerYard::WaitingFront(std::string_view stall)
{
    CustomerStall& target = Stall(stall);
    EXPECT_TRUE(RunUntil([&] { return target.IsCustomerWaiting(); })) << "no customer waits at " << stall;
    return *target.GetFirstCustomer();
}

int CustomerYard::CoinValueOnCounter()
{
    int value = 0;
    // A coin that has been removed leaves an empty Ref, which adds nothing.
    for (const tl::Ref<CoinPickup>& coin : Counter().m_CoinsOnCounter)
        if (coin)
            value += coin->CoinValue;
    return value;
}

} // namespace tg::test
