#pragma once

#include "engine/stores/StoreFile.h"
#include "platform/services/Preferences.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tl
{

/// Preference values by key, as the preferences file holds them.
using PreferenceValues = std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>;

/// The whole preferences file for `values`. Floats are written as their IEEE-754 bit pattern, so they
/// read back bit for bit whatever the process locale.
std::string EncodePreferences(const PreferenceValues& values);
/// The values in a preferences file, or nothing (with `why`) when the file is damaged or not one.
std::optional<PreferenceValues> DecodePreferences(std::string_view fileBytes, std::string* why = nullptr);
/// The values in a preferences payload (the JSON inside the file's envelope), or nothing with `why`.
std::optional<PreferenceValues> DecodePreferencesPayload(std::string_view payload,
                                                         std::string* why = nullptr);

/// The preferences store on one file (see StoreFile for how it survives crashes and damage). Each change
/// is written before the call returns unless changes are held for Save, as the world's services hold
/// them (one write per frame).
class FilePreferences final : public Preferences
{
public:
    /// Loads `file`, or its good copy, or starts empty.
    explicit FilePreferences(std::filesystem::path file, StoreOptions options = {});

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override;
    /// Keeps changes in memory until the next Save instead of writing each at once. Nothing saves on
    /// destruction: the owner saves, so that a kill stays a kill.
    void HoldChangesUntilSave(bool hold) { m_HoldUntilSave = hold; }

    /// Where the values were loaded from when the store was opened.
    StoreSource LoadedFrom() const { return m_LoadedFrom; }
    const std::filesystem::path& Path() const { return m_File.Path(); }
    const PreferenceValues& Values() const { return m_Values; }

private:
    template <class T>
    void Set(std::string_view key, T value);
    void Changed();
    void Write();

    StoreFile m_File;
    PreferenceValues m_Values;
    StoreSource m_LoadedFrom = StoreSource::None;
    bool m_Unsaved = false;
    bool m_HoldUntilSave = false;
    std::string m_Payload; ///< Kept from write to write for its capacity.
};

} // namespace tl
