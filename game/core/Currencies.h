#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tg
{

/// The wallet's currencies. The constant's name is part of the balance's preferences key.
enum class Currencies : int32_t
{
    COINS = 0,
    SURFBOARD = 1,
};

/// Every currency, in declaration order.
inline constexpr std::array<Currencies, 2> AllCurrencies = {Currencies::COINS, Currencies::SURFBOARD};

/// The constant's name as written ("COINS"); empty for a value that is none.
std::string_view CurrencyName(Currencies currency);

} // namespace tg
