/*
 * Finds the camera's transform once at start, then turns the object along the camera's forward
 * direction in each late update.
 */
#include "game/core/Billboard.h"

#include "game/core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/media/Camera.h"

namespace tg
{

using namespace tl;

void Billboard::OnStart()
{
    if (GameManager::Instance && GameManager::Instance->MainBrainCamera)
        m_CamTarget = &GameManager::Instance->MainBrainCamera->GetTransform();
    else
        Log::Error("Billboard on ", GetGameObject().GetName(),
                   ": no GameManager with a MainBrainCamera; the label does not turn");
}

void Billboard::OnLateUpdate()
{
    if (!m_CamTarget)
        return;
    Transform& self = GetTransform();
    // Aims at a point straight ahead, not at the camera, so labels stay parallel to each other:
    // from (1, 0, 0) with forward (0, 0, 1) the target is (1, 0, 1).
    self.LookAt(self.GetPosition() + m_CamTarget->Forward());
}

TL_REGISTER(Billboard)
{
    type.Base<Behaviour>().Field("m_CamTarget", &Billboard::m_CamTarget);
}

} // namespace tg
