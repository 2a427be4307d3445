#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace tl
{

template <class T>
class TypeBuilder;

/// Where text sits in its rectangle.
enum class TextAlignment
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A text label in an interface rectangle (prices, levels, counters), in the colour of the graphic.
class Text : public Graphic
{
public:
    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    int GetFontSize() const { return m_FontSize; }
    /// Size in canvas units. [Limit: >= 1]
    void SetFontSize(int size) { m_FontSize = size < 1 ? 1 : size; }
    TextAlignment GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }

private:
    friend void RegisterFields(TypeBuilder<Text>& type);

    std::string m_Text;
    int m_FontSize = 36;
    TextAlignment m_Alignment = TextAlignment::MiddleCenter;
};

} // namespace tl
