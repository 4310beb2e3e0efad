#pragma once
// KOLRZ.SCR, the screen configuration file: five items, the first two the
// foreground and background colour.
#include <string>

#include "platform/file_system.h"
#include "ui/screen_colors.h"

namespace lobecad::files {

struct ScreenConfig {
  ui::ScreenColors colors;  // the built-in yellow on blue unless the file gave others
  // Empty when the file was used or is simply absent; otherwise the one-line
  // notice of which file was not used and why.
  std::string notice;
};

ScreenConfig readScreenConfig(const platform::FileSystem& files);

}  // namespace lobecad::files
