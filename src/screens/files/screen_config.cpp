/*
 * Takes the screen colours from a file in the current directory and falls back to the built-in
 * ones at the first check that fails. The bytes are split into items, five of which must be
 * present, but only the first two are turned into numbers and checked. Each refusal carries its
 * reason in the notice, while an absent file gives none.
 */
#include "files/screen_config.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/rounding.h"
#include "core/runtime_error.h"
#include "core/text_number.h"
#include "files/paths.h"
#include "formats/text_items.h"

namespace lobecad::files {

namespace {

constexpr const char* configName = "KOLRZ.SCR";

// The cast to long long is undefined for values out of its range, so large ones are put in words;
// NaN is not below 0 and reads as "above".
std::string whole(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return value < 0 ? "below -1000000000" : "above 1000000000";
  return std::to_string(static_cast<long long>(value));
}

ScreenConfig builtIn(const std::string& why) {
  ScreenConfig config;
  if (!why.empty()) config.notice = std::string(configName) + " not used: " + why;
  return config;
}

}  // namespace

ScreenConfig readScreenConfig(const platform::FileSystem& files) {
  const DriveAndTail here = splitDirectory(files.currentDirectory());
  std::string bytes;
  try {
    bytes = files.readFile(filePath(here.drive, here.tail, configName), 1 << 16);
  } catch (const core::RuntimeError& e) {
    // A fresh start needs no configuration file.
    if (e.code() == core::errc::fileNotFound) return builtIn("");
    return builtIn("it cannot be read (error " + std::to_string(e.code()) + ")");
  }

  formats::ItemReader reader(bytes);
  std::array<std::string, 5> items;
  for (auto& item : items) {
    std::optional<std::string> next = reader.next();
    if (!next) return builtIn("it has fewer than five items");
    item = *next;
  }

  const double fg = core::roundHalfEven(core::textToNumber(items[0]));
  const double bg = core::roundHalfEven(core::textToNumber(items[1]));
  // Written as a negated range so that NaN, which fails both comparisons, is refused before the
  // cast to int.
  if (!(fg >= 0 && fg <= 31)) return builtIn("foreground colour " + whole(fg) + " is outside 0 to 31");
  if (!(bg >= 0 && bg <= 7)) return builtIn("background colour " + whole(bg) + " is outside 0 to 7");
  // For example, 17 on background 1 passes both range checks but is refused next, since 17 & 15 is
  // 1.
  const int foreground = static_cast<int>(fg);
  const int background = static_cast<int>(bg);
  // Blinking or not, text in the background's own colour cannot be read.
  if ((foreground & 15) == background)
    return builtIn("text colour " + std::to_string(foreground) + " on background " + std::to_string(background) +
                   " is invisible");

  ScreenConfig config;
  config.colors = {foreground, background};
  return config;
}

}  // namespace lobecad::files
