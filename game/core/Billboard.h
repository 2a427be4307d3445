#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tl
{
class Transform;
}

namespace tg
{

/// Turns a world-space label to face the way the main camera faces, after every frame's updates.
class Billboard : public tl::Behaviour
{
public:
    /// Takes the main camera from GameManager.Instance.MainBrainCamera.
    void OnStart() override;
    void OnLateUpdate() override;

    tl::Ref<tl::Transform> m_CamTarget; ///< The main camera's transform, whose facing this object copies.
};

} // namespace tg
