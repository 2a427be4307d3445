/*
 * Reads the coin count through the SDK instance and its currency manager, giving no value when
 * either is null, which differs from zero coins.
 */
#include "app/DescribeWallet.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"

namespace tl::app
{

std::optional<int> WalletCoins()
{
    const tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    const tg::CurrencyManager* wallet = sdk != nullptr ? sdk->CurrencyManager() : nullptr;
    if (wallet == nullptr)
        return std::nullopt;
    return wallet->GetCurrencyCount(tg::Currencies::COINS);
}

} // namespace tl::app
