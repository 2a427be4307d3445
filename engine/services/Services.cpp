#include "engine/services/Services.h"

#include "engine/stores/MemoryStoreIo.h"
#include "platform/core/Log.h"

namespace tl
{

Services CreateServices(const std::filesystem::path& dataFolder, const ServiceOptions& options)
{
    const Environment environment = options.environment ? options.environment : ProcessEnvironment();
    LoadedSettings loaded = LoadSettings(dataFolder / DataFiles::Settings, environment);
    if (options.adSeed)
        loaded.adSimulation.seed = *options.adSeed;
    if (options.debugKeys)
        loaded.services.debug.debugKeys = *options.debugKeys;
    Log::Info(DescribeSettings(loaded.services));

    const StoreOptions store{options.durableWrites, options.storeIo};
    Services services;
    services.dataFolder = dataFolder;
    services.settings = loaded.services;
    services.preferences = std::make_unique<FilePreferences>(dataFolder / DataFiles::Preferences, store);
    // The world saves them once a frame (and at focus loss, pause and quit).
    services.preferences->HoldChangesUntilSave(true);
    services.saveFile = std::make_unique<JsonSaveFile>(dataFolder / DataFiles::SaveFile, store);
    services.analytics =
        std::make_unique<FileAnalytics>(dataFolder / DataFiles::Analytics, loaded.services.analytics);
    services.haptics = std::make_unique<DesktopHaptics>();
    services.adMediation = std::make_unique<SimulatedAdNetwork>(loaded.adSimulation);
    services.launchAnalytics = std::make_unique<DesktopLaunchAnalytics>();
    return services;
}

Services CreateMemoryServices(const ServiceOptions& options)
{
    LoadedSettings loaded;
    if (options.adSeed)
        loaded.adSimulation.seed = *options.adSeed;
    if (options.debugKeys)
        loaded.services.debug.debugKeys = *options.debugKeys;

    Services services;
    services.settings = loaded.services;
    services.storeIo = std::make_unique<MemoryStoreIo>();
    const StoreOptions store{false, services.storeIo.get()};
    services.preferences = std::make_unique<FilePreferences>(DataFiles::Preferences, store);
    services.saveFile = std::make_unique<JsonSaveFile>(DataFiles::SaveFile, store);
    services.analytics = std::make_unique<AnalyticsRecorder>();
    services.haptics = std::make_unique<DesktopHaptics>();
    services.adMediation = std::make_unique<SimulatedAdNetwork>(loaded.adSimulation);
    services.launchAnalytics = std::make_unique<DesktopLaunchAnalytics>();
    return services;
}

namespace
{

// The services as game code sees them, owning the implementations behind the interfaces.
class OwnedServices final : public GameServices
{
public:
    explicit OwnedServices(Services services) : m_Services(std::move(services))
    {
        preferences = m_Services.preferences.get();
        saveFile = m_Services.saveFile.get();
        analytics = m_Services.analytics.get();
        haptics = m_Services.haptics.get();
        adMediation = m_Services.adMediation.get();
        launchAnalytics = m_Services.launchAnalytics.get();
        settings = m_Services.settings;
    }

    // The world ends as a quitting app does: what the last frame changed is kept.
    ~OwnedServices() override { m_Services.preferences->Save(); }

    // The simulated network answers loads and plays its viewers in real time, whatever the time scale.
    void Update(float, float unscaledDt) override { m_Services.adMediation->Advance(unscaledDt); }

    // One durable write of the preferences per frame, however many changes it made.
    void Persist() override { m_Services.preferences->Save(); }

private:
    Services m_Services;
};

} // namespace

GameServices& InstallServices(World& world, Services services)
{
    if (GameServices::Find(world) != nullptr)
        Log::Warning("InstallServices: the world already has services; game code now finds the new ones");
    return world.AddSystemAs<GameServices, OwnedServices>(std::move(services));
}

} // namespace tl
