#pragma once

#include "game/player/IZone.h"
#include "platform/core/Object.h"

namespace tg
{

class IGridMachine;
class PlayerStackManager;

/// The zone where the player unloads onto a machine's drop grid: while the transfer runs, one
/// accepted item leaves the player's stack every 0.02 s. The transfer stops for good (until the
/// player enters again) as soon as the player has nothing to give or the grid is full.
class GridDropZone : public IZone
{
public:
    /// Seconds between two items of the player's transfer.
    static constexpr float kTransferInterval = 0.02f;

    void BeginZoneInteraction() override { StartBottleTransfer(); }
    void EndZoneInteraction() override { StopBottleTrasnfer(); }
    void StartBottleTransfer();
    void StopBottleTrasnfer();

    void OnStart() override;
    void OnUpdate() override;

    float m_Timer = 0.0f;
    bool m_StartTransfer = false;
    tl::Ref<PlayerStackManager> m_PlayerStackManager;

protected:
    /// The machine this zone feeds; null when unset.
    virtual IGridMachine* Machine() const = 0;

private:
    void TransferOne();
};

/// The zone where the player collects a machine's outputs: while the player is present, one
/// output (the most recent first) goes onto the stack every 0.02 s, unless the stack is full.
class GridPickupZone : public IZone
{
public:
    static constexpr float TIME_PICKINGUP_FILLED_BOTTLES = 0.02f;

    void BeginZoneInteraction() override { m_HasPlayerAvailable = true; }
    void EndZoneInteraction() override { StopPickingUp(); }
    /// Marks the player present and looks for outputs at once.
    void StartPickingUp();
    void StopPickingUp();

    void OnStart() override;
    void OnUpdate() override;

    float m_Timer = 0.0f;
    bool m_HasPlayerAvailable = false;
    bool m_StartPickingUpBottles = false; ///< A pickup is pending.
    tl::Ref<PlayerStackManager> m_PlayerStackManager;

protected:
    virtual IGridMachine* Machine() const = 0;

private:
    void PickOne();
};

} // namespace tg
