#include "cli/band_option.h"

#include <cmath>

#include "cli/command_error.h"
#include "cli/number_options.h"

namespace lobecad::cli {

Band parseBand(const std::string& text, const std::string& where) {
  const auto usage = [&](const std::string& message) { throw CommandError(ExitCode::usage, where, message); };
  const auto colon = text.find(':');
  const std::string low = text.substr(0, colon);
  const std::string high = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (colon == std::string::npos || !isNumberText(low) || !isNumberText(high)) {
    usage("--band wants LOW:HIGH in MHz, as 144:146, not \"" + text + "\"");
  }
  Band b{numberValue(low), numberValue(high)};
  if (!std::isfinite(b.high)) usage("--band " + text + ": too large a number");
  if (!(b.low > 0) || !(b.high >= b.low)) usage("--band " + text + ": the band must be above 0 MHz, low to high");
  return b;
}

}  // namespace lobecad::cli
