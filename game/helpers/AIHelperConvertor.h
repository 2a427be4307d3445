#pragma once

#include "game/helpers/HelperStatesConvertor.h"
#include "game/helpers/HelperWorker.h"
#include "platform/core/Object.h"

namespace tg
{

class ConvertorHelperState;
class ConvertorMachine;

/// A helper that works a convertor for its stall: it gathers loose logs up to its capacity, drops
/// them into the machine at its helper drop position, takes the finished products at its helper
/// pickup position and hands them to the stall's front customer. Products waiting at the machine
/// come before gathering logs. The state record and the entry actions are its ConvertorHelperState.
///
/// It carries logs or products, never both: the first carried item's type tells which.
class AIHelperConvertor : public HelperWorker
{
public:
    ConvertorMachine* GetAssignedConvertorMachine() const { return m_ConvertorMachine.Get(); }
    void AssignConvertorMachine(ConvertorMachine& convertorMachine);

    // The entry actions of ConvertorHelperState.
    /// Takes the target log onto the head, then idles (or waits when full).
    void PickUpTargetWood();
    /// Hands the last-picked products to the assigned customer while it needs them.
    void GiveToCustomer();
    /// Drops the carried logs into the machine while its drop zone has room; what does not fit is
    /// discarded when the machine's output still has room.
    void DropInConvertor();
    /// Takes finished products up to the capacity, then waits for a customer.
    void PickupFromConvertor();
    void MoveToDrop();
    void MoveToPickup();

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<ConvertorHelperState> m_StateManager;
    tl::Ref<ConvertorMachine> m_ConvertorMachine;

protected:
    void OnHandedOver() override;

private:
    HelperStatesConvertor CurrentState() const;
    void ChangeState(HelperStatesConvertor state);
    /// From IDLE: products first, then logs, then the machine.
    void Decide();
    /// From WAITING_FOR_STALL: sets off to the stall as soon as it has a front customer.
    void LookForCustomer();
    bool CarriesLogs() const;
    /// Where carried products go: the stall when products, the machine when logs.
    HelperStatesConvertor DeliverCarried() const;
    /// Gives every carried item back to its pool.
    void DiscardPile();
};

} // namespace tg
