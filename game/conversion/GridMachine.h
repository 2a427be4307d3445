#pragma once

#include "game/player/IStackableItem.h"
#include "game/player/IStackableItemType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tl
{
class Animator;
class Text;
template <class T>
class TypeBuilder;
} // namespace tl

namespace tg
{

class PlayerStackManager;
class ShapesPool;

/// What the drop and pickup zones of a conversion machine ask of it.
class IGridMachine
{
public:
    virtual bool HasSpaceInDropZone() const = 0;
    virtual bool HasBottleAvailableForPickup() const = 0;
    /// Takes the item this machine accepts out of the player's stack; null when it holds none.
    virtual IStackableItem* TakeInputFrom(PlayerStackManager& stack) const = 0;
    /// Puts an item on the drop grid (the caller has checked for space).
    virtual void AddBottleToRefillWaitList(IStackableItem& item) = 0;
    /// Removes the most recently laid-out output; null when the pickup grid is empty.
    virtual IStackableItem* GetBottleFromPickupList() = 0;

protected:
    ~IGridMachine() = default;
};

/// A machine with a drop grid the player or a helper fills and a pickup grid its outputs are laid
/// out on; one item at a time goes from the first to the second through the machine's own work
/// (StartWork, ending in SendToPickup). `Base` is the component it is (IMachine for a machine the
/// selector can switch, Behaviour otherwise). Both grids take items most recent first.
template <class Base>
class GridMachine : public Base, public IGridMachine
{
public:
    /// Seconds of an item's turn to its grid point's rotation.
    static constexpr float kGridTurnSeconds = 0.2f;
    /// Height above its start an item rises to on its way to a grid point.
    static constexpr float kGridRise = 5.0f;
    /// Height of a full-grid indicator above the last item of its grid.
    static constexpr float kIndicatorHeight = 4.0f;

    IStackableItemType GetItemProduced() const { return m_ItemProduced; }
    IStackableItem* GetActiveBottle() const { return m_ActiveItem.Get(); }
    bool HasBottleAvailableForPickup() const override { return !m_WaitingForPickupList.empty(); }
    bool HasSpaceInDropZone() const override;
    bool HasSPaceInPickupCapacity() const;
    /// A helper may come to collect: more than 4 outputs wait.
    bool HasConesAvailableForHelper() const { return m_WaitingForPickupList.size() > 4; }
    tl::Vector3 GetHelperDropPoint() const;
    tl::Vector3 GetHelperPickupPoint() const;

    void AddBottleToRefillWaitList(IStackableItem& item) override;
    /// A helper's drop: refused when the drop grid is full; the capacity text is left as it was.
    void Helper_DropBottleInMachine(IStackableItem& item);
    IStackableItem* GetBottleFromPickupList() override;
    IStackableItem* Helper_GetFilledDrinkFromMachine() { return GetBottleFromPickupList(); }

    void OnStart() override;

    /// What is wrong with a grid of `points` for this machine (too few points, or an unset one);
    /// empty when it is sound.
    std::string CheckGrid(const std::vector<tl::Ref<tl::Transform>>& points) const;

    IStackableItemType m_ItemProduced = IStackableItemType::SHAPE_STAR;
    tl::Ref<tl::Transform> m_Parent; ///< Items on the drop grid are placed under it.
    tl::Ref<tl::Transform> m_DropZonePosition;
    tl::Ref<tl::Transform> m_CenterRefillPosition;
    tl::Ref<tl::Transform> m_PickupZonePosition; ///< Outputs travel here before being laid out.
    float m_MoveTime = 0.5f;                     ///< Seconds of each straight move into and out of the machine.
    float m_CleaningTime = 1.0f;                 ///< Seconds of work per input item.
    std::vector<tl::Ref<tl::Transform>> m_DropArrangements;
    std::vector<tl::Ref<tl::Transform>> m_PickupArrangements;
    tl::Ref<tl::GameObject> m_MaxIndicatorForPickupZone;
    tl::Ref<tl::GameObject> m_MaxIndicatorForDropZone;
    tl::Ref<tl::Text> m_DropCapacityText; ///< "count/capacity" of the drop grid.
    tl::Ref<tl::Animator> m_Animator;
    tl::Ref<tl::Transform> m_HelperDropPosition;
    tl::Ref<tl::Transform> m_HelperPickupPosition;
    std::vector<tl::Ref<IStackableItem>> m_WaitingForRefillList; ///< The drop grid, in arrival order.
    std::vector<tl::Ref<IStackableItem>> m_WaitingForPickupList; ///< The pickup grid, in arrival order.
    int32_t m_DropArrangementCounter = 0;
    int32_t m_PickupArrangementCounter = 0;
    float m_Timer = 0.0f;
    bool m_StartFilling = false; ///< An item is on its way through the machine.
    tl::Ref<ShapesPool> m_ShapesPool;
    tl::Ref<IStackableItem> m_ActiveItem;
    int32_t m_MaxDropCapacity = 0;
    int32_t m_MaxPickupCapacity = 0;

protected:
    /// Items each grid holds.
    virtual int32_t GridCapacity() const = 0;
    /// Starts the machine's work on `item`, just taken from the drop grid; the work ends in SendToPickup.
    virtual void StartWork(IStackableItem& item) = 0;

    /// Starts on the most recent drop when the pickup grid has room and the machine is idle.
    void CheckIfBottlesAreInWaitingList();
    /// Moves a finished item straight to m_PickupZonePosition, then lays it out on the pickup grid
    /// and frees the machine.
    void SendToPickup(IStackableItem& item);
    /// Moves `item` in a straight line (world, linear) to `point` over m_MoveTime, then calls `done`.
    void MoveStraight(IStackableItem& item, const tl::Transform* point, std::function<void()> done);
    /// Ends the work of m_ActiveItem without an output and looks for the next item.
    void FinishWithoutOutput();
    void UpdateCapacityText();

private:
    void LayOut(IStackableItem& item);
    void UpdateCapacity();
    void PutOnDropGrid(IStackableItem& item);
    void AnimateBottleToPos(IStackableItem& item, const tl::Vector3& position, const tl::Vector3& eulerAngles);
    void ShowIndicator(tl::GameObject* indicator, const std::vector<tl::Ref<IStackableItem>>& grid);
    static void HideIndicator(tl::GameObject* indicator);
    static const tl::Transform* GridPoint(const std::vector<tl::Ref<tl::Transform>>& points, int32_t index);
};

/// Registers the fields and load rules GridMachine<Base> gives a machine type T.
template <class T>
void RegisterGridMachineFields(tl::TypeBuilder<T>& type);

} // namespace tg
