#pragma once

namespace tl
{
class GameWindow;
class World;
} // namespace tl

namespace tl::app
{

/// Gives the window's overlay (F1) the game's side: the wallet with a button that adds coins, every
/// upgradable's level with buttons that raise it or reset it, the tutorial step, and the simulated ad
/// network's tunables and what it shows.
void InstallPlayOverlay(GameWindow& window, World& world);

} // namespace tl::app
