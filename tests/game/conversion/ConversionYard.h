#pragma once

#include "game/conversion/ConvertorCustomerStall.h"
#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/conversion/ShapesPool.h"
#include "game/player/ShapesWood.h"
#include "tests/game/customers/CustomerYard.h"

#include <string>
#include <string_view>

namespace tg::test
{

/// The customers' yard with the shipped conversion templates: the shapes pool, a convertor
/// ("Convertor") at (−9, 0, −9), a paint pool ("Paint Pool") at (9, 0, −9) and a workshop stall
/// ("Workshop") at (−8, 0, 10) paying at the yard's cash counter. Each `…Fields` adds fields to that
/// component ("name": value pairs). The player stands clear of every zone: tests enter a zone
/// the way the player's trigger routing does.
class ConversionYard : public CustomerYard
{
protected:
    struct Setup
    {
        std::string_view convertor = {};
        std::string_view paint = {};
        std::string_view workshop = {};
        std::string_view extra = {};
    };
    void BuildConversion(const Setup& setup);
    void BuildConversion();

    ConvertorMachine& Convertor();
    PaintPoolMachine& Paint();
    ConvertorCustomerStall& Workshop();
    ShapesPool& Pool();
    template <class Zone>
    Zone& ZoneOf(std::string_view machine)
    {
        return *World()->Find(machine)->template GetComponentInChildren<Zone>();
    }

    /// Puts `count` fresh logs onto the player's stack as picking them up does: no longer pickable.
    void CarryLogs(int count);
    /// A fresh shape of `type` from the pool, active, put straight onto the player's stack.
    ShapesWood& GiveShape(IStackableItemType type);
    /// Items of `type` on the player's stack.
    int Carried(IStackableItemType type);
};

} // namespace tg::test
