#include "terminal/key_map.h"

#include <curses.h>

#include "platform/code_page.h"

namespace lobecad::terminal {

namespace keys = platform::keys;
using platform::Key;

namespace {

// Scan codes of keys the program knows only as "not one of mine": it beeps at
// them, as the old console program did.
constexpr int scanInsert = 82;
constexpr int scanBackTab = 15;
constexpr int scanKeypadCentre = 76;
constexpr int scanF1 = 59;
constexpr int scanF11 = 133;
// Shift, Ctrl and Alt with F1 to F10, and with F11 and F12.
constexpr int scanShiftF1 = 84;
constexpr int scanCtrlF1 = 94;
constexpr int scanAltF1 = 104;
constexpr int scanShiftF11 = 135;
constexpr int scanCtrlF11 = 137;
constexpr int scanAltF11 = 139;
// Alt with keys of their own.
constexpr int scanAltEscape = 1;
constexpr int scanAltBackspace = 14;
constexpr int scanAltEnter = 28;
constexpr int scanAltTab = 165;
constexpr int scanAltDigit1 = 120;  // 1 to 9, then 0
// Alt with the cursor keys, by the key's own scan code less Home's.
constexpr int altCursorScans[] = {151, 152, 153, 0, 155, 0, 157, 0, 159, 160, 161, 162, 163};
// A key the old console had no code for (Alt with a character of its own,
// keys of the terminal with no name here): every screen beeps at it, and the
// continue prompt takes it like any key.
constexpr int scanOther = 255;

// The old console's scan codes of the letter keys, by letter.
constexpr int letterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Function key n (1 to 12) with the modifier group: 0 none, 1 Shift, 2 Ctrl, 3 Alt.
int functionKeyScan(int n, int group) {
  if (n <= 10) {
    constexpr int firsts[] = {scanF1, scanShiftF1, scanCtrlF1, scanAltF1};
    return firsts[group] + n - 1;
  }
  constexpr int firsts[] = {scanF11, scanShiftF11, scanCtrlF11, scanAltF11};
  return firsts[group] + n - 11;
}

// The modifier of an xterm-style parameter (2 Shift, 3 Alt, 5 Ctrl, sums
// plus one) as a function-key group; Ctrl wins over Alt, Alt over Shift.
int modifierGroup(int parameter) {
  const int bits = parameter - 1;
  if (bits <= 0) return 0;
  if ((bits & 4) != 0) return 2;
  if ((bits & 2) != 0) return 3;
  return 1;
}

}  // namespace

std::optional<Key> keyFromChar(char32_t c) {
  switch (c) {
    case U'\r':
    case U'\n': return Key::plain(keys::enter);
    case 127:
    case 8: return Key::plain(keys::backspace);
    default: break;
  }
  if (c < 128) return Key::plain(static_cast<int>(c));
  if (auto b = platform::cp437HighCode(c)) return Key::plain(static_cast<int>(*b));
  return Key::ext(scanOther);
}

std::optional<Key> keyFromFunctionCode(int code) {
  switch (code) {
    case KEY_ENTER: return Key::plain(keys::enter);
    case KEY_BACKSPACE: return Key::plain(keys::backspace);
    case KEY_UP: return Key::ext(keys::up);
    case KEY_DOWN: return Key::ext(keys::down);
    case KEY_LEFT: return Key::ext(keys::left);
    case KEY_RIGHT: return Key::ext(keys::right);
    case KEY_HOME:
    case KEY_A1:
    case KEY_BEG: return Key::ext(keys::home);
    case KEY_END:
    case KEY_C1: return Key::ext(keys::end);
    case KEY_PPAGE:
    case KEY_A3: return Key::ext(keys::pageUp);
    case KEY_NPAGE:
    case KEY_C3: return Key::ext(keys::pageDown);
    case KEY_DC: return Key::ext(keys::del);
    case KEY_IC: return Key::ext(scanInsert);
    case KEY_B2: return Key::ext(scanKeypadCentre);
    case KEY_BTAB: return Key::ext(scanBackTab);
    default: break;
  }
  // F13 to F60 are F1 to F12 with Shift, Ctrl, Ctrl and Shift, Alt.
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    const int index = code - KEY_F(1);
    constexpr int groups[] = {0, 1, 2, 2, 3};
    return Key::ext(functionKeyScan(index % 12 + 1, groups[index / 12]));
  }
  // Not keys at all.
  if (code == KEY_MOUSE || code == KEY_RESIZE) return std::nullopt;
#ifdef KEY_EVENT
  if (code == KEY_EVENT) return std::nullopt;
#endif
  // Any other key the terminal knows, also one of its own extended names.
  return Key::ext(scanOther);
}

Key altKey(std::optional<Key> key) {
  if (!key) return Key::ext(scanOther);
  const int c = key->code;
  if (key->extended) {
    if (c >= keys::home && c <= keys::del && altCursorScans[c - keys::home] != 0)
      return Key::ext(altCursorScans[c - keys::home]);
    if (c >= scanF1 && c < scanF1 + 10) return Key::ext(scanAltF1 + c - scanF1);
    if (c == scanF11 || c == scanF11 + 1) return Key::ext(scanAltF11 + c - scanF11);
    return Key::ext(scanOther);
  }
  if (c >= 'a' && c <= 'z') return Key::ext(letterScans[c - 'a']);
  if (c >= 'A' && c <= 'Z') return Key::ext(letterScans[c - 'A']);
  if (c >= '1' && c <= '9') return Key::ext(scanAltDigit1 + c - '1');
  if (c == '0') return Key::ext(scanAltDigit1 + 9);
  switch (c) {
    case keys::escape: return Key::ext(scanAltEscape);
    case keys::backspace: return Key::ext(scanAltBackspace);
    case keys::enter: return Key::ext(scanAltEnter);
    case '\t': return Key::ext(scanAltTab);
    default: return Key::ext(scanOther);
  }
}

std::optional<Key> keyFromModifiedKeyName(std::string_view base) {
  if (base == "kUP") return Key::ext(keys::up);
  if (base == "kDN") return Key::ext(keys::down);
  if (base == "kLFT") return Key::ext(keys::left);
  if (base == "kRIT") return Key::ext(keys::right);
  if (base == "kHOM") return Key::ext(keys::home);
  if (base == "kEND") return Key::ext(keys::end);
  if (base == "kPRV") return Key::ext(keys::pageUp);
  if (base == "kNXT") return Key::ext(keys::pageDown);
  if (base == "kDC") return Key::ext(keys::del);
  if (base == "kIC") return Key::ext(scanInsert);
  return std::nullopt;
}

std::size_t escapeSequenceLength(std::u32string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != 0x1b) return 0;
  if (bytes[1] == U'O') return bytes.size() >= 3 ? 3 : 0;
  if (bytes[1] != U'[') return 0;
  // Parameters and intermediates, then one final byte.
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    char32_t b = bytes[i];
    if (b >= 0x40 && b <= 0x7e) return i + 1;
    if (b < 0x20 || b > 0x7e) return i;  // cut short: what came so far decodes to nothing
  }
  return 0;
}

std::size_t controlStringLength(std::u32string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != 0x1b || (bytes[1] != U'_' && bytes[1] != U'P')) return 0;
  for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0x1b && bytes[i + 1] == U'\\') return i + 2;
  return 0;
}

bool escapeBurstIncomplete(std::u32string_view burst) {
  for (std::size_t i = 0; i < burst.size();) {
    std::u32string_view rest = burst.substr(i);
    if (rest[0] != 0x1b) {
      ++i;
      continue;
    }
    if (rest.size() == 1) return false;  // a lone Escape is the key
    if (rest[1] == U'_' || rest[1] == U'P') {
      std::size_t n = controlStringLength(rest);
      if (n == 0) return true;
      i += n;
    } else if (rest[1] == U'[') {
      std::size_t n = escapeSequenceLength(rest);
      if (n == 0) return true;
      i += n;
    } else {
      ++i;
    }
  }
  return false;
}

namespace {

// The cursor keys' final bytes, the same after SS3 and after CSI.
std::optional<Key> cursorKey(char32_t final) {
  switch (final) {
    case U'A': return Key::ext(keys::up);
    case U'B': return Key::ext(keys::down);
    case U'C': return Key::ext(keys::right);
    case U'D': return Key::ext(keys::left);
    case U'H': return Key::ext(keys::home);
    case U'F': return Key::ext(keys::end);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Key> keyFromEscapeSequence(std::u32string_view seq) {
  if (seq.size() < 3 || seq[0] != 0x1b) return std::nullopt;
  const char32_t final = seq.back();
  if (seq[1] == U'O') {
    if (seq.size() != 3) return std::nullopt;
    if (const auto cursor = cursorKey(final)) return cursor;
    switch (final) {
      case U'M': return Key::plain(keys::enter);  // keypad Enter
      case U'P':
      case U'Q':
      case U'R':
      case U'S': return Key::ext(functionKeyScan(static_cast<int>(final - U'P') + 1, 0));
      default: break;
    }
    // The keypad in application mode: SS3 j to y stand for * + , - . / and 0 to 9,
    // the characters the old keypad typed; numbers are typed on it.
    if (final >= U'j' && final <= U'y') return Key::plain(static_cast<int>(U'*' + (final - U'j')));
    return Key::ext(scanOther);
  }
  if (seq[1] != U'[') return std::nullopt;
  // Parameters: numbers separated by semicolons. A private marker or an
  // intermediate byte makes it a terminal's reply, never a key.
  std::vector<int> params;
  bool inNumber = false;
  for (std::size_t i = 2; i + 1 < seq.size(); ++i) {
    const char32_t b = seq[i];
    if (b == U';') {
      if (!inNumber) params.push_back(0);
      inNumber = false;
    } else if (b >= U'0' && b <= U'9') {
      if (!inNumber) params.push_back(0);
      inNumber = true;
      // Any number past the few that name keys stays past them, however long.
      if (params.back() < 100000) params.back() = params.back() * 10 + static_cast<int>(b - U'0');
    } else {
      return std::nullopt;
    }
  }
  const int group = params.size() >= 2 ? modifierGroup(params[1]) : 0;
  if (const auto cursor = cursorKey(final)) return cursor;
  switch (final) {
    case U'E': return Key::ext(scanKeypadCentre);
    case U'Z': return Key::ext(scanBackTab);
    case U'P':
    case U'Q':
    case U'R':
    case U'S': return Key::ext(functionKeyScan(static_cast<int>(final - U'P') + 1, group));
    case U'~': break;
    default: return std::nullopt;  // no key ends so
  }
  if (params.empty()) return std::nullopt;
  const int n = params[0];
  switch (n) {
    case 1:
    case 7: return Key::ext(keys::home);
    case 2: return Key::ext(scanInsert);
    case 3: return Key::ext(keys::del);
    case 4:
    case 8: return Key::ext(keys::end);
    case 5: return Key::ext(keys::pageUp);
    case 6: return Key::ext(keys::pageDown);
    default: break;
  }
  // F1 to F12 in the vt220 numbering, with gaps at 16 and 22.
  constexpr int functionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f)
    if (n == functionNumbers[f]) return Key::ext(functionKeyScan(f + 1, group));
  return Key::ext(scanOther);
}

std::vector<Key> keysFromEscapeBurst(std::u32string_view burst, std::optional<Key> followedBy) {
  std::vector<Key> out;
  const Key escape = Key::plain(keys::escape);
  auto startsSequence = [](std::u32string_view s) {
    return s.size() > 1 && s[0] == 0x1b && (s[1] == U'[' || s[1] == U'O');
  };
  bool followerTaken = false;
  for (std::size_t i = 0; i < burst.size();) {
    std::u32string_view rest = burst.substr(i);
    if (std::size_t n = controlStringLength(rest); n > 0) {
      i += n;  // a terminal's reply, never keys
      continue;
    }
    if (rest[0] != 0x1b) {
      if (auto key = keyFromChar(rest[0])) out.push_back(*key);
      ++i;
      continue;
    }
    if (rest.size() == 1) {
      // An Escape that the next key came with at once is Alt held with it.
      if (followedBy) {
        out.push_back(altKey(followedBy));
        followerTaken = true;
      } else {
        out.push_back(escape);
      }
      ++i;
      continue;
    }
    if (startsSequence(rest)) {
      std::size_t n = escapeSequenceLength(rest);
      if (n == 0) {
        // Nothing came after Alt with [ or O; anything longer is cut off.
        if (rest.size() == 2) out.push_back(altKey(keyFromChar(rest[1])));
        break;
      }
      if (auto key = keyFromEscapeSequence(rest.substr(0, n))) out.push_back(*key);
      i += n;
      continue;
    }
    const std::u32string_view next = rest.substr(1);
    if (next[0] == 0x1b && (startsSequence(next) || controlStringLength(next) > 0)) {
      // Escape before a key's sequence is Alt with that key; before a reply or
      // a cut-off sequence it is the Escape key.
      const std::size_t n = startsSequence(next) ? escapeSequenceLength(next) : 0;
      const std::optional<Key> key = n > 0 ? keyFromEscapeSequence(next.substr(0, n)) : std::nullopt;
      if (key) {
        out.push_back(altKey(key));
        i += 1 + n;
      } else {
        out.push_back(escape);
        ++i;
      }
      continue;
    }
    out.push_back(altKey(keyFromChar(next[0])));
    i += 2;
  }
  if (followedBy && !followerTaken) out.push_back(*followedBy);
  return out;
}

}  // namespace lobecad::terminal
