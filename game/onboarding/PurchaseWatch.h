#pragma once

namespace tg
{

/// How often the purchase tutorials read the coin balance, in seconds of game time.
inline constexpr float kBalanceCheckInterval = 0.2f;

/// Adds this frame's time to `timer`; true (and `timer` back to 0) once a balance check is due.
bool BalanceCheckDue(float& timer);

/// Resumes the scene's waiting tutorial; true only if it was waiting and is live now. A tutorial
/// still short of its stop, or finished, is left alone, so the caller asks again later.
bool ResumeOnboarding();

} // namespace tg
