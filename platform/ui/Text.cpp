/*
 * Registers the label's string, font size and alignment as named fields on top of those of
 * Graphic, together with the names of the alignment values.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"

namespace tl
{

void RegisterFields(TypeBuilder<Text>& type)
{
    type.Base<Graphic>()
        .Field("m_Text", &Text::m_Text)
        .Field("m_FontSize", &Text::m_FontSize)
        .Field("m_Alignment", &Text::m_Alignment);
}

TL_REGISTER(Text)
{
    RegisterFields(type);
}

// The variable exists only so that its initializer runs during static initialization; the comma
// operator drops the call's result and yields true. A value added to TextAlignment needs its own
// entry here to be known by name.
[[maybe_unused]] static const bool textAlignments =
    (RegisterEnum<TextAlignment>("TextAlignment", {{"UpperLeft", TextAlignment::UpperLeft},
                                                   {"UpperCenter", TextAlignment::UpperCenter},
                                                   {"UpperRight", TextAlignment::UpperRight},
                                                   {"MiddleLeft", TextAlignment::MiddleLeft},
                                                   {"MiddleCenter", TextAlignment::MiddleCenter},
                                                   {"MiddleRight", TextAlignment::MiddleRight},
                                                   {"LowerLeft", TextAlignment::LowerLeft},
                                                   {"LowerCenter", TextAlignment::LowerCenter},
                                                   {"LowerRight", TextAlignment::LowerRight}}),
     true);

} // namespace tl
