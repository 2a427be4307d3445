#pragma once

#include <optional>

namespace tl::app
{

/// The coins in the running level's wallet; none while no level's wallet is set up.
std::optional<int> WalletCoins();

} // namespace tl::app
