#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace tl
{

/// A seeded random source (PCG32): the same seed gives the same numbers on every platform.
class RandomSource
{
public:
    explicit RandomSource(uint64_t seed = 1) { SetSeed(seed); }
    void SetSeed(uint64_t seed);

    uint32_t NextUInt();
    /// A float in [0, 1], both ends included.
    float Value();
    /// A float in [min, max], both ends included (the designers' convention for float ranges).
    float Range(float min, float max);
    /// An int in [min, max): the maximum is excluded; min when max <= min.
    int Range(int min, int max);
    /// A point inside (or on) the unit sphere.
    Vector3 InsideUnitSphere();
    /// A point inside (or on) the unit circle.
    Vector2 InsideUnitCircle();
    /// A direction of length one.
    Vector3 OnUnitSphere();

private:
    uint64_t m_State = 0;
    uint64_t m_Increment = 0;
};

/// The random source of the current world, for game code: `Random::Range(0, 3)`.
struct Random
{
    static RandomSource& Get();
    static float Value() { return Get().Value(); }
    static float Range(float min, float max) { return Get().Range(min, max); }
    static int Range(int min, int max) { return Get().Range(min, max); }
    static Vector3 InsideUnitSphere() { return Get().InsideUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Get().InsideUnitCircle(); }
    static Vector3 OnUnitSphere() { return Get().OnUnitSphere(); }
};

} // namespace tl
