#include "app/autopilot/FeedYardGoal.h"

#include "app/autopilot/Hands.h"
#include "app/autopilot/PickUpLogsGoal.h"
#include "game/conversion/GridZones.h"
#include "game/player/IStackableItem.h"
#include "game/player/PlayerStackManager.h"

#include <algorithm>
#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

using tg::IStackableItemType;

/// Coins an input brings through a convertor (0: not worth it). It is worth its logs while the
/// stalls want more of its shape than is made or carried, and a log brings more as a part of that
/// shape (painted, when a paint pool stands by) than raw.
float ConvertorPays(const Sight& sight, const Market& market, const Yard& yard, bool paintPool)
{
    const float shape = std::max(market.Price(yard.output, false),
                                 paintPool ? market.Price(yard.output, true) : 0.0f);
    const float perInput = shape / static_cast<float>(yard.inputsPerOutput);
    if (perInput <= market.Price(yard.input, false))
        return 0.0f;
    const int owed = market.Owed(yard.output, false) + (paintPool ? market.Owed(yard.output, true) : 0);
    const int coming = yard.ready + yard.dropped / yard.inputsPerOutput + Carried(sight.stack, yard.output, false);
    return owed > coming ? perInput : 0.0f;
}

/// A paint pool is worth a shape that sells for more painted, while painted ones are still wanted.
bool PaintPays(const Sight& sight, const Market& market, const Yard& yard, IStackableItemType shape)
{
    if (market.Price(shape, true) <= market.Price(shape, false))
        return false;
    return market.Owed(shape, true) > yard.ready + yard.dropped + Carried(sight.stack, shape, true);
}

} // namespace

int FeedYardGoal::Offered(const Sight& sight, const Yard& yard)
{
    int offered = 0;
    if (sight.stack != nullptr)
        for (const Ref<tg::IStackableItem>& item : sight.stack->m_ActiveStackList)
            offered += item && yard.Takes(*item) ? 1 : 0;
    return offered;
}

std::optional<FeedYardGoal::Choice> FeedYardGoal::Choose(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding || sight.carried == 0)
        return std::nullopt;
    const std::vector<Yard> yards = FindYards(sight.world);
    if (yards.empty())
        return std::nullopt;
    const Market market = Market::Read(sight.world);
    const bool paintPool = AnyPaintPool(yards);
    std::optional<Choice> best;
    float nearest = 0.0f;
    for (const Yard& yard : yards)
    {
        if (!yard.dropRoom || !yard.drop || Offered(sight, yard) == 0)
            continue;
        float perItem = 0.0f;
        if (!yard.paints)
        {
            perItem = ConvertorPays(sight, market, yard, paintPool);
        }
        else
        {
            // The paint pool takes every carried item that is not a log: only go when all of them
            // are shapes worth painting, so that nothing sold as it is gets held up there.
            bool pays = true;
            for (const Ref<tg::IStackableItem>& item : sight.stack->m_ActiveStackList)
                if (item && yard.Takes(*item))
                {
                    pays = pays && Unpainted(*item) && PaintPays(sight, market, yard, item->ItemType());
                    perItem = std::max(perItem, market.Price(item->ItemType(), true));
                }
            perItem = pays ? perItem : 0.0f;
        }
        const float distance = sight.DistanceTo(ZoneSpot(*yard.drop));
        if (perItem > 0.0f && (!best || distance < nearest))
        {
            best = Choice{yard, perItem};
            nearest = distance;
        }
    }
    return best;
}

float FeedYardGoal::Worth(const Sight& sight)
{
    const std::optional<Choice> choice = Choose(sight);
    if (!choice)
        return 0.0f;
    if (choice->yard.paints)
        return kWorthPaint;
    const bool loaded = sight.Full() || PickUpLogsGoal::Loose(sight.world).empty();
    return (loaded ? kWorthLoaded : kWorthPartial) + kWorthPerCoin * choice->perItem;
}

void FeedYardGoal::Begin(const Sight& sight)
{
    const std::optional<Choice> choice = Choose(sight);
    m_Yard.reset();
    if (choice)
        m_Yard = choice->yard;
    if (m_Yard)
        Visit(ZoneSpot(*m_Yard->drop), 0.4f);
}

bool FeedYardGoal::StillThere(const Sight& sight)
{
    return m_Yard && m_Yard->drop && Shown(&m_Yard->drop->GetGameObject()) && Offered(sight, *m_Yard) > 0;
}

Progress FeedYardGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    const int offered = Offered(sight, *m_Yard);
    if (offered == 0)
        return Progress::Done;
    if (sight.time == since)
        m_Taken.Reset(offered, sight.time);
    return m_Taken.Settled(offered, sight.time, kStillSeconds) ? Progress::Done : Progress::Running;
}

std::string FeedYardGoal::Doing() const
{
    if (!m_Yard)
        return "feed";
    return fmt::format("feed the {} at {}", YardName(*m_Yard), Where(Spot()));
}

} // namespace tl::autopilot
