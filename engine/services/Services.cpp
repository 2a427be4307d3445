#include "engine/services/Services.h"

#include "platform/core/Log.h"

namespace tl
{

Services CreateServices(const std::filesystem::path& dataFolder, const ServiceOptions& options)
{
    const Environment environment = options.environment ? options.environment : ProcessEnvironment();
    LoadedSettings loaded = LoadSettings(dataFolder / DataFiles::Settings, environment);
    if (options.adSeed)
        loaded.adSimulation.seed = *options.adSeed;
    Log::Info(DescribeSettings(loaded.services));

    const StoreOptions store{options.durableWrites, nullptr};
    Services services;
    services.dataFolder = dataFolder;
    services.settings = loaded.services;
    services.preferences = std::make_unique<FilePreferences>(dataFolder / DataFiles::Preferences, store);
    services.saveFile = std::make_unique<JsonSaveFile>(dataFolder / DataFiles::SaveFile, store);
    services.analytics =
        std::make_unique<FileAnalytics>(dataFolder / DataFiles::Analytics, loaded.services.analytics);
    services.haptics = std::make_unique<DesktopHaptics>();
    services.adMediation = std::make_unique<SimulatedAdNetwork>(loaded.adSimulation);
    return services;
}

} // namespace tl
