#pragma once

#include "game/helpers/HelperState.h"
#include "game/helpers/HelperWorker.h"
#include "platform/core/Object.h"

namespace tg
{

class HelperStates;

/// A worker that serves one stall on its own: it walks to the loose wood closest to it, piles logs
/// on its head up to its capacity, walks to its stall's helper stop point and hands them to the
/// front customer. With no loose wood left it shows its request bubble. The state record and the
/// entry actions are its HelperStates.
class AIHelper : public HelperWorker
{
public:
    /// Takes the target log onto the head, then idles (or waits for a customer when full).
    void PickUpTargetWood();
    /// Hands the last-picked logs to the assigned customer while it needs them.
    void GiveWoodToCustomer();

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<HelperStates> m_StateManager;

private:
    HelperState CurrentState() const;
    void ChangeState(HelperState state);
    /// From IDLE: sets off for the closest log, or waits for a customer when full or out of wood.
    void LookForWood();
    /// From WAITING_FOR_STALL: sets off to the stall once its front customer waits.
    void LookForCustomer();
};

} // namespace tg
