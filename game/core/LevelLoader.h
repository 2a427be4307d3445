#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"

#include <memory>

namespace tl
{
class Animator;
class AsyncOperation;
class GameObject;
class Slider;
class Transform;
} // namespace tl

namespace tg
{

/// The loading screen of a level scene: after a wait it shows its panel, grows the background, shows
/// the progress bar and loads the level scene stored under "ActiveScene", filling the bar as it loads.
class LevelLoader : public tl::Behaviour
{
public:
    /// Starts the loading sequence `waitTime` seconds of game time from now; returns at once.
    void LoadNextLevel(float waitTime);

    /// The load the sequence started; null before it starts one.
    const std::shared_ptr<tl::AsyncOperation>& GetLoad() const { return m_Load; }

    tl::Ref<tl::GameObject> m_UIPanel;
    tl::Ref<tl::Slider> m_Slider;
    tl::Ref<tl::Animator> m_Anim;
    tl::Ref<tl::Transform> m_BGImageToSCale;

private:
    tl::Routine LoadSequence(float waitTime);

    std::shared_ptr<tl::AsyncOperation> m_Load;
};

} // namespace tg
