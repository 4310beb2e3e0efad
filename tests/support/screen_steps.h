#pragma once
// A road through the screens written as the user walks it: one key or field
// per step, and beside it a piece of what the screen shows once the program
// has read those keys and waits for the next.
#include <string>
#include <string_view>
#include <vector>

namespace lobecad::testsupport {

struct Step {
  // Typed as it stands, except <Name> for a key with a name: <Enter>,
  // <Escape>, <Up>, <Down>, <Left>, <Right>, <Home>, <End>, <PageUp>,
  // <PageDown>, <Backspace>.
  std::string keys;
  // Text that some row shows then; empty: not looked at.
  std::string shows;
};
using Steps = std::vector<Step>;

inline Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A piece of a step's keys: text to type, or one key by its name.
struct KeyPiece {
  bool named = false;
  std::string text;
};

// "<" without a closing ">" is typed as it stands.
inline std::vector<KeyPiece> keyPieces(std::string_view keys) {
  std::vector<KeyPiece> pieces;
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t close = keys[i] == '<' ? keys.find('>', i + 1) : std::string_view::npos;
    if (close == std::string_view::npos || close == i + 1) {
      text += keys[i];
      continue;
    }
    if (!text.empty()) pieces.push_back({false, text});
    text.clear();
    pieces.push_back({true, std::string(keys.substr(i + 1, close - i - 1))});
    i = close;
  }
  if (!text.empty()) pieces.push_back({false, text});
  return pieces;
}

}  // namespace lobecad::testsupport
