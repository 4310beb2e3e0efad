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
  throw CommandError(ExitCode::numeric, where, std::string(numericMessage(errorCode)) + " at site " + std::to_string(site),
                     errorCode);
}

}  // namespace lobecad::cli
