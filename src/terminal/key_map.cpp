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

std::optional<char32_t> cp437FromUnicode(char32_t c) {
  for (int b = 128; b < 256; ++b)
    if (platform::cp437ToUnicode(static_cast<unsigned char>(b)) == c) return static_cast<char32_t>(b);
  return std::nullopt;
}

}  // namespace

std::optional<Key> keyFromChar(char32_t c) {
  switch (c) {
    case U'\r':
    case U'\n':
      return Key::plain(keys::enter);
    case 127:
    case 8:
      return Key::plain(keys::backspace);
    default:
      break;
  }
  if (c < 128) return Key::plain(static_cast<int>(c));
  if (auto b = cp437FromUnicode(c)) return Key::plain(static_cast<int>(*b));
  return std::nullopt;
}

std::optional<Key> keyFromFunctionCode(int code) {
  switch (code) {
    case KEY_ENTER:
      return Key::plain(keys::enter);
    case KEY_BACKSPACE:
      return Key::plain(keys::backspace);
    case KEY_UP:
      return Key::ext(keys::up);
    case KEY_DOWN:
      return Key::ext(keys::down);
    case KEY_LEFT:
      return Key::ext(keys::left);
    case KEY_RIGHT:
      return Key::ext(keys::right);
    case KEY_HOME:
    case KEY_A1:
    case KEY_BEG:
      return Key::ext(keys::home);
    case KEY_END:
    case KEY_C1:
      return Key::ext(keys::end);
    case KEY_PPAGE:
    case KEY_A3:
      return Key::ext(keys::pageUp);
    case KEY_NPAGE:
    case KEY_C3:
      return Key::ext(keys::pageDown);
    case KEY_DC:
      return Key::ext(keys::del);
    case KEY_IC:
      return Key::ext(scanInsert);
    case KEY_B2:
      return Key::ext(scanKeypadCentre);
    case KEY_BTAB:
      return Key::ext(scanBackTab);
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key::ext(scanF1 + (code - KEY_F(1)));
  if (code == KEY_F(11) || code == KEY_F(12)) return Key::ext(scanF11 + (code - KEY_F(11)));
  return std::nullopt;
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

std::optional<Key> keyFromEscapeSequence(std::u32string_view seq) {
  if (seq.size() < 3 || seq[0] != 0x1b) return std::nullopt;
  char32_t final = seq.back();
  if (seq[1] == U'O' || seq[1] == U'[') {
    switch (final) {
      case U'A':
        return Key::ext(keys::up);
      case U'B':
        return Key::ext(keys::down);
      case U'C':
        return Key::ext(keys::right);
      case U'D':
        return Key::ext(keys::left);
      case U'H':
        return Key::ext(keys::home);
      case U'F':
        return Key::ext(keys::end);
      case U'M':
        if (seq[1] == U'O') return Key::plain(keys::enter);  // keypad Enter
        return std::nullopt;
      default:
        break;
    }
  }
  // The keypad in application mode: SS3 j to y stand for * + , - . / and 0 to 9,
  // the characters the old keypad typed; numbers are typed on it.
  if (seq.size() == 3 && seq[1] == U'O' && final >= U'j' && final <= U'y')
    return Key::plain(static_cast<int>(U'*' + (final - U'j')));
  if (seq[1] != U'[' || final != U'~') return std::nullopt;
  // ESC [ n ~ or ESC [ n ; modifier ~
  int n = 0;
  std::size_t i = 2;
  // Any number past the few that name keys stays past them, however long.
  for (; i < seq.size() && seq[i] >= U'0' && seq[i] <= U'9'; ++i)
    if (n < 1000) n = n * 10 + static_cast<int>(seq[i] - U'0');
  if (i == 2 || (seq[i] != U';' && seq[i] != U'~')) return std::nullopt;
  switch (n) {
    case 1:
    case 7:
      return Key::ext(keys::home);
    case 2:
      return Key::ext(scanInsert);
    case 3:
      return Key::ext(keys::del);
    case 4:
    case 8:
      return Key::ext(keys::end);
    case 5:
      return Key::ext(keys::pageUp);
    case 6:
      return Key::ext(keys::pageDown);
    default:
      return std::nullopt;
  }
}

std::vector<Key> keysFromEscapeBurst(std::u32string_view burst) {
  std::vector<Key> out;
  for (std::size_t i = 0; i < burst.size();) {
    std::u32string_view rest = burst.substr(i);
    if (std::size_t n = controlStringLength(rest); n > 0) {
      i += n;  // a terminal's reply, never keys
      continue;
    }
    if (rest[0] == 0x1b && rest.size() > 1 && (rest[1] == U'[' || rest[1] == U'O')) {
      std::size_t n = escapeSequenceLength(rest);
      if (n == 0) break;  // cut off: nothing sensible to deliver
      if (auto key = keyFromEscapeSequence(rest.substr(0, n))) out.push_back(*key);
      i += n;
      continue;
    }
    if (auto key = keyFromChar(rest[0])) out.push_back(*key);
    ++i;
  }
  return out;
}

}  // namespace lobecad::terminal
