/*
 * Reports a player stepping on a floor button and shows the button's selected or unselected look.
 * A press changes nothing here by itself: it raises the event with this button, and the listening
 * selector answers through SetButtonActive or SetButtonInactive, which both go through Show.
 */
#include "game/wood/MachineButton.h"

#include "game/wood/MachineSelector.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "platform/media/Material.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Renderer.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

using namespace tl;

void MachineButton::OnTriggerEnter(Collider& other)
{
    if (other.GetGameObject().CompareTag("Player"))
        OnButtonPressedEvent.Raise(*this);
}

void MachineButton::SetButtonActive()
{
    // The previous state is not checked, so selecting a button that is already active moves its
    // top and plays its particles again.
    Show(true, m_ActiveColor, m_ActiveTweenYPos);
    if (m_VFX)
        m_VFX->Play();
}

void MachineButton::SetButtonInactive()
{
    Show(false, m_InactiveColor, m_InactiveTweenYPos);
}

void MachineButton::Show(bool active, const Color& color, float topHeight)
{
    // State and colour are set before the model is tested, so a button without a movable top still
    // shows its selection.
    m_IsButtonActive = active;
    if (m_Renderer)
        m_Renderer->GetMaterial().SetColor(color);
    if (!m_TweenModel)
        return;
    // A press during the previous move: the newer height takes over.
    m_TopTween.Kill();
    // The handle is kept so that the next call can end this move. OutBack runs a little past the
    // height before settling on it.
    m_TopTween = Tweens::LocalMoveY(*m_TweenModel, topHeight, kTweenSeconds).SetEase(Ease::OutBack);
}

TL_REGISTER(MachineButton)
{
    type.Base<Behaviour>()
        .Field("m_ButtonCategory", &MachineButton::m_ButtonCategory)
        .Field("m_MachineSelector", &MachineButton::m_MachineSelector)
        .Field("m_TweenModel", &MachineButton::m_TweenModel)
        .Field("m_VFX", &MachineButton::m_VFX)
        .Field("m_Renderer", &MachineButton::m_Renderer)
        .Field("m_ActiveColor", &MachineButton::m_ActiveColor)
        .Field("m_InactiveColor", &MachineButton::m_InactiveColor)
        .Field("m_ActiveTweenYPos", &MachineButton::m_ActiveTweenYPos)
        .Field("m_InactiveTweenYPos", &MachineButton::m_InactiveTweenYPos)
        .Field("m_IsButtonActive", &MachineButton::m_IsButtonActive)
        .Operation("SetButtonActive", &MachineButton::SetButtonActive)
        .Operation("SetButtonInactive", &MachineButton::SetButtonInactive);
}

} // namespace tg
