/*
 * Draws the game's side of the play window's overlay with ImGui. InstallPlayOverlay hands the
 * window one callback, which draws the sections in turn. Each section that shows live data looks
 * its objects up again on every draw and shows a line of text when they are missing, so no pointer
 * is kept across a scene change.
 */
#include "app/PlayOverlay.h"

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/viewer/GameWindow.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"

#include <imgui.h>
#include <string>

namespace tl::app
{
namespace
{

void WalletSection()
{
    tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    tg::CurrencyManager* wallet = sdk != nullptr ? sdk->CurrencyManager() : nullptr;
    if (wallet == nullptr)
    {
        ImGui::TextUnformatted("wallet: none in this scene");
        return;
    }
    // The count is read before the buttons are handled, so a click shows at the earliest on the
    // next draw.
    ImGui::Text("coins %d", wallet->GetCurrencyCount(tg::Currencies::COINS));
    ImGui::SameLine();
    if (ImGui::SmallButton("+100"))
        wallet->IncrementCurrencyCountBy(tg::Currencies::COINS, 100);
    ImGui::SameLine();
    if (ImGui::SmallButton("+1000"))
        wallet->IncrementCurrencyCountBy(tg::Currencies::COINS, 1000);
}

void UpgradeSection()
{
    tg::GameSDK* sdk = tg::GameSDK::Instance.Get();
    tg::UpgradeManager* upgrades = sdk != nullptr ? sdk->UpgradeManager() : nullptr;
    // The rows come from the registered enum, so its names and values decide what is listed here.
    const EnumInfo* kinds = TypeRegistry::Instance().FindEnum("Upgradable");
    if (upgrades == nullptr || kinds == nullptr)
    {
        ImGui::TextUnformatted("upgrades: none in this scene");
        return;
    }
    if (!ImGui::CollapsingHeader("Upgrades"))
        return;
    for (const auto& [name, value] : kinds->values)
    {
        const auto upgradable = static_cast<tg::Upgradable>(value);
        // Every row has buttons with the same labels, and ImGui tells widgets apart by label and
        // ID stack. Without the pushed value the rows' buttons would share one ID; each push needs
        // its PopID.
        ImGui::PushID(static_cast<int>(value));
        ImGui::Text("%-28s %3d", name.c_str(), upgrades->GetCurrentLevelForUpgradable(upgradable));
        ImGui::SameLine();
        if (ImGui::SmallButton("+"))
            upgrades->IncrementUpgradableLevel(upgradable);
        ImGui::SameLine();
        if (ImGui::SmallButton("reset"))
            upgrades->ResetUpgradableLevel(upgradable);
        ImGui::PopID();
    }
}

void TutorialSection()
{
    // The onboarding sequence has not landed: there is no step to show.
    ImGui::TextUnformatted("tutorial step: none");
}

void AdSection(World& world)
{
    // The cast gives null both for no network and for one of another kind, so the sliders touch
    // only a simulated one.
    auto* network = dynamic_cast<SimulatedAdNetwork*>(GameServices::Of(world).adMediation);
    if (network == nullptr)
    {
        ImGui::TextUnformatted("ads: no simulated network");
        return;
    }
    if (!ImGui::CollapsingHeader("Ad simulator"))
        return;
    AdSimulationSettings settings = network->GetSettings();
    bool changed = false;
    float fill = static_cast<float>(settings.fillRate);
    float load = static_cast<float>(settings.loadTime);
    float length = static_cast<float>(settings.adLength);
    float watch = static_cast<float>(settings.viewer.watchToEnd);
    float close = static_cast<float>(settings.viewer.closeEarly);
    float fail = static_cast<float>(settings.viewer.failToShow);
    // The |= always evaluates its right side. A short-circuiting || would stop drawing the later
    // sliders in the frame where an earlier one moved.
    changed |= ImGui::SliderFloat("fill rate", &fill, 0.0f, 1.0f);
    changed |= ImGui::SliderFloat("load time s", &load, 0.0f, 10.0f);
    changed |= ImGui::SliderFloat("ad length s", &length, 1.0f, 30.0f);
    ImGui::TextUnformatted("viewer (weights):");
    changed |= ImGui::SliderFloat("watch to end", &watch, 0.0f, 1.0f);
    changed |= ImGui::SliderFloat("close early", &close, 0.0f, 1.0f);
    changed |= ImGui::SliderFloat("fail to show", &fail, 0.0f, 1.0f);
    if (changed)
    {
        settings.fillRate = fill;
        settings.loadTime = load;
        settings.adLength = length;
        // An early close may not come after the ad's end: cutting the length from 15 to 5 turns a
        // close after 10 into one after 5. Raising the length again leaves it at 5.
        settings.closeEarlyAfter = std::min(settings.closeEarlyAfter, settings.adLength);
        // Filled by position, so the order must match the fields of the viewer weights.
        settings.viewer = {watch, close, fail};
        // Weights that sum to nothing are refused by the network's own check: keep the old ones.
        if (settings.Validate().empty())
            network->SetSettings(settings);
    }
    if (const std::optional<ShowingAd> showing = network->Showing())
        ImGui::Text("showing %s ad %s: %.1f of %.1f s",
                    showing->format == AdFormat::Rewarded ? "a rewarded" : "an interstitial",
                    showing->adUnitId.c_str(), showing->elapsed, showing->duration);
    else
        ImGui::TextUnformatted("no ad on screen");
}

} // namespace

void InstallPlayOverlay(GameWindow& window, World& world)
{
    // The callback keeps a reference to the world, which must therefore outlive every draw of the
    // overlay.
    window.SetOverlayContent(
        [&world]
        {
            ImGui::Separator();
            WalletSection();
            TutorialSection();
            UpgradeSection();
            AdSection(world);
        });
}

} // namespace tl::app
