#pragma once

#include "game/conversion/GridMachine.h"
#include "game/wood/IMachine.h"
#include "platform/routine/Routine.h"

namespace tl
{
class ParticleSystem;
}

namespace tg
{

/// Turns carried items of one kind into another: m_WoodRequiredToMake input items, worked one at a
/// time at the machine's centre, make one output item from the shapes pool, which is laid out on
/// the pickup grid. The machine selector switches the output between star, tree and sword.
///
/// A convertor helper feeds it through Helper_DropBottleInMachine at GetHelperDropPoint and collects
/// through Helper_GetFilledDrinkFromMachine at GetHelperPickupPoint.
class ConvertorMachine : public GridMachine<IMachine>
{
public:
    /// Items each grid holds.
    static constexpr int32_t kGridCapacity = 20;
    /// Seconds of each of the two shakes of a worked item, and their swing in degrees.
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakeDegrees = 90.0f;

    IStackableItemType GetItemRequired() const { return m_ItemRequired; }
    IStackableItem* TakeInputFrom(PlayerStackManager& stack) const override;
    /// A makes stars, B trees, C swords; D and E change nothing.
    void SelectButton(ButtonCategory category) override;

    int32_t m_WoodRequiredToMake = 3;
    IStackableItemType m_ItemRequired = IStackableItemType::WOOD_LOG;
    tl::Ref<tl::ParticleSystem> m_WoodDustVFX;
    int32_t m_WoodTaken = 0; ///< Inputs worked towards the current output.

protected:
    int32_t GridCapacity() const override { return kGridCapacity; }
    void StartWork(IStackableItem& item) override;

private:
    tl::Routine RefillProcess(tl::Ref<IStackableItem> item);
    void SendOutput();
};

} // namespace tg
