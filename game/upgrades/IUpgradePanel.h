#pragma once

namespace tg
{

/// What the upgrade manager asks of an upgrade panel of the scene: open it and close it.
class IUpgradePanel
{
public:
    virtual ~IUpgradePanel() = default;
    virtual void ShowPopup() = 0;
    virtual void HidePopup() = 0;
};

} // namespace tg
