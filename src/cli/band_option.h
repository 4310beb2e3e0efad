#pragma once
// --band LOW:HIGH in MHz, as the band studies take it.
#include <string>

namespace lobecad::cli {

struct Band {
  double low = 0;
  double high = 0;
};

// Raises CommandError (exit code 1) for a text that is not LOW:HIGH above 0 MHz, low to high.
Band parseBand(const std::string& text, const std::string& where);

}  // namespace lobecad::cli
