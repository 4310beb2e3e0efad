#include "ui/field_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/picture.h"
#include "core/text_number.h"
#include "ui/char_sets.h"
#include "ui/screen_routines.h"

namespace lobecad::ui {

namespace {

namespace keys = platform::keys;

// In the order the editor tests them.
constexpr std::array<int, 9> navigationKeys{keys::del,  keys::up,     keys::down,     keys::left, keys::right,
                                            keys::home, keys::pageUp, keys::pageDown, keys::end};

bool isNavigationKey(int scanCode) {
  return std::find(navigationKeys.begin(), navigationKeys.end(), scanCode) != navigationKeys.end();
}

bool isPlain(const platform::Key& key, int code) { return !key.extended && key.code == code; }

bool allowed(const platform::Key& key, std::string_view allowedChars) {
  return !key.extended && key.code > 0 && key.code < 256 &&
         allowedChars.find(static_cast<char>(key.code)) != std::string_view::npos;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string text) {
  for (char& c : text) c = upper(c);
  return text;
}

void singleKey(Platform& io, std::string_view allowedChars, FieldResult& result) {
  io.screen.setCursorVisible(false);
  for (;;) {
    const platform::Key key = io.keyboard.wait();
    if (key.code == keys::ctrlZ) {
      result.end = FieldEnd::ctrlZ;
      result.text = std::string(1, static_cast<char>(keys::ctrlZ));
      return;
    }
    if (isPlain(key, keys::escape) || isPlain(key, keys::enter)) {
      result.end = key.code == keys::escape ? FieldEnd::escape : FieldEnd::enter;
      result.text = std::string(1, static_cast<char>(key.code));
      return;
    }
    if (!allowed(key, allowedChars)) {
      BD(io);
      continue;
    }
    result.text = std::string(1, upper(static_cast<char>(key.code)));
    return;
  }
}

}  // namespace

bool isNavigationCode(std::string_view value) {
  return value.size() == 1 && isNavigationKey(static_cast<unsigned char>(value[0]));
}

namespace {

// The field as it opens: blanked in reverse video, with a previous numeric
// value on show; true when that value is shown. A short numeric field (the
// element count) is edited in place, without reverse video.
bool openField(TextScreen& screen, int row, int col, int maxLength, bool numeric, std::string_view previous,
               const std::string& picture, ScreenColors colors) {
  if (numeric && maxLength < 3) return false;
  reverseColors(screen, colors);
  printAt(screen, row, col + 1, std::string(static_cast<std::size_t>(maxLength), ' '));
  if (!numeric) return false;
  const double previousValue = core::textToNumber(previous);
  if (previousValue == 0) return false;
  screen.locate(row, col + 1);
  printInFrame(screen, core::formatPicture(picture, previousValue));
  return true;
}

// Reads keys into result.text until Enter (true), or until Escape or a
// navigation key ends the field with its code (false).
bool editLine(Platform& io, int maxLength, std::string_view allowedChars, bool previousShown, ScreenColors colors,
              FieldResult& result) {
  TextScreen& screen = io.screen;
  const int fieldRow = result.row;
  const int fieldCol = result.col;
  const std::string blankField(static_cast<std::size_t>(maxLength), ' ');
  std::string& value = result.text;
  for (;;) {
    const int length = static_cast<int>(value.size());
    // A full field at the right edge keeps the cursor on the screen.
    screen.locate(fieldRow, std::min(fieldCol + length + 1, TextScreen::cols));
    screen.setCursorShape(6, 6);
    screen.setCursorVisible(true);
    const platform::Key key = io.keyboard.wait();

    if (previousShown && key.extended && isNavigationKey(key.code)) {
      result.end = FieldEnd::navigation;
      value = std::string(1, static_cast<char>(key.code));
      normalColors(screen, colors);
      return false;
    }
    if (isPlain(key, keys::escape)) {
      result.end = FieldEnd::escape;
      value = std::string(1, static_cast<char>(keys::escape));
      normalColors(screen, colors);
      return false;
    }
    if (isPlain(key, keys::enter)) return true;
    if (isPlain(key, keys::backspace)) {
      if (value.empty()) {
        BD(io);
      } else {
        value.pop_back();
        printAt(screen, fieldRow, fieldCol + length, " ");
      }
      continue;
    }
    if (!allowed(key, allowedChars) || length >= maxLength) {
      BD(io);
      continue;
    }
    // The first typed character wipes out a previous value on show.
    if (value.empty()) printAt(screen, fieldRow, fieldCol + 1, blankField);
    value += static_cast<char>(key.code);
    printAt(screen, fieldRow, fieldCol + length + 1, value.substr(value.size() - 1));
  }
}

// After Enter: the value upper-cased and shown again in the normal colours, a
// number in its picture; a numeric value of 0 becomes the code of Enter.
void closeField(TextScreen& screen, int maxLength, bool numeric, int decimals, const std::string& picture,
                ScreenColors colors, FieldResult& result) {
  std::string& value = result.text;
  screen.setCursorVisible(false);
  normalColors(screen, colors);
  value = upperCased(value);
  printAt(screen, result.row, result.col + 1, std::string(static_cast<std::size_t>(maxLength), ' '));
  screen.locate(result.row, result.col + 1);
  if (decimals == 0 && !numeric) {
    screen.print(value);
    return;
  }
  const double number = core::textToNumber(value);
  if (number == 0) {
    value = std::string(1, static_cast<char>(keys::enter));
    return;
  }
  printInFrame(screen, core::formatPicture(picture, number));
}

}  // namespace

FieldResult GK6(platform::Platform& io, int maxLength, std::string_view allowedChars, std::string_view previous,
                int decimals, ScreenColors colors) {
  TextScreen& screen = io.screen;
  FieldResult result;
  result.row = screen.cursorRow();
  result.col = screen.cursorCol();
  if (maxLength <= 0) {
    singleKey(io, allowedChars, result);
    return result;
  }
  const std::string picture = core::pictureFormat(decimals);
  const bool numeric = allowedChars == std::string_view(numericCharSet);
  const bool previousShown = openField(screen, result.row, result.col, maxLength, numeric, previous, picture, colors);
  if (editLine(io, maxLength, allowedChars, previousShown, colors, result))
    closeField(screen, maxLength, numeric, decimals, picture, colors, result);
  return result;
}

}  // namespace lobecad::ui
