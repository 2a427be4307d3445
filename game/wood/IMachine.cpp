/*
 * Registers IMachine as a Behaviour and gives the ButtonCategory values their names for lookup.
 */
#include "game/wood/IMachine.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
// Initialising this reference performs the registration; nothing here reads it afterwards, hence
// the attribute.
[[maybe_unused]] const tl::EnumInfo& g_ButtonCategoryEnum =
    tl::RegisterEnum<ButtonCategory>("ButtonCategory", {{"A", ButtonCategory::A},
                                                        {"B", ButtonCategory::B},
                                                        {"C", ButtonCategory::C},
                                                        {"D", ButtonCategory::D},
                                                        {"E", ButtonCategory::E}});
} // namespace

TL_REGISTER(IMachine)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
