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

    tl::Ref<tl::GameObject> m_UIPanel;       ///< The loading panel, shown by the sequence.
    tl::Ref<tl::Slider> m_Slider;            ///< The progress bar, 0 to 1, shown once the load starts.
    tl::Ref<tl::Animator> m_Anim;            ///< Carried for designers; the sequence does not drive it.
    tl::Ref<tl::Transform> m_BGImageToSCale; ///< The panel's background, scaled up to 40 over 1 s.

private:
    tl::Routine LoadSequence(float waitTime);

    std::shared_ptr<tl::AsyncOperation> m_Load;
};

} // namespace tg
