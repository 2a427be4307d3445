#pragma once

#include "game/conversion/GridMachine.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace tl
{
class ParticleSystem;
}

namespace tg
{

/// Paints cut shapes: the player unloads any carried item that is not a log onto the drop grid;
/// the arm's painting clip picks one up (PickupItem), dips it (DipInPaint) and sets it down
/// (DropItem), and the painted item is laid out on the pickup grid. Items keep their own type.
class PaintPoolMachine : public GridMachine<tl::Behaviour>
{
public:
    /// Items each grid holds.
    static constexpr int32_t kGridCapacity = 10;
    /// Where an item hangs under the gripper, in its space.
    static constexpr tl::Vector3 kGripOffset{0.0f, -4.5f, 0.0f};

    IStackableItem* TakeInputFrom(PlayerStackManager& stack) const override;

    /// The painting clip's three steps; each is ignored when no item is in the gripper's charge.
    void PickupItem();
    void DipInPaint();
    void DropItem();

    tl::Color m_ColorToPaint = tl::Color::Red();
    tl::Ref<tl::ParticleSystem> m_PaintVFX;
    tl::Ref<tl::Transform> m_MouthParent; ///< The arm's gripper.

protected:
    int32_t GridCapacity() const override { return kGridCapacity; }
    void StartWork(IStackableItem& item) override;

private:
    /// Where the active item is in the clip: waiting on the grid, in the gripper, or set down.
    enum class Grip
    {
        NONE,
        WAITING,
        HELD,
        RELEASED,
    };
    Grip m_Grip = Grip::NONE;
};

} // namespace tg
