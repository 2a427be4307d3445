#pragma once

#include <cstdint>
#include <string_view>

namespace tl
{

class World;

/// 64-bit FNV-1a over bytes fed in order; floats go in by their bits, so -0 and every NaN count.
class StateHasher
{
public:
    void Add(std::string_view bytes);
    void Add(uint64_t value);
    void Add(float value);
    uint64_t Value() const { return m_Hash; }

private:
    uint64_t m_Hash = 14695981039346656037ull;
};

/// A hash of everything a run's outcome depends on: the clock, every object of the active and the
/// surviving scenes with every reflected field of its components (as the scene writer writes them,
/// local transforms included), the world transform of each object, each rigid body's motion and each
/// navigation agent's motion and path. Same seed, content and input give the same hash, frame for
/// frame; anything else should not.
uint64_t HashWorldState(World& world);

} // namespace tl
