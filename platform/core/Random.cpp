/*
 * Generates a repeatable random sequence from a seed and shapes it into floats, ints, points and
 * directions. Each draw advances the same state, so the order of calls decides the results.
 */
#include "platform/core/Random.h"

#include "platform/core/World.h"

namespace tl
{

void RandomSource::SetSeed(uint64_t seed)
{
    m_State = 0;
    // An odd increment gives the generator its full period.
    m_Increment = (seed << 1u) | 1u;
    NextUInt();
    m_State += seed;
    NextUInt();
}

uint32_t RandomSource::NextUInt()
{
    uint64_t old = m_State;
    m_State = old * 6364136223846793005ULL + m_Increment;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right; the mask turns a rotation of 0 into a shift by 0, not an undefined shift by
    // 32.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

float RandomSource::Value()
{
    // 24 bits, divided by 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomSource::Range(float min, float max)
{
    return min + (max - min) * Value();
}

int RandomSource::Range(int min, int max)
{
    // Returns without drawing, so the sequence does not advance.
    if (max <= min)
        return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift: unbiased enough for game ranges, no division.
    uint64_t scaled = static_cast<uint64_t>(NextUInt()) * span;
    // With span 3, a draw of 2^31 scales to 1.5 * 2^32 and gives min + 1.
    return static_cast<int>(min + static_cast<int64_t>(scaled >> 32));
}

Vector3 RandomSource::InsideUnitSphere()
{
    for (;;)
    {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector2 RandomSource::InsideUnitCircle()
{
    for (;;)
    {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector3 RandomSource::OnUnitSphere()
{
    for (;;)
    {
        Vector3 p = InsideUnitSphere();
        // A point too near the centre has no dependable direction.
        if (p.SqrMagnitude() > 1e-4f)
            return p.Normalized();
    }
}

RandomSource& Random::Get()
{
    return World::Current().GetRandom();
}

} // namespace tl
