#pragma once

#include "game/player/IStackableItemType.h"
#include "platform/core/Object.h"

#include <vector>

namespace tl
{
class World;
}

namespace tg
{
class ConvertorCustomerStall;
class GridDropZone;
class GridPickupZone;
class IStackableItem;
class PlayerStackManager;
} // namespace tg

namespace tl::autopilot
{

/// What the shown stalls buy: per kind of item (painted or not) the best price per item and how
/// many items their queued customers still want.
class Market
{
public:
    static Market Read(World& world);

    /// The best price per item a stall pays for `type` (painted ones when `painted`); 0 when none buys it.
    float Price(tg::IStackableItemType type, bool painted) const;
    /// Items of `type` (painted when `painted`) the queued customers still want.
    int Owed(tg::IStackableItemType type, bool painted) const;
    /// What a log sells for raw.
    float LogPrice() const { return Price(tg::IStackableItemType::WOOD_LOG, false); }

private:
    struct Offer
    {
        tg::IStackableItemType type;
        bool painted;
        float price;
        int owed;
    };
    Offer& OfferFor(tg::IStackableItemType type, bool painted);
    std::vector<Offer> m_Offers;
};

/// True when `item` is what a customer asking for `type` (painted when `painted`) takes.
bool Satisfies(const tg::IStackableItem& item, tg::IStackableItemType type, bool painted);
/// True when `item` is a cut shape with no paint yet.
bool Unpainted(const tg::IStackableItem& item);
/// Items on `stack` that satisfy a request for `type` (painted when `painted`).
int Carried(const tg::PlayerStackManager* stack, tg::IStackableItemType type, bool painted);

/// A conversion machine as the player uses it: the zone it is fed at, the zone its outputs are
/// picked up at, and what goes in and comes out. A convertor turns logs into shapes; a paint pool
/// paints shapes, keeping their type.
struct Yard
{
    Ref<tg::GridDropZone> drop;
    Ref<tg::GridPickupZone> pickup;
    bool paints = false;                                             ///< A paint pool.
    tg::IStackableItemType input = tg::IStackableItemType::WOOD_LOG; ///< A convertor's input.
    tg::IStackableItemType output = tg::IStackableItemType::SHAPE_STAR; ///< A convertor's output.
    int inputsPerOutput = 1;
    int dropped = 0; ///< Items on the drop grid and in the machine's work.
    int ready = 0;   ///< Outputs on the pickup grid.
    bool dropRoom = false;

    /// The drop zone takes `item` from the stack.
    bool Takes(const tg::IStackableItem& item) const;
    /// What `item` will be once through the machine: a request it then satisfies.
    tg::IStackableItemType OutputOf(const tg::IStackableItem& item) const;
};

/// Watches a count while the player stands in a zone that moves items one at a time: it has
/// settled once the count has not changed for `seconds` (the grid full, nothing more to take).
class CountWatch
{
public:
    /// Starts over at `count`.
    void Reset(int count, double time);
    /// True once `count` has stayed the same for `seconds`.
    bool Settled(int count, double time, double seconds);

private:
    int m_Count = 0;
    double m_Since = 0.0;
};

/// The name a player gives the yard ("convertor", "paint pool").
const char* YardName(const Yard& yard);

/// Every conversion machine whose zones are both shown (on land bought).
std::vector<Yard> FindYards(World& world);
/// True when one of `yards` is a paint pool.
bool AnyPaintPool(const std::vector<Yard>& yards);
/// The stalls want more of what `yard` makes than `stack` carries (a convertor's shapes painted
/// too, when `paintPool`).
bool OutputWanted(const Market& market, const Yard& yard, const tg::PlayerStackManager* stack, bool paintPool);

/// Coins one log brings when it goes through a workshop for its customers; 0 when they want nothing.
float WorkshopPricePerLog(const tg::ConvertorCustomerStall& workshop);

} // namespace tl::autopilot
