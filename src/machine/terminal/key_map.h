#pragma once
// Keys read from the terminal, turned into the keys of the old console:
// characters, the function keys the terminal library decoded, and escape
// sequences it did not know. A key the program has no use for is still a key
// (the screens beep at it, the continue prompt takes it); only what is no key
// at all (a terminal's reply, a mouse event) gives nothing.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace lobecad::terminal {

// A character as the terminal delivered it (a Unicode code point); one that
// code page 437 lacks is a key with no code.
std::optional<platform::Key> keyFromChar(char32_t c);

// A function-key code of the terminal library (its KEY_UP, KEY_DC, ...).
// Keys the program has no use for become extended keys all the same (F1 to
// F12 with their modifiers by their old codes, the rest by one code of their
// own), so that every screen beeps at them and the continue prompt takes them;
// only what is no key (a mouse event, a resize) gives nothing.
std::optional<platform::Key> keyFromFunctionCode(int code);

// A key typed with Alt held: an extended key that no screen takes, by the old
// console's code where it had one (Alt-A is 30, Alt-Enter 28); nothing given
// (a character with no code) is Alt with some other key.
platform::Key altKey(std::optional<platform::Key> key);

// Modified cursor keys: the terminal library reports them with codes of its
// own, found through the terminal description's extended names (kUP5 is
// Ctrl-Up, kDC3 Alt-Del, ...). Given a name without its modifier digit,
// the key it stands for; modifiers are ignored.
std::optional<platform::Key> keyFromModifiedKeyName(std::string_view baseName);
// The base names keyFromModifiedKeyName knows, and the modifier suffixes.
inline constexpr const char* modifiedKeyNames[] = {"kUP",  "kDN",  "kLFT", "kRIT", "kHOM",
                                                   "kEND", "kPRV", "kNXT", "kDC",  "kIC"};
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

// A complete escape sequence (ESC [ ... or ESC O x); modifiers of the cursor
// keys are ignored, so Ctrl-Up is Up. A sequence of a key with no name here
// is some other extended key; a terminal's reply (a private marker, a final
// byte no key has) gives nothing.
std::optional<platform::Key> keyFromEscapeSequence(std::u32string_view sequence);

// The keys of an Escape and the characters that came with it at once: escape
// sequences the terminal library did not know, replies (dropped whole), or a
// key typed with Alt held, which terminals send as Escape and the key.
// followedBy: a key the terminal library decoded right after the burst; after
// a trailing Escape it too was typed with Alt. A lone Escape is the key.
std::vector<platform::Key> keysFromEscapeBurst(std::u32string_view burst,
                                               std::optional<platform::Key> followedBy = std::nullopt);

}  // namespace lobecad::terminal
