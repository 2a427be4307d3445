#pragma once

namespace tl
{
class Preferences;
}

namespace tg
{

/// The preferences key of the level scene to open, a build index 1 .. LevelSceneCount.
inline constexpr const char* ACTIVE_SCENE_KEY = "ActiveScene";
/// The level scenes sit at build indexes 1 .. LevelSceneCount; 0 is the start-up scene.
inline constexpr int LevelSceneCount = 5;

/// The level scene stored under "ActiveScene" (1 when absent). A value outside 1 .. 5 — a damaged
/// preferences file — opens scene 1, with a warning, rather than no scene at all.
int StoredActiveScene(const tl::Preferences& preferences);

} // namespace tg
