#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

#include <map>
#include <string_view>
#include <vector>

namespace tl
{

/// A component's designer configs by key, built from one of its list fields: the first config of a
/// key is kept, every later one is reported (component, field and key by name) and skipped. Keys are
/// registered enumerations; the table holds copies, so the list may change after the build.
template <class Key, class Config>
class ConfigTable
{
public:
    /// Fills the table from `configs` keyed by their `key` member; `owner` and `field` name the list
    /// in the messages ("AudioManager on Feedback: m_AudioConfigs has two configs for RUNNING").
    void Build(const std::vector<Config>& configs, Key Config::*key, const Component& owner,
               std::string_view field)
    {
        m_ByKey.clear();
        m_Built = true;
        for (const Config& config : configs)
            if (!m_ByKey.emplace(config.*key, config).second)
                Log::Error(owner.Type().name, " on ", owner.GetGameObject().GetName(), ": ", field,
                           " has two configs for ", EnumName(config.*key), "; the first is used");
    }

    /// The config of `key`; null when the list has none.
    const Config* Find(Key key) const
    {
        auto it = m_ByKey.find(key);
        return it == m_ByKey.end() ? nullptr : &it->second;
    }
    bool Built() const { return m_Built; }
    size_t Size() const { return m_ByKey.size(); }

private:
    std::map<Key, Config> m_ByKey;
    bool m_Built = false;
};

} // namespace tl
