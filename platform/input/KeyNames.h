#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tl
{

/// Number of key names.
inline constexpr int KeyCount = 69;

/// Every key name the input knows, in a fixed order (the window reports exactly these). Names are
/// case-sensitive: "A".."Z", "0".."9", "F1".."F12", "Space", "Enter", "Escape", "Tab", "Backspace",
/// "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down",
/// "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt".
inline constexpr std::array<std::string_view, KeyCount> kKeyNames = {
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Space",
    "Enter",
    "Escape",
    "Tab",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Left",
    "Right",
    "Up",
    "Down",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
};

// Catches a name missing from the list (the array would pad itself with empty names).
static_assert(!kKeyNames.back().empty());

inline std::span<const std::string_view> KeyNames()
{
    return kKeyNames;
}

/// Position of `name` in KeyNames(); -1 when it is not a key name.
constexpr int KeyIndex(std::string_view name)
{
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

/// True when `name` is one of KeyNames().
constexpr bool IsKeyName(std::string_view name)
{
    return KeyIndex(name) >= 0;
}

/// A key, resolved from its name once. A name written in the code is resolved by the compiler, and
/// one that is not a key name does not compile: `input.GetKeyDown("Z")`. A name read at run time
/// goes through Key::Find.
class Key
{
public:
    consteval Key(const char* name) : m_Index(Resolve(name)) {}
    /// The key of `name`; none when it is not a key name.
    static constexpr std::optional<Key> Find(std::string_view name)
    {
        const int index = KeyIndex(name);
        return index < 0 ? std::nullopt : std::optional<Key>(Key(static_cast<uint8_t>(index)));
    }

    /// Position in KeyNames().
    constexpr int Index() const { return m_Index; }
    constexpr std::string_view Name() const { return kKeyNames[m_Index]; }
    constexpr bool operator==(const Key&) const = default;

private:
    constexpr explicit Key(uint8_t index) : m_Index(index) {}
    static consteval uint8_t Resolve(std::string_view name)
    {
        const int index = KeyIndex(name);
        if (index < 0)
            throw "not a key name (see KeyNames)";
        return static_cast<uint8_t>(index);
    }

    uint8_t m_Index;
};

} // namespace tl
