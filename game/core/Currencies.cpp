/*
 * Registers the currency names during static initialisation and reads them back from that
 * registration by enum value.
 */
#include "game/core/Currencies.h"

#include "platform/data/Reflection.h"

namespace tg
{

std::string_view CurrencyName(Currencies currency)
{
    return tl::EnumName(currency);
}

namespace
{
// Exists for the side effect of its initialiser; nothing reads the reference.
[[maybe_unused]] const tl::EnumInfo& g_CurrenciesEnum = tl::RegisterEnum<Currencies>(
    "Currencies", {{"COINS", Currencies::COINS}, {"SURFBOARD", Currencies::SURFBOARD}});
}

} // namespace tg
