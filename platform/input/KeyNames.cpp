/*
 * Turns key names into positions and back through one fixed table. A name's place in the list is
 * its index, so reordering the entries renumbers the keys.
 */
#include "platform/input/KeyNames.h"

#include <array>

namespace tl
{
namespace
{

// The size is fixed by KeyCount, so one name too many does not compile; adding a key means raising
// KeyCount as well.
constexpr std::array<std::string_view, KeyCount> g_KeyNames = {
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
static_assert(!g_KeyNames.back().empty());

} // namespace

std::span<const std::string_view> KeyNames()
{
    return g_KeyNames;
}

int KeyIndex(std::string_view name)
{
    // Linear scan with exact, case-sensitive comparison: "C" gives 2, "c" runs to the end and
    // gives -1.
    for (size_t i = 0; i < g_KeyNames.size(); ++i)
        if (g_KeyNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace tl
