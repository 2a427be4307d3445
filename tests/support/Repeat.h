#pragma once

#include <cstddef>
#include <vector>

namespace tl::test
{

/// `value` `times` times, then `then`: the expected amounts of a run of frames.
inline std::vector<int> Repeat(int value, int times, std::vector<int> then = {})
{
    std::vector<int> out(static_cast<size_t>(times), value);
    out.insert(out.end(), then.begin(), then.end());
    return out;
}

} // namespace tl::test
