/*
 * Carries items through a machine with two grids. A drop joins the refill list and flies to a grid
 * point; when the machine is idle and the pickup grid has room, the latest drop goes to the
 * derived class's StartWork, and SendToPickup later brings the result to the pickup grid.
 * m_StartFilling keeps a second item out while one is in work, and LayOut or FinishWithoutOutput
 * lowers it and looks for the next item, so the machine keeps itself going. OnStart has to come
 * first, since it sets the capacities that the space checks compare with.
 */
#include "game/conversion/GridMachine.h"

#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/conversion/ShapesPool.h"
#include "game/wood/WorldPool.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace tg
{

// The item in work has already left the list, so it takes no space here: a grid of 20 can be full
// while one more item is being worked.
template <class Base>
bool GridMachine<Base>::HasSpaceInDropZone() const
{
    return static_cast<int32_t>(m_WaitingForRefillList.size()) < m_MaxDropCapacity;
}

// Tested before work starts, not when it ends: 19 outputs of 20 leave room for the item about to
// be worked, and 20 hold the machine back.
template <class Base>
bool GridMachine<Base>::HasSPaceInPickupCapacity() const
{
    return static_cast<int32_t>(m_WaitingForPickupList.size()) < m_MaxPickupCapacity;
}

template <class Base>
tl::Vector3 GridMachine<Base>::GetHelperDropPoint() const
{
    return m_HelperDropPosition ? m_HelperDropPosition->GetPosition() : this->GetTransform().GetPosition();
}

template <class Base>
tl::Vector3 GridMachine<Base>::GetHelperPickupPoint() const
{
    return m_HelperPickupPosition ? m_HelperPickupPosition->GetPosition() : this->GetTransform().GetPosition();
}

template <class Base>
void GridMachine<Base>::OnStart()
{
    m_DropArrangementCounter = 0;
    m_PickupArrangementCounter = 0;
    m_StartFilling = false;
    if (WorldPool::Instance)
        m_ShapesPool = WorldPool::Instance->GetShapesPool();
    UpdateCapacity();
}

// Both grids get the same capacity from the derived class. The text comes last because it prints
// the maximum set here.
template <class Base>
void GridMachine<Base>::UpdateCapacity()
{
    m_MaxDropCapacity = GridCapacity();
    m_MaxPickupCapacity = GridCapacity();
    HideIndicator(m_MaxIndicatorForDropZone.Get());
    HideIndicator(m_MaxIndicatorForPickupZone.Get());
    UpdateCapacityText();
}

template <class Base>
void GridMachine<Base>::UpdateCapacityText()
{
    if (m_DropCapacityText)
        m_DropCapacityText->SetText(std::to_string(m_WaitingForRefillList.size()) + "/" +
                                    std::to_string(m_MaxDropCapacity));
}

template <class Base>
void GridMachine<Base>::AddBottleToRefillWaitList(IStackableItem& item)
{
    // The item may be taken into work inside this call, so the text is written afterwards: a first
    // drop on an idle machine with pickup room shows 0/20, not 1/20.
    PutOnDropGrid(item);
    UpdateCapacityText();
}

template <class Base>
void GridMachine<Base>::Helper_DropBottleInMachine(IStackableItem& item)
{
    // On a full grid the item is left untouched and the caller is not told, so a caller that must
    // know has to ask HasSpaceInDropZone first.
    if (HasSpaceInDropZone())
        PutOnDropGrid(item);
}

template <class Base>
void GridMachine<Base>::PutOnDropGrid(IStackableItem& item)
{
    m_WaitingForRefillList.emplace_back(&item);
    item.GetTransform().SetParent(m_Parent.Get(), true);
    if (const tl::Transform* point = GridPoint(m_DropArrangements, m_DropArrangementCounter))
        AnimateBottleToPos(item, point->GetPosition(), point->GetEulerAngles());
    // Raised before the check, which lowers it again if it takes this item. With the counter at 4
    // the item heads for point 4, the counter becomes 5, and starting work on it brings back 4.
    ++m_DropArrangementCounter;
    CheckIfBottlesAreInWaitingList();
    // Tested after the check, because an item taken into work shortens the list again.
    if (!HasSpaceInDropZone())
        ShowIndicator(m_MaxIndicatorForDropZone.Get(), m_WaitingForRefillList);
}

template <class Base>
IStackableItem* GridMachine<Base>::GetBottleFromPickupList()
{
    // Items that no longer exist are dropped first, so that back() below is a live output.
    std::erase_if(m_WaitingForPickupList, [](const tl::Ref<IStackableItem>& item) { return !item; });
    if (m_WaitingForPickupList.empty())
        return nullptr;
    IStackableItem* item = m_WaitingForPickupList.back().Get();
    m_WaitingForPickupList.pop_back();
    // Its landing may still be under way: the taker moves it from here.
    tl::Tweens::Kill(item->GetTransform());
    HideIndicator(m_MaxIndicatorForPickupZone.Get());
    // Frees the point for the next output: 5 becomes 4, and the next output lands on point 4.
    m_PickupArrangementCounter = std::max(m_PickupArrangementCounter - 1, 0);
    // A full pickup grid may have been holding the machine back: taking one of 20 outputs leaves
    // 19, and a waiting drop can start.
    CheckIfBottlesAreInWaitingList();
    return item;
}

// Called after each event that may let work begin: a drop, a pickup, or the end of an item's work.
// While the machine is busy, the pickup grid is full or nothing waits, it starts nothing.
template <class Base>
void GridMachine<Base>::CheckIfBottlesAreInWaitingList()
{
    std::erase_if(m_WaitingForRefillList, [](const tl::Ref<IStackableItem>& item) { return !item; });
    if (!HasSPaceInPickupCapacity() || m_StartFilling || m_WaitingForRefillList.empty())
        return;
    // Raised before StartWork, so that a check made while the item is in work returns above
    // instead of taking a second one.
    m_StartFilling = true;
    HideIndicator(m_MaxIndicatorForDropZone.Get());
    IStackableItem& item = *m_WaitingForRefillList.back();
    m_WaitingForRefillList.pop_back();
    m_ActiveItem = &item;
    m_DropArrangementCounter = std::max(m_DropArrangementCounter - 1, 0);
    // The item may still be flying to its grid point, and that flight would compete with the moves
    // of the work.
    tl::Tweens::Kill(item.GetTransform());
    UpdateCapacityText();
    StartWork(item);
}

template <class Base>
void GridMachine<Base>::SendToPickup(IStackableItem& item)
{
    // The callback runs after the move, when the item may be gone, so it holds a Ref it can test.
    // A lost item still ends the work through FinishWithoutOutput; otherwise m_StartFilling would
    // stay set and no further item would start.
    tl::Ref<IStackableItem> finished = &item;
    MoveStraight(item, m_PickupZonePosition.Get(),
                 [this, finished]
                 {
                     if (finished)
                         LayOut(*finished);
                     else
                         FinishWithoutOutput();
                 });
}

template <class Base>
void GridMachine<Base>::LayOut(IStackableItem& item)
{
    // Listed before the check at the end, so the space test counts it: the 20th output fills the
    // grid and no new item is started.
    m_WaitingForPickupList.emplace_back(&item);
    if (const tl::Transform* point = GridPoint(m_PickupArrangements, m_PickupArrangementCounter))
        AnimateBottleToPos(item, point->GetPosition(), point->GetEulerAngles());
    m_ActiveItem = nullptr;
    m_StartFilling = false;
    ++m_PickupArrangementCounter;
    CheckIfBottlesAreInWaitingList();
}

template <class Base>
void GridMachine<Base>::FinishWithoutOutput()
{
    // No output took a grid point, so the pickup list and its counter stay as they are.
    m_ActiveItem = nullptr;
    m_StartFilling = false;
    CheckIfBottlesAreInWaitingList();
}

template <class Base>
void GridMachine<Base>::MoveStraight(IStackableItem& item, const tl::Transform* point, std::function<void()> done)
{
    // Without a point the item is moved to where it already is, so `done` still follows and the
    // work is not cut short.
    const tl::Vector3 end = point ? point->GetPosition() : item.GetTransform().GetPosition();
    tl::Tweens::Move(item.GetTransform(), end, m_MoveTime).SetEase(tl::Ease::Linear).OnComplete(std::move(done));
}

template <class Base>
void GridMachine<Base>::AnimateBottleToPos(IStackableItem& item, const tl::Vector3& position,
                                           const tl::Vector3& eulerAngles)
{
    tl::Transform& transform = item.GetTransform();
    tl::Tweens::Rotate(transform, eulerAngles, kGridTurnSeconds);
    tl::ArcFlight flight;
    // The peak is measured from the item's present height, not from its target: an item starting
    // at 1.5 rises to 6.5.
    flight.peak = transform.GetPosition().y + kGridRise;
    tl::Tweens::Arc(transform, position, flight)
        .OnComplete(
            [this]
            {
                // Shared by drops and outputs, and judged on landing, so outputs collected during
                // the flight are no longer counted.
                if (!HasSPaceInPickupCapacity())
                    ShowIndicator(m_MaxIndicatorForPickupZone.Get(), m_WaitingForPickupList);
            });
}

template <class Base>
void GridMachine<Base>::ShowIndicator(tl::GameObject* indicator, const std::vector<tl::Ref<IStackableItem>>& grid)
{
    if (indicator == nullptr)
        return;
    tl::Transform& at = indicator->GetTransform();
    tl::Vector3 position = at.GetPosition();
    // Only the height follows the grid; x and z stay as placed. A last item at height 2 puts the
    // indicator at 6, and with no last item the old height is kept.
    if (!grid.empty() && grid.back())
        position.y = grid.back()->GetTransform().GetPosition().y + kIndicatorHeight;
    at.SetPosition(position);
    indicator->SetActive(true);
}

template <class Base>
void GridMachine<Base>::HideIndicator(tl::GameObject* indicator)
{
    if (indicator != nullptr)
        indicator->SetActive(false);
}

template <class Base>
const tl::Transform* GridMachine<Base>::GridPoint(const std::vector<tl::Ref<tl::Transform>>& points,
                                                  int32_t index)
{
    if (points.empty())
        return nullptr;
    // The index is raised to 0 before the cast, since a negative one would turn into a huge
    // size_t. With 20 points, -1 gives point 0 and 25 gives point 19.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), points.size() - 1);
    return points[at].Get();
}

template <class Base>
std::string GridMachine<Base>::CheckGrid(const std::vector<tl::Ref<tl::Transform>>& points) const
{
    const int32_t needed = GridCapacity();
    // Too few points would make the last items share one place, because GridPoint stops at the
    // last point. Spare points are accepted, but the loop below wants them set too.
    if (static_cast<int32_t>(points.size()) < needed)
        return "has " + std::to_string(points.size()) + " points; the grid holds " + std::to_string(needed) +
               " items";
    for (size_t i = 0; i < points.size(); ++i)
        if (!points[i])
            return "point " + std::to_string(i) + " is not set";
    return {};
}

// The member bodies are in this .cpp, so a machine built on another base needs its own line here
// to link.
template class GridMachine<IMachine>;
template class GridMachine<tl::Behaviour>;

namespace
{
// The grid's members are declared on GridMachine<Base>; the registry wants them as T's.
template <class T, class M, class Owner>
void AddGridField(tl::TypeBuilder<T>& type, const char* name, M Owner::*member)
{
    // &T::member of an inherited field is a pointer to a member of the GridMachine base, so Owner
    // is deduced as that base. The cast to a member of T is valid because T derives from it.
    type.Field(name, static_cast<M T::*>(member));
}
} // namespace

template <class T>
void RegisterGridMachineFields(tl::TypeBuilder<T>& type)
{
    AddGridField(type, "m_ItemProduced", &T::m_ItemProduced);
    AddGridField(type, "m_Parent", &T::m_Parent);
    AddGridField(type, "m_DropZonePosition", &T::m_DropZonePosition);
    AddGridField(type, "m_CenterRefillPosition", &T::m_CenterRefillPosition);
    AddGridField(type, "m_PickupZonePosition", &T::m_PickupZonePosition);
    AddGridField(type, "m_MoveTime", &T::m_MoveTime);
    AddGridField(type, "m_CleaningTime", &T::m_CleaningTime);
    AddGridField(type, "m_DropArrangements", &T::m_DropArrangements);
    AddGridField(type, "m_PickupArrangements", &T::m_PickupArrangements);
    AddGridField(type, "m_MaxIndicatorForPickupZone", &T::m_MaxIndicatorForPickupZone);
    AddGridField(type, "m_MaxIndicatorForDropZone", &T::m_MaxIndicatorForDropZone);
    AddGridField(type, "m_DropCapacityText", &T::m_DropCapacityText);
    AddGridField(type, "m_Animator", &T::m_Animator);
    AddGridField(type, "m_HelperDropPosition", &T::m_HelperDropPosition);
    AddGridField(type, "m_HelperPickupPosition", &T::m_HelperPickupPosition);
    AddGridField(type, "m_DropArrangementCounter", &T::m_DropArrangementCounter);
    AddGridField(type, "m_PickupArrangementCounter", &T::m_PickupArrangementCounter);
    AddGridField(type, "m_Timer", &T::m_Timer);
    AddGridField(type, "m_StartFilling", &T::m_StartFilling);
    AddGridField(type, "m_MaxDropCapacity", &T::m_MaxDropCapacity);
    AddGridField(type, "m_MaxPickupCapacity", &T::m_MaxPickupCapacity);
    // The rules take the whole machine because the number of points needed comes from its virtual
    // GridCapacity.
    type.Rule("m_DropArrangements", [](const T& machine) { return machine.CheckGrid(machine.m_DropArrangements); })
        .Rule("m_PickupArrangements",
              [](const T& machine) { return machine.CheckGrid(machine.m_PickupArrangements); });
}

// A further machine type needs a line here as well, with its full definition included, since the
// body names T's members.
template void RegisterGridMachineFields<ConvertorMachine>(tl::TypeBuilder<ConvertorMachine>&);
template void RegisterGridMachineFields<PaintPoolMachine>(tl::TypeBuilder<PaintPoolMachine>&);

} // namespace tg
