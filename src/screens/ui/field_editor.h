#pragma once
// GK6, the one routine through which the user types anything. Line mode edits a
// field of up to maxLength characters opening one column right of the cursor;
// maxLength <= 0 selects single-key mode.
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "ui/screen_colors.h"

namespace lobecad::ui {

enum class FieldEnd {
  enter,  // Enter, or the one key of single-key mode
  escape,
  ctrlZ,       // single-key mode only
  navigation,  // Del, up, down, left, right, home, pgUp, pgDn or End
};

struct FieldResult {
  // The typed text upper-cased, or a one-character code: 13 Enter without a
  // value (numeric field), 27 Escape, 26 Ctrl-Z, or the navigation key's scan
  // code.
  std::string text;
  FieldEnd end = FieldEnd::enter;
  // Where the field was opened: the cursor when GK6 was called.
  int row = 0;
  int col = 0;

  bool escaped() const { return end == FieldEnd::escape; }
  // Enter with nothing typed (or a numeric value of 0): the previous value stays.
  bool kept() const { return end == FieldEnd::enter && (text.empty() || text == "\r"); }
};

// GK6: reads a field or a single key. previous is shown in a numeric field
// with the picture of `decimals` places; navigation keys end such a field only
// when it opened showing a previous value.
FieldResult GK6(platform::Platform& io, int maxLength, std::string_view allowedChars, std::string_view previous,
                int decimals, ScreenColors colors);

// True when value is one of the navigation codes that GK6 hands back.
bool isNavigationCode(std::string_view value);

}  // namespace lobecad::ui
