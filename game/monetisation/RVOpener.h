#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <string_view>

namespace tl
{
class GameObject;
} // namespace tl

namespace tg
{

class BlackFridaySaleRV;

/// The reward-offer opener: the reward offers stay hidden until the first-run tutorial has reached
/// its machine-upgrade step ("TutCompleted"), and from then on show at every scene start, with the
/// timed sale's first appearance brought forward.
class RVOpener : public tl::Behaviour
{
public:
    /// Preferences key: 1 once the tutorial has reached its machine-upgrade step.
    static constexpr std::string_view kTutCompletedKey = "TutCompleted";

    inline static tl::Ref<RVOpener> Instance;

    /// The tutorial's machine-upgrade step is done: the offers open now and for good.
    void UnlockRV();

    void OnCreate() override;
    void OnStart() override;

    tl::Ref<tl::GameObject> m_RVHodler;             ///< Holds the reward offers.
    tl::Ref<BlackFridaySaleRV> m_BlackFridaySaleRV; ///< The sale brought forward.

private:
    TL_REFLECTED(RVOpener);
    void OpenRVObject();
};

} // namespace tg
