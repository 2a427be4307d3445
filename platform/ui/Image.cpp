/*
 * Holds the clamped fill setter of an image and registers its fields and enums with the
 * reflection.
 */
#include "platform/ui/Image.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace tl
{

void Image::SetFillAmount(float amount)
{
    // An amount of 1.3 is stored as 1 and -0.2 as 0, so callers may pass an overshooting ratio.
    m_FillAmount = Mathf::Clamp01(amount);
}

void RegisterFields(TypeBuilder<Image>& type)
{
    // Fields are registered by member pointer, so the clamp in SetFillAmount is not part of the
    // m_FillAmount registration.
    type.Base<Graphic>()
        .Field("m_Sprite", &Image::m_Sprite)
        .Field("m_Type", &Image::m_Type)
        .Field("m_FillMethod", &Image::m_FillMethod)
        .Field("m_FillOrigin", &Image::m_FillOrigin)
        .Field("m_FillClockwise", &Image::m_FillClockwise)
        .Field("m_FillAmount", &Image::m_FillAmount)
        .Field("m_PreserveAspect", &Image::m_PreserveAspect);
}

TL_REGISTER(Image)
{
    RegisterFields(type);
}

// The lambda runs both registrations during static initialisation; the bool only gives them a
// variable to initialise.
[[maybe_unused]] static const bool imageEnums = []
{
    RegisterEnum<ImageType>(
        "ImageType",
        {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                            {"Vertical", FillMethod::Vertical},
                                            {"Radial90", FillMethod::Radial90},
                                            {"Radial180", FillMethod::Radial180},
                                            {"Radial360", FillMethod::Radial360}});
    return true;
}();

} // namespace tl
