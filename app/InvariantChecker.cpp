/*
 * Compares what the game's objects claim with each other and with the stored preferences, and
 * returns each mismatch as a line of text. The constructor takes the opening balance and listens
 * to wallet changes; Check then runs the coin, item and position tests, counts objects and samples
 * memory. Two results need history: a lost item shows only by comparison with the previous Check,
 * and memory growth is judged in Finish from the samples Check gathered.
 */
#include "app/InvariantChecker.h"

#include "game/conversion/ConvertorCustomerStall.h"
#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/core/CurrencyManager.h"
#include "game/customers/IACustomer.h"
#include "game/helpers/HelperWorker.h"
#include "game/player/IStackableItem.h"
#include "game/player/PlayerStackManager.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <unistd.h>

namespace tl::app
{
namespace
{

// Joined once on first use and then shared. It must match the key the wallets write, or the coin
// check compares them with the default of 0.
const std::string& CoinsKey()
{
    static const std::string key = std::string(tg::CurrencyManager::KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT) +
                                   std::string(tg::CurrencyName(tg::Currencies::COINS));
    return key;
}

// Gives 0 both for a key not yet written and for a world without services or preferences.
int64_t StoredCoins(const World& world)
{
    const GameServices* services = GameServices::Find(world);
    return services != nullptr && services->preferences != nullptr ? services->preferences->GetInt(CoinsKey(), 0)
                                                                   : 0;
}

// Where each item is listed: the carried stacks and the customers' hands (carriers), and the
// finders' index of loose wood. One entry per place it is listed in.
struct ItemPlaces
{
    struct Place
    {
        std::string name;
        bool carries = false;
    };
    std::map<uint64_t, std::vector<Place>> listedIn;
    std::vector<std::string> deadEntries; ///< Carriers that list a destroyed item.

    void Add(const std::vector<Ref<tg::IStackableItem>>& list, const std::string& place, bool carries)
    {
        for (const Ref<tg::IStackableItem>& item : list)
        {
            // An empty ref is recorded only for carriers; a finder's is passed over.
            if (item)
                listedIn[item->GetInstanceID()].push_back({place, carries});
            else if (carries)
                deadEntries.push_back(place);
        }
    }
};

} // namespace

// The second field of statm is the resident page count: 25600 pages of 4096 bytes come to 100 MiB.
double ResidentMemoryMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident))
        return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Coins stored before this point are part of the opening balance; later changes reach the counters
// through the event. The handler keeps the this pointer, so the object must stay at its address.
InvariantChecker::InvariantChecker(World& world, InvariantLimits limits)
    : m_World(world), m_Limits(limits), m_StartCoins(StoredCoins(world))
{
    tg::CurrencyManager::OnBalanceChangedEvent.Add(this,
                                                   [this](tg::Currencies currency, int64_t change, int32_t)
                                                   {
                                                       // Both totals only grow: a change of +30 adds 30 to
                                                       // m_Earned, one of -12 adds 12 to m_Spent.
                                                       if (currency == tg::Currencies::COINS)
                                                           (change >= 0 ? m_Earned : m_Spent) += std::abs(change);
                                                   });
}

InvariantChecker::~InvariantChecker()
{
    // The event is static and outlives this object; a handler left behind would write to destroyed
    // counters.
    tg::CurrencyManager::OnBalanceChangedEvent.RemoveAll(this);
}

std::vector<std::string> InvariantChecker::Check()
{
    std::vector<std::string> failures;
    ++m_Checks;
    CheckCoins(failures);
    CheckItems(failures);
    CheckTransforms(failures);
    const size_t objects = m_World.ObjectCount();
    m_PeakObjects = std::max(m_PeakObjects, objects);
    if (objects > m_Limits.maxObjects)
        failures.push_back(fmt::format("{} live objects, more than the limit of {}", objects, m_Limits.maxObjects));
    // One sample for each Check, in order; Finish picks its mark by position in this list.
    m_MemoryMb.push_back(ResidentMemoryMb());
    return failures;
}

void InvariantChecker::CheckCoins(std::vector<std::string>& failures)
{
    const int64_t stored = StoredCoins(m_World);
    // With 50 coins at the start, 30 earned and 12 spent, the store must hold 68. If it holds 70,
    // the message gives 20 more than at the start and 2 unaccounted.
    if (stored - m_StartCoins != m_Earned - m_Spent)
        failures.push_back(fmt::format("coins: the store holds {} more than at the start, but {} were earned and {} "
                                       "spent ({} unaccounted)",
                                       stored - m_StartCoins, m_Earned, m_Spent,
                                       stored - m_StartCoins - (m_Earned - m_Spent)));
    for (const tg::CurrencyManager* wallet : m_World.FindObjectsOfType<tg::CurrencyManager>())
        if (wallet->GetCurrencyCount(tg::Currencies::COINS) != stored)
            failures.push_back(fmt::format("coins: the wallet on {} shows {} but its key holds {}",
                                           wallet->GetGameObject().GetName(),
                                           wallet->GetCurrencyCount(tg::Currencies::COINS), stored));
}

void InvariantChecker::CheckItems(std::vector<std::string>& failures)
{
    ItemPlaces places;
    for (const tg::PlayerStackManager* stack : m_World.FindObjectsOfType<tg::PlayerStackManager>(true))
        places.Add(stack->m_ActiveStackList, "the stack of " + stack->GetGameObject().GetName(), true);
    for (const tg::IACustomer* customer : m_World.FindObjectsOfType<tg::IACustomer>(true))
        places.Add(customer->m_WoodStackList, "the hands of " + customer->GetGameObject().GetName(), true);
    for (const tg::HelperWorker* helper : m_World.FindObjectsOfType<tg::HelperWorker>(true))
        places.Add(helper->m_StackWood, "the head of " + helper->GetGameObject().GetName(), true);
    // Both machine types go through this generic lambda, which needs only the same member names,
    // not a common base.
    const auto addMachine = [&places](const auto& machine)
    {
        const std::string name = machine.GetGameObject().GetName();
        places.Add(machine.m_WaitingForRefillList, "the drop grid of " + name, true);
        places.Add(machine.m_WaitingForPickupList, "the pickup grid of " + name, true);
        // Without an active item there is nothing to add, and an empty ref would be reported as a
        // destroyed item.
        if (machine.m_ActiveItem)
            places.Add({machine.m_ActiveItem}, "the work of " + name, true);
    };
    for (const tg::ConvertorMachine* machine : m_World.FindObjectsOfType<tg::ConvertorMachine>(true))
        addMachine(*machine);
    for (const tg::PaintPoolMachine* machine : m_World.FindObjectsOfType<tg::PaintPoolMachine>(true))
        addMachine(*machine);
    for (const tg::ConvertorCustomerStall* workshop : m_World.FindObjectsOfType<tg::ConvertorCustomerStall>(true))
        if (workshop->FinishedItem())
            places.Add({workshop->FinishedItem()}, "the counter of " + workshop->GetGameObject().GetName(), true);
    // Passed as no carrier: a finder's index does not hold the item, which still lies free.
    for (const tg::WoodFinder* finder : m_World.FindObjectsOfType<tg::WoodFinder>(true))
        places.Add(finder->m_AvailableItems, "the loose wood of " + finder->GetGameObject().GetName(), false);
    for (const std::string& place : places.deadEntries)
        failures.push_back(fmt::format("items: {} lists a destroyed item", place));

    std::map<uint64_t, int> unplaced;
    for (const tg::IStackableItem* item : m_World.FindObjectsOfType<tg::IStackableItem>())
    {
        const uint64_t id = item->GetInstanceID();
        const std::string name = item->GetGameObject().GetName();
        auto listed = places.listedIn.find(id);
        int carriers = 0;
        int finders = 0;
        if (listed != places.listedIn.end())
            for (const ItemPlaces::Place& place : listed->second)
                ++(place.carries ? carriers : finders);
        // A single listing is fine. Two or more with a carrier among them fail here, such as a
        // stack plus a finder, or the same stack twice; listings by finders alone go to the branch
        // below.
        if (carriers + finders > 1 && carriers > 0)
        {
            std::string where;
            for (const ItemPlaces::Place& place : listed->second)
                where += (where.empty() ? "" : ", ") + place.name;
            failures.push_back(fmt::format("items: {} is in {} places at once: {}", name, carriers + finders, where));
        }
        else if (finders > 1)
        {
            failures.push_back(fmt::format("items: {} is indexed {} times as loose wood", name, finders));
        }
        if (carriers > 0 && item->AvailableForPickup())
            failures.push_back(fmt::format("items: {} is carried and free for pick-up at once", name));
        // Only carriers count as a place here, so an item that a finder lists but that is not free
        // for pick-up is unplaced too.
        if (carriers == 0 && !item->AvailableForPickup())
        {
            // An item between two places (flying to a stack or a customer) is in none for a moment;
            // one in none at two checks in a row is lost.
            unplaced[id] = 1;
            if (m_Unplaced.count(id) != 0)
                failures.push_back(fmt::format("items: {} has been in no place since the last check", name));
        }
    }
    // Replaces the old set, so an item that turned up again starts afresh, while one still missing
    // is reported again at the next check.
    m_Unplaced = std::move(unplaced);
}

void InvariantChecker::CheckTransforms(std::vector<std::string>& failures)
{
    int reported = 0;
    for (Scene* scene : {&m_World.GetActiveScene(), &m_World.GetSurvivorScene()})
    {
        std::vector<GameObject*> pending = m_World.RootObjectsOf(*scene);
        while (!pending.empty())
        {
            GameObject* object = pending.back();
            pending.pop_back();
            const Transform& transform = object->GetTransform();
            const Vector3 p = transform.GetPosition();
            // Every ordered comparison with NaN is false, so the limit test alone would let it
            // pass.
            const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            const float limit = m_Limits.maxCoordinate;
            // The counter moves only for bad positions, and the first ten over both scenes are
            // listed; further ones add no line.
            if ((!finite || std::abs(p.x) > limit || std::abs(p.y) > limit || std::abs(p.z) > limit) &&
                reported++ < 10)
                failures.push_back(fmt::format("transforms: {} is at ({}, {}, {})", object->GetName(), p.x, p.y, p.z));
            for (int i = 0; i < transform.GetChildCount(); ++i)
                pending.push_back(&transform.GetChild(i)->GetGameObject());
        }
    }
}

std::vector<std::string> InvariantChecker::Finish()
{
    std::vector<std::string> failures;
    // Below four samples growth is not judged. With 8 samples the mark is index 2, the third; from
    // 210 MiB there to 280 at the end is 70, over the default limit of 64.
    if (m_MemoryMb.size() >= 4)
    {
        const double mark = m_MemoryMb[m_MemoryMb.size() / 4];
        const double growth = m_MemoryMb.back() - mark;
        if (growth > m_Limits.maxMemoryGrowthMb)
            failures.push_back(fmt::format("memory: grew {:.1f} MiB from the first quarter's mark ({:.1f} MiB) to the "
                                           "end, more than {:.1f}",
                                           growth, mark, m_Limits.maxMemoryGrowthMb));
    }
    return failures;
}

std::string InvariantChecker::Summary() const
{
    // Before the first Check there are no samples, and front or back on an empty vector is
    // undefined.
    const double first = m_MemoryMb.empty() ? 0.0 : m_MemoryMb.front();
    const double last = m_MemoryMb.empty() ? 0.0 : m_MemoryMb.back();
    return fmt::format("{} checks; coins earned {}, spent {}; peak {} objects; memory {:.1f} -> {:.1f} MiB", m_Checks,
                       m_Earned, m_Spent, m_PeakObjects, first, last);
}

} // namespace tl::app
