/*
 * Each frame places the arrow at the player's body and turns it by a limited angle toward the
 * manager's target. While the manager is not pointing, or the target or body is missing, the arrow
 * is left as it stands.
 */
#include "game/onboarding/OnboardingArrow.h"

#include "game/onboarding/OnboardingManager.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"

namespace tg
{

using namespace tl;

void OnboardingArrow::OnStart()
{
    m_OnboardingManager = OnboardingManager::Instance;
}

void OnboardingArrow::OnUpdate()
{
    const OnboardingManager* manager = m_OnboardingManager.Get();
    if (manager == nullptr || !manager->CanPoint() || manager->ArrowTarget() == nullptr ||
        manager->PlayerBody() == nullptr)
        return;
    const Vector3 body = manager->PlayerBody()->GetPosition();
    Vector3 direction = manager->ArrowTarget()->GetPosition() - body;
    // Dropping the height difference keeps the arrow level when the target is above or below the
    // player.
    direction.y = 0.0f;
    // At 60 frames a second the limit is about 8.3 degrees a frame, so a half turn takes about
    // 0.36 seconds.
    Transform& arrow = GetTransform();
    // Standing on the target (or right under it) gives no way to look: keep the last heading.
    if (direction.SqrMagnitude() > 1e-8f)
        arrow.SetRotation(Quaternion::RotateTowards(arrow.GetRotation(),
                                                    Quaternion::LookRotation(direction.Normalized()),
                                                    kTurnSpeed * Time::DeltaTime()));
    arrow.SetPosition(body);
}

TL_REGISTER(OnboardingArrow)
{
    type.Base<Behaviour>().Field("m_OnboardingManager", &OnboardingArrow::m_OnboardingManager);
}

} // namespace tg
