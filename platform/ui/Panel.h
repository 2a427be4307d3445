#pragma once

#include "platform/core/Behaviour.h"

namespace tl
{

template <class T>
class TypeBuilder;

/// A group of interface elements shown, faded and switched as one: its alpha multiplies the colour
/// of everything below it, and it can make everything below it non-interactable or transparent to
/// touches. Panels are shown and hidden by activating their objects. A disabled panel has no effect.
class Panel : public Behaviour
{
public:
    float GetAlpha() const { return m_Alpha; }
    /// Alpha of the group, clamped to 0..1.
    void SetAlpha(float alpha);
    bool IsInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }

    /// The product of the alphas of the enabled panels on `object` and above it.
    static float AlphaOf(const GameObject& object);
    /// False when an enabled panel on `object` or above it is not interactable.
    static bool AllowsInteraction(const GameObject& object);

private:
    friend void RegisterFields(TypeBuilder<Panel>& type);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
};

} // namespace tl
