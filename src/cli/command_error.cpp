#include "cli/command_error.h"

namespace lobecad::cli {

namespace {

const char* numericMessage(int errorCode) {
  switch (errorCode) {
    case 5: return "the analysis took the logarithm or square root of a bad argument";
    case 6: return "the analysis overflowed";
    case 11: return "the analysis divided by zero";
    default: return "the analysis failed";
  }
}

// What the place of a failure says about the design, in its terms; the
// engine's places are numbered 100 to 199.
const char* numericCause(int errorCode, int site) {
  if (errorCode == 6) return "a dimension or the frequency is far beyond what the method computes";
  if (site >= 103 && site <= 105) return "an element is a whole number of wavelengths long";
  if (site >= 110 && site <= 116) return "two elements stand at the same place or too close together";
  if (site >= 120 && site <= 125) return "the elements' currents have no solution at this frequency";
  if (site == 130) return "the driven element carries no current";
  if (site >= 131 && site <= 136) return "the elements give no radiated power that can be computed";
  if (site == 140) return "the feed impedance is too large to show";
  if (site == 150) return "the feed impedance cannot be measured against the line impedance";
  if (site >= 160 && site <= 162) return "the pattern gives no radiated power that can be computed";
  return nullptr;
}

}  // namespace

std::string printableText(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string errorLine(const CommandError& error) {
  std::string line = "lobecad: ";
  if (!error.where().empty()) line += error.where() + ": ";
  line += error.what();
  if (error.errorCode() != 0) line += " (error " + std::to_string(error.errorCode()) + ")";
  return printableText(line);
}

void raiseNumericFailure(const std::string& where, int errorCode, int site) {
  std::string message = numericMessage(errorCode);
  if (const char* cause = numericCause(errorCode, site)) message += std::string(": ") + cause;
  throw CommandError(ExitCode::numeric, where, message, errorCode);
}

}  // namespace lobecad::cli
