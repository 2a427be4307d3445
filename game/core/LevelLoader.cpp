/*
 * Runs the loading screen as one routine: timed waits reveal the panel and the bar, then an
 * asynchronous load of the stored scene drives the bar until that scene takes over. An unset
 * panel, background or slider is passed over, so the load still happens.
 */
#include "game/core/LevelLoader.h"

#include "game/core/LevelScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/media/Animator.h"
#include "platform/services/GameServices.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Slider.h"

namespace tg
{

using namespace tl;

void LevelLoader::LoadNextLevel(float waitTime)
{
    StartRoutine(LoadSequence(waitTime));
}

Routine LevelLoader::LoadSequence(float waitTime)
{
    co_await Wait(waitTime);

    if (m_UIPanel)
        m_UIPanel->SetActive(true);
    else
        Log::Error("LevelLoader on ", GetGameObject().GetName(), ": m_UIPanel is not set");
    // This 1 s growth is not awaited: the load starts after 0.75 + 0.2 = 0.95 s, just before it
    // ends.
    if (m_BGImageToSCale)
        Tweens::Scale(*m_BGImageToSCale, Vector3(40.0f, 40.0f, 40.0f), 1.0f).SetEase(Ease::Linear);
    co_await Wait(0.75f);

    if (m_Slider)
        m_Slider->GetGameObject().SetActive(true);
    co_await Wait(0.2f);

    m_Load = GetGameObject().GetWorld().LoadSceneAsync(StoredActiveScene(Prefs()));
    // The new scene replaces this one, and this sequence with it, in the frame the load is done.
    while (!m_Load->IsDone())
    {
        // A progress of 0.45 shows as 0.5; from 0.9 up the bar is full.
        if (m_Slider)
            m_Slider->SetValue(Mathf::Clamp01(m_Load->Progress() / 0.9f));
        co_await NextFrame();
    }
}

TL_REGISTER(LevelLoader)
{
    type.Base<Behaviour>()
        .Field("m_UIPanel", &LevelLoader::m_UIPanel)
        .Field("m_Slider", &LevelLoader::m_Slider)
        .Field("m_Anim", &LevelLoader::m_Anim)
        .Field("m_BGImageToSCale", &LevelLoader::m_BGImageToSCale);
}

} // namespace tg
