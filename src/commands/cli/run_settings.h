#pragma once
// What holds for the whole run whichever subcommand it is: --quiet and
// --strict, and where warnings go.
#include <ostream>
#include <set>
#include <string>

namespace lobecad::cli {

struct RunSettings {
  bool quiet = false;   // no progress line, no warnings
  bool strict = false;  // a design file's number with text after it is refused, not read with a warning
  std::ostream* warnings = nullptr;
  std::set<const void*> formatsGiven;  // the --format options given, by their variable
};

RunSettings& runSettings();

// "lobecad: WHERE: warning: message" on the warning stream, unless --quiet.
void warn(const std::string& where, const std::string& message);

}  // namespace lobecad::cli
