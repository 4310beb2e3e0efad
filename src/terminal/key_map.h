#pragma once
// Keys read from the terminal, turned into the keys of the old console:
// characters, the function keys the terminal library decoded, and escape
// sequences it did not know. Anything the program has no key for gives nothing.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace lobecad::terminal {

// A character as the terminal delivered it (a Unicode code point).
std::optional<platform::Key> keyFromChar(char32_t c);

// A function-key code of the terminal library (its KEY_UP, KEY_DC, ...).
std::optional<platform::Key> keyFromFunctionCode(int code);

// Modified cursor keys: the terminal library reports them with codes of its
// own, found through the terminal description's extended names (kUP5 is
// Ctrl-Up, kDC3 Alt-Del, ...). Given a name without its modifier digit,
// the key it stands for; modifiers are ignored.
std::optional<platform::Key> keyFromModifiedKeyName(std::string_view baseName);
// The base names keyFromModifiedKeyName knows, and the modifier suffixes.
inline constexpr const char* modifiedKeyNames[] = {"kUP", "kDN", "kLFT", "kRIT", "kHOM",
                                                   "kEND", "kPRV", "kNXT", "kDC", "kIC"};
inline constexpr const char* modifierSuffixes[] = {"", "3", "4", "5", "6", "7"};

// The length of the complete escape sequence at the start of `bytes` (which
// begins with ESC [ or ESC O), or 0 while it is incomplete.
std::size_t escapeSequenceLength(std::u32string_view bytes);

// The length of the complete control string (ESC _ or ESC P up to ESC \) at the
// start of `bytes`, in which terminals reply; 0 when there is none or it is cut.
std::size_t controlStringLength(std::u32string_view bytes);

// Whether a burst ends in the middle of an escape sequence or a control
// string, so that the rest of a terminal's reply is still on its way.
bool escapeBurstIncomplete(std::u32string_view burst);

// A complete escape sequence (ESC [ ... or ESC O x); modifiers are ignored, so
// Ctrl-Up is Up.
std::optional<platform::Key> keyFromEscapeSequence(std::u32string_view sequence);

// The keys of an Escape and the characters that came with it at once: escape
// sequences the terminal library did not know (an unknown one is dropped
// whole, and so is a complete control string), or an Escape typed just before
// other keys.
std::vector<platform::Key> keysFromEscapeBurst(std::u32string_view burst);

}  // namespace lobecad::terminal
