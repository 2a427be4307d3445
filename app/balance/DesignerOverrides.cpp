/*
 * Turns KEY=VALUE texts into changes to parsed designer JSON and loads the upgrade data with them
 * in place. Parsing checks the shape of each text and the names it can know without a file, and
 * stops at the first error. The parsed overrides then travel inside a patch callback that the
 * content library is given before it loads an asset. Whether a configuration exists for the named
 * entry shows only at that point, when the document is at hand.
 */
#include "app/balance/DesignerOverrides.h"

#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeData.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

#include <set>
#include <typeindex>

namespace tl::app
{
namespace
{

constexpr std::string_view kUpgradesAsset = "upgrades";
constexpr std::string_view kUpgradesList = "UpgradeConfigs";
constexpr std::string_view kUpgradesSelector = "Upgradable";

// Compares against the game's own name table, so an upgradable added to the enum is accepted here
// without a change. The match is exact, case included.
bool IsUpgradableName(std::string_view name)
{
    for (int i = 0; i < tg::UpgradableCount; ++i)
        if (tg::UpgradableName(static_cast<tg::Upgradable>(i)) == name)
            return true;
    return false;
}

std::string OverrideError(std::string_view text)
{
    return "--set " + std::string(text) + ": ";
}

} // namespace

OverrideParse ParseOverride(std::string_view text)
{
    OverrideParse result;
    // Only the first '=' splits, so a value may contain further ones. The key is cut off before
    // its dots are counted, which keeps the dot of 1.25 out of that count.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
    {
        result.error = OverrideError(text) + "expected KEY=VALUE, e.g. upgrades.PLAYER_SPEED.GrowthRate=1.25";
        return result;
    }
    DesignerOverride& o = result.value;
    o.key = std::string(text.substr(0, equals));
    o.written = std::string(text.substr(equals + 1));
    // For upgrades.PLAYER_SPEED.GrowthRate the dots are at 8 and 21: the asset is the first 8
    // characters, the entry the 12 from index 9, and the field all from index 22. A missing second
    // dot or a third one is refused.
    const size_t first = o.key.find('.');
    const size_t second = first == std::string::npos ? std::string::npos : o.key.find('.', first + 1);
    if (second == std::string::npos || o.key.find('.', second + 1) != std::string::npos)
    {
        result.error = OverrideError(text) + "a key has three parts, upgrades.UPGRADABLE.Field";
        return result;
    }
    o.asset = o.key.substr(0, first);
    o.entry = o.key.substr(first + 1, second - first - 1);
    o.field = o.key.substr(second + 1);
    // The first test that fails decides the message. The selector field is refused because
    // ApplyOverrides finds a configuration by it: changing it would make later overrides of the
    // same entry miss.
    if (o.asset != kUpgradesAsset)
        result.error = OverrideError(text) + "unknown designer asset \"" + o.asset + "\" (known: upgrades)";
    else if (!IsUpgradableName(o.entry))
        result.error = OverrideError(text) + "unknown upgradable \"" + o.entry + "\"";
    else if (o.field.empty())
        result.error = OverrideError(text) + "no field named";
    else if (o.field == kUpgradesSelector)
        result.error = OverrideError(text) + "the Upgradable of a configuration names it and cannot be set";
    else if (o.written.empty())
        result.error = OverrideError(text) + "no value after '='";
    if (!result.error.empty())
        return result;

    // A bare word (Linear) is a string; anything JSON reads (1.25, 7, true, "Linear") is itself.
    DataParseResult parsed = ParseData(o.written);
    // Scalars only: a list, an object or null reads as JSON but is turned down. The value is still
    // filled in below, so callers must look at the error first.
    if (parsed.Ok() && (parsed.value.IsList() || parsed.value.IsObject() || parsed.value.IsNull()))
        result.error = OverrideError(text) + "the value is a number, true/false or a word";
    o.value = parsed.Ok() ? std::move(parsed.value) : DataValue(o.written);
    return result;
}

OverrideList ParseOverrides(std::span<const std::string> texts)
{
    OverrideList list;
    std::set<std::string> keys;
    for (const std::string& text : texts)
    {
        OverrideParse parsed = ParseOverride(text);
        if (!parsed.error.empty())
        {
            list.error = parsed.error;
            return list;
        }
        // Duplicates are found by the key text alone, even when both values are equal. Refusing
        // them means that the order of the overrides never decides a value.
        if (!keys.insert(parsed.value.key).second)
        {
            list.error = OverrideError(text) + parsed.value.key + " is set twice";
            return list;
        }
        list.values.push_back(std::move(parsed.value));
    }
    return list;
}

// Walks fields, then UpgradeConfigs, then the element whose Upgradable equals the entry. Any
// missing step leaves `config` null and ends in the same error.
void ApplyOverrides(std::span<const DesignerOverride> overrides, std::string_view name, DataValue& doc,
                    DataErrors& errors)
{
    const std::string file = std::string(name) + ".json";
    for (const DesignerOverride& o : overrides)
    {
        if (o.asset != name)
            continue;
        DataPath at{file, "/fields/" + std::string(kUpgradesList), {}, "--set " + o.key};
        DataValue* fields = doc.Find("fields");
        DataValue* list = fields != nullptr ? fields->Find(kUpgradesList) : nullptr;
        DataValue* config = nullptr;
        if (list != nullptr && list->IsList())
            for (DataValue& element : list->Elements())
                if (const DataValue* selector = element.Find(kUpgradesSelector);
                    selector != nullptr && selector->IsString() && selector->AsString() == o.entry)
                    config = &element;
        // Records the error and goes on, so one pass reports each override that finds no
        // configuration.
        if (config == nullptr)
        {
            errors.push_back({at, o.entry + " has no configuration to change"});
            continue;
        }
        config->Set(o.field, o.value);
    }
}

// The callback owns the overrides, because it runs later, during a load, when the caller's vector
// may be gone.
ContentLibrary::AssetPatch OverridePatch(std::vector<DesignerOverride> overrides)
{
    if (overrides.empty())
        return {};
    return [overrides = std::move(overrides)](std::string_view name, DataValue& doc, DataErrors& errors)
    { ApplyOverrides(overrides, name, doc, errors); };
}

std::shared_ptr<const tg::UpgradeData> LoadUpgradeData(const std::filesystem::path& contentFolder,
                                                       std::span<const DesignerOverride> overrides,
                                                       std::string& error)
{
    // The library is built on this world, so the world is declared first and destroyed last. The
    // patch has to be set before GetAsset, since it acts while the asset loads.
    World scratch;
    ContentLibrary library(scratch, contentFolder);
    library.SetAssetPatch(OverridePatch({overrides.begin(), overrides.end()}));
    DataErrors errors;
    std::string why;
    const RecordInfo& expected = TypeRegistry::Instance().DeclareRecordInfo(typeid(tg::UpgradeData));
    std::shared_ptr<const void> data = library.GetAsset(kUpgradesAsset, &expected, errors, why);
    if (data == nullptr)
    {
        // Detailed load errors win over the general reason. Trailing newlines are cut so that
        // CheckOverrides can join several messages with one newline between them.
        error = errors.empty() ? why : ToString(errors);
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return nullptr;
    }
    // The cast relies on `expected` above, which asked the library for exactly this record type.
    return std::static_pointer_cast<const tg::UpgradeData>(std::move(data));
}

std::string CheckOverrides(const std::filesystem::path& contentFolder,
                           std::span<const DesignerOverride> overrides)
{
    // One at a time, so that each error names the override it comes from. Every override names
    // the upgrades asset (ParseOverride refuses others).
    std::string report;
    // Each pass loads the asset again with a span of one element, so three overrides cost three
    // loads. The data is dropped; only a null result adds to the report.
    for (const DesignerOverride& o : overrides)
    {
        std::string error;
        if (LoadUpgradeData(contentFolder, std::span(&o, 1), error) == nullptr)
            report += (report.empty() ? "" : "\n") + OverrideError(o.key + "=" + o.written) + error;
    }
    return report;
}

} // namespace tl::app
