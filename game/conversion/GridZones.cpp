/*
 * Runs the timed transfers between the player's stack and a machine's two grids, reaching the
 * machine through IGridMachine. Both zones fetch the stack once in OnStart, add up frame time in
 * m_Timer and move at most one item per frame. The drop zone switches itself off when nothing can
 * move, while the pickup zone keeps looking for outputs until StopPickingUp.
 */
#include "game/conversion/GridZones.h"

#include "game/conversion/GridMachine.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"

namespace tg
{

namespace
{
// Frame times are float sums: a step of 0.02 s may fall a hair short of it.
constexpr float kGridZoneTolerance = 1e-6f;

// Gives null when there is no PlayerController at that moment; the zones test for it before each
// transfer and then move nothing.
tl::Ref<PlayerStackManager> PlayerStack()
{
    return PlayerController::Instance ? PlayerController::Instance->PlayerStackManager() : nullptr;
}
} // namespace

void GridDropZone::OnStart()
{
    m_PlayerStackManager = PlayerStack();
}

void GridDropZone::StartBottleTransfer()
{
    m_StartTransfer = true;
}

void GridDropZone::StopBottleTrasnfer()
{
    m_StartTransfer = false;
    m_Timer = 0.0f;
}

void GridDropZone::OnUpdate()
{
    if (!m_StartTransfer)
        return;
    m_Timer += tl::Time::DeltaTime();
    // With frames of 0.01 s, every second frame moves an item. A frame of 0.05 s still moves just
    // one, as the timer restarts from zero.
    if (m_Timer + kGridZoneTolerance < kTransferInterval)
        return;
    m_Timer = 0.0f;
    TransferOne();
}

void GridDropZone::TransferOne()
{
    IGridMachine* machine = Machine();
    // Space is tested before an item leaves the stack, since one taken out would have nowhere to
    // go.
    if (machine == nullptr || !m_PlayerStackManager || m_PlayerStackManager->CurrentStackCounter() == 0 ||
        !machine->HasSpaceInDropZone())
    {
        StopBottleTrasnfer();
        return;
    }
    IStackableItem* item = machine->TakeInputFrom(*m_PlayerStackManager);
    // A stack that is not empty may still hold nothing this machine accepts.
    if (item == nullptr)
    {
        StopBottleTrasnfer();
        return;
    }
    machine->AddBottleToRefillWaitList(*item);
}

void GridPickupZone::OnStart()
{
    m_PlayerStackManager = PlayerStack();
}

void GridPickupZone::StartPickingUp()
{
    m_HasPlayerAvailable = true;
    const IGridMachine* machine = Machine();
    m_StartPickingUpBottles = machine != nullptr && machine->HasBottleAvailableForPickup();
}

void GridPickupZone::StopPickingUp()
{
    m_Timer = 0.0f;
    m_HasPlayerAvailable = false;
    m_StartPickingUpBottles = false;
}

void GridPickupZone::OnUpdate()
{
    if (!m_HasPlayerAvailable)
        return;
    IGridMachine* machine = Machine();
    if (machine == nullptr)
        return;
    // Finding an output uses up this frame; the timer starts counting on the next one.
    if (!m_StartPickingUpBottles)
    {
        m_StartPickingUpBottles = machine->HasBottleAvailableForPickup();
        return;
    }
    m_Timer += tl::Time::DeltaTime();
    if (m_Timer <= TIME_PICKINGUP_FILLED_BOTTLES)
        return;
    m_Timer = 0.0f;
    PickOne();
    m_StartPickingUpBottles = machine->HasBottleAvailableForPickup();
}

void GridPickupZone::PickOne()
{
    // Tested before the machine gives up an output, so with a full stack it stays on the grid.
    if (!m_PlayerStackManager || m_PlayerStackManager->HasReachedMaxLimit)
        return;
    // OnUpdate, the one caller, has already ruled out a null machine.
    if (IStackableItem* item = Machine()->GetBottleFromPickupList())
        m_PlayerStackManager->AddItemInStack(*item);
}

TL_REGISTER(GridDropZone)
{
    type.Base<IZone>()
        .Field("m_Timer", &GridDropZone::m_Timer)
        .Field("m_StartTransfer", &GridDropZone::m_StartTransfer)
        .Operation("StartBottleTransfer", &GridDropZone::StartBottleTransfer)
        .Operation("StopBottleTrasnfer", &GridDropZone::StopBottleTrasnfer);
}

TL_REGISTER(GridPickupZone)
{
    type.Base<IZone>()
        .Field("m_Timer", &GridPickupZone::m_Timer)
        .Field("m_HasPlayerAvailable", &GridPickupZone::m_HasPlayerAvailable)
        .Field("m_StartPickingUpBottles", &GridPickupZone::m_StartPickingUpBottles)
        .Operation("StartPickingUp", &GridPickupZone::StartPickingUp)
        .Operation("StopPickingUp", &GridPickupZone::StopPickingUp);
}

} // namespace tg
