#pragma once

#include <string>

namespace tl
{

/// A sound asset as the game refers to it: an id the window's mixer resolves to samples, and its
/// length, which the headless mixer uses to know when a voice ends.
struct AudioClip
{
    std::string name;    ///< Asset id; empty means no clip.
    float length = 0.0f; ///< Seconds at pitch 1. [Limit: >= 0]

    bool IsSet() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

} // namespace tl
