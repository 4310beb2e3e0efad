/*
 * Keeps one settings object for the whole process, built on first use, and prints warnings
 * according to what it holds at that moment.
 */
#include "cli/run_settings.h"

#include "cli/command_error.h"

namespace lobecad::cli {

RunSettings& runSettings() {
  static RunSettings settings;
  return settings;
}

void warn(const std::string& where, const std::string& message) {
  const RunSettings& s = runSettings();
  if (s.quiet || s.warnings == nullptr) return;
  *s.warnings << printableText("lobecad: " + (where.empty() ? std::string() : where + ": ") + "warning: " + message)
              << "\n";
}

}  // namespace lobecad::cli
