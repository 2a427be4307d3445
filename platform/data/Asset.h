#pragma once

#include <memory>
#include <string>

namespace tl
{

/// A shared, read-only designer asset: a record of type T loaded from a JSON file of the content
/// folder (the upgrade configuration, the customer request table). A field of this type is written
/// `"asset:name"` in scene and template files; every field that names the same file shares one record.
template <class T>
class Asset
{
public:
    Asset() = default;
    Asset(std::shared_ptr<const T> data, std::string name) : m_Data(std::move(data)), m_Name(std::move(name))
    {
    }

    /// The record, or null when unset.
    const T* Get() const { return m_Data.get(); }
    const T* operator->() const { return m_Data.get(); }
    const T& operator*() const { return *m_Data; }
    explicit operator bool() const { return m_Data != nullptr; }
    /// The asset's name: its path in the content folder without ".json"; empty when unset.
    const std::string& Name() const { return m_Name; }
    const std::shared_ptr<const T>& Shared() const { return m_Data; }

    bool operator==(const Asset& o) const { return m_Data == o.m_Data; }

private:
    std::shared_ptr<const T> m_Data;
    std::string m_Name;
};

} // namespace tl
