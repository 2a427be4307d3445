/*
 * Maps SDL scancodes to the input's key names: contiguous runs of codes through tables, the rest
 * through a switch. Scancodes stand for key positions, not printed letters, so the names follow
 * the US layout whatever layout the user has set.
 */
#include "engine/viewer/SdlKeys.h"

#include <SDL.h>

namespace tl
{

// The views point at string literals, so callers may keep them for the whole run.
std::string_view KeyNameOfScancode(int scancode)
{
    static constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                    "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                    "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Zero comes last because SDL numbers the digit row from 1 to 9 and then 0, as the keys lie.
    static constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    static constexpr std::string_view kFunctions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                      "F7", "F8", "F9", "F10", "F11", "F12"};
    // The distance from the first code is the table index: SDL_SCANCODE_C is two past
    // SDL_SCANCODE_A and gives "C". A table must therefore keep SDL's order and cover its whole
    // range.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return kLetters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return kDigits[scancode - SDL_SCANCODE_1];
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return kFunctions[scancode - SDL_SCANCODE_F1];
    switch (scancode)
    {
    case SDL_SCANCODE_SPACE:
        return "Space";
    case SDL_SCANCODE_RETURN:
        return "Enter";
    case SDL_SCANCODE_ESCAPE:
        return "Escape";
    case SDL_SCANCODE_TAB:
        return "Tab";
    case SDL_SCANCODE_BACKSPACE:
        return "Backspace";
    case SDL_SCANCODE_DELETE:
        return "Delete";
    case SDL_SCANCODE_INSERT:
        return "Insert";
    case SDL_SCANCODE_HOME:
        return "Home";
    case SDL_SCANCODE_END:
        return "End";
    case SDL_SCANCODE_PAGEUP:
        return "PageUp";
    case SDL_SCANCODE_PAGEDOWN:
        return "PageDown";
    case SDL_SCANCODE_LEFT:
        return "Left";
    case SDL_SCANCODE_RIGHT:
        return "Right";
    case SDL_SCANCODE_UP:
        return "Up";
    case SDL_SCANCODE_DOWN:
        return "Down";
    case SDL_SCANCODE_LSHIFT:
        return "LeftShift";
    case SDL_SCANCODE_RSHIFT:
        return "RightShift";
    case SDL_SCANCODE_LCTRL:
        return "LeftControl";
    case SDL_SCANCODE_RCTRL:
        return "RightControl";
    case SDL_SCANCODE_LALT:
        return "LeftAlt";
    case SDL_SCANCODE_RALT:
        return "RightAlt";
    default:
        // Keypad keys have scancodes of their own and end up here too, the keypad's Enter and
        // digits included.
        return {};
    }
}

} // namespace tl
