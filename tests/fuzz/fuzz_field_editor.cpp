// GK6 on arbitrary key streams, in every kind of field the program opens.
#include <cstdint>
#include <string>

#include "core/runtime_error.h"
#include "fuzz_support.h"
#include "ui/char_sets.h"
#include "ui/field_editor.h"

using namespace lobecad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static headless::TempDirectory dir;
  headless::HeadlessPlatform hp(dir.path());
  static const ui::CharSets sets = ui::buildCharSets();
  const std::string* allowed[] = {&sets.numericChars, &sets.textChars, &sets.fileNameChars, &sets.yesNoChars};
  const int maxLengths[] = {0, 2, 6, 8, 9, 10, 51, 60};
  const std::string previous[] = {"", "14.15", "0", "-3.5", "1D+16", "abc"};

  const std::string& set = *allowed[data[0] % 4];
  const int maxLength = maxLengths[data[1] % 8];
  std::string value = previous[data[2] % 6];
  const int decimals = data[2] / 6 % 6;
  hp.screen.locate(1 + data[1] / 8 % 25, 1 + data[0] / 4 % 20);
  fuzz::scriptKeys(hp.keyboard, data + 3, size - 3);
  try {
    for (;;) {
      value = ui::GK6(hp.io(), maxLength, set, value, decimals, ui::ScreenColors{14, 1}).text;
      if (hp.screen.cursorRow() < 1 || hp.screen.cursorRow() > 25) __builtin_trap();
      if (maxLength > 0 && value.size() > static_cast<std::size_t>(maxLength) && value.size() != 1) __builtin_trap();
    }
  } catch (const platform::KeyScriptExhausted&) {
  } catch (const core::RuntimeError&) {
    // A field placed past the screen's edge is refused as the program's own
    // screens never place one; the error handler would report it.
  }
  return 0;
}
