#pragma once

#include "platform/core/World.h"
#include "platform/input/InputPlayer.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace tl
{
class StoreIo;
}

namespace tl::app
{

/// The shipped game on a data folder, from the start-up scene, driven by the recorded core-loop
/// track (the player rides, picks up logs, sells them and collects the coins by frame 1900).
struct TrackWorld
{
    explicit TrackWorld(const std::filesystem::path& data, StoreIo* io = nullptr);

    /// Steps `seconds` of frames of 1/60 s, calling `afterFrame` after each.
    void RunFor(double seconds, const std::function<void()>& afterFrame = {});

    World world;
    std::optional<InputPlayer> player;
};

} // namespace tl::app
