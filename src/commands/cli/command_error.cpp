/*
 * Turns failures into one printable line for standard error. raiseNumericFailure words an engine
 * error code and place as a CommandError, and errorLine later joins its parts. Both the message
 * and the finished line pass through printableText, which checks UTF-8 itself and escapes what a
 * terminal could act on.
 */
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
  // Tested before the places, so an overflow gets this cause wherever it happened. A place outside
  // the ranges below gives null, and the message then goes without a cause.
  if (errorCode == 6) return "a dimension or the frequency is far beyond what the method computes";
  if (site >= 103 && site <= 105) return "an element is a whole number of wavelengths long";
  if (site >= 110 && site <= 116) return "two elements stand at the same place or too close together";
  if (site >= 120 && site <= 125) return "the elements' currents have no solution at this frequency";
  if (site == 130) return "the driven element carries no current";
  if (site >= 131 && site <= 136) return "the elements give no radiated power that can be computed";
  if (site == 140) return "the feed impedance is too large to show";
  if (site == 150) return "the feed impedance cannot be measured against the line impedance";
  if (site >= 160 && site <= 162) return "the pattern gives no radiated power that can be computed";
  if (site == 177) return "an element's tube reaches the ground: --height must be above every element's radius";
  return nullptr;
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 when
// there is none; the code point goes to codePoint.
std::size_t utf8Sequence(std::string_view text, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so text must not be empty.
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // Leads 0xc0 and 0xc1 could only begin overlong forms and those above 0xf4 exceed U+10FFFF, so
  // they are refused here; the overlong test below therefore needs only lengths 3 and 4.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 starts as 3, and 3 << 6 | 0x29 gives U+00E9.
    codePoint = (codePoint << 6) | (byte(i) & 0x3f);
  }
  const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
  const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
  if (overlong || surrogate || codePoint > 0x10ffff) return 0;
  return length;
}

}  // namespace

std::string printableText(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  const auto escape = [&](unsigned char byte) {
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 0xf];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7f) {
        escape(byte);
      } else {
        shown += text[i];
      }
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = utf8Sequence(text.substr(i), codePoint);
    if (length == 0) {
      // Only one byte is escaped before scanning resumes, so good text right after a broken
      // sequence is still shown.
      escape(byte);
      ++i;
    } else if (codePoint <= 0x9f) {
      for (std::size_t k = 0; k < length; ++k) escape(static_cast<unsigned char>(text[i + k]));
      i += length;
    } else {
      shown.append(text.substr(i, length));
      i += length;
    }
  }
  return shown;
}

std::string errorLine(const CommandError& error) {
  std::string line = "lobecad: ";
  if (!error.where().empty()) line += error.where() + ": ";
  line += error.what();
  if (error.errorCode() != 0) line += " (error " + std::to_string(error.errorCode()) + ")";
  // The message was already escaped on construction; a second pass leaves it alone because
  // backslashes are not escaped. The place is escaped only here.
  return printableText(line);
}

void raiseNumericFailure(const std::string& where, int errorCode, int site) {
  std::string message = numericMessage(errorCode);
  // Code 11 at place 140 gives "the analysis divided by zero: the feed impedance is too large to
  // show".
  if (const char* cause = numericCause(errorCode, site)) message += std::string(": ") + cause;
  throw CommandError(ExitCode::numeric, where, message, errorCode);
}

}  // namespace lobecad::cli
