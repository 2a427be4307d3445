#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace tl
{

template <class T>
class TypeBuilder;

/// How an image fills its rectangle.
enum class ImageType
{
    Simple, ///< The sprite stretched over the rectangle.
    Sliced, ///< Nine-sliced: corners kept, edges and middle stretched.
    Filled, ///< Only the part the fill amount says, cut as the fill method says.
};

/// How a filled image is cut.
enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial90,
    Radial180,
    Radial360,
};

/// A sprite drawn in an interface rectangle, tinted by the colour; a filled image shows only part of
/// itself (progress bars, radial timers).
class Image : public Graphic
{
public:
    /// The sprite's asset id; empty draws a plain rectangle of the colour.
    const std::string& GetSprite() const { return m_Sprite; }
    void SetSprite(std::string sprite) { m_Sprite = std::move(sprite); }
    ImageType GetType() const { return m_Type; }
    void SetType(ImageType type) { m_Type = type; }
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    /// For a radial fill, the edge or corner it starts from (0 bottom, then clockwise); for a linear
    /// fill 0 is left or bottom and 1 right or top.
    int GetFillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    bool GetFillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    float GetFillAmount() const { return m_FillAmount; }
    /// The part shown, clamped to 0..1.
    void SetFillAmount(float amount);
    bool GetPreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool preserve) { m_PreserveAspect = preserve; }

private:
    friend void RegisterFields(TypeBuilder<Image>& type);

    std::string m_Sprite;
    ImageType m_Type = ImageType::Simple;
    FillMethod m_FillMethod = FillMethod::Radial360;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
    float m_FillAmount = 1.0f;
    bool m_PreserveAspect = false;
};

} // namespace tl
