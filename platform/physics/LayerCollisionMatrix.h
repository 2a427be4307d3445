#pragma once

#include <array>
#include <cstdint>

namespace tl
{

/// Which pairs of layers (0..31) meet: solid contacts and trigger messages alike. Symmetric; every
/// pair meets until told otherwise.
class LayerCollisionMatrix
{
public:
    LayerCollisionMatrix() { m_Rows.fill(0xFFFFFFFFu); }

    /// True when colliders on layers `a` and `b` meet; false for a layer outside 0..31.
    bool Collides(int a, int b) const { return Valid(a) && Valid(b) && (m_Rows[a] & (1u << b)) != 0; }
    /// Lets the two layers meet or not (both directions). Returns false, changing nothing, for a layer
    /// outside 0..31.
    bool Set(int a, int b, bool collide)
    {
        if (!Valid(a) || !Valid(b))
            return false;
        if (collide)
        {
            m_Rows[a] |= 1u << b;
            m_Rows[b] |= 1u << a;
        }
        else
        {
            m_Rows[a] &= ~(1u << b);
            m_Rows[b] &= ~(1u << a);
        }
        return true;
    }
    /// The layers `layer` meets, one bit each; 0 for a layer outside 0..31.
    uint32_t Row(int layer) const { return Valid(layer) ? m_Rows[layer] : 0u; }
    /// The layers that meet at least one layer of `layers` (a bit set).
    uint32_t RowsOf(uint32_t layers) const
    {
        uint32_t out = 0;
        for (int i = 0; i < 32; ++i)
            if ((layers & (1u << i)) != 0)
                out |= m_Rows[i];
        return out;
    }

private:
    static bool Valid(int layer) { return layer >= 0 && layer <= 31; }
    std::array<uint32_t, 32> m_Rows;
};

} // namespace tl
