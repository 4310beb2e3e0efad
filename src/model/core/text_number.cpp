#include "core/text_number.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace lobecad::core {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double textToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && text[i] == '-') number += text[i++];
  bool point = false;
  bool anyDigit = false;
  bool nonZeroMantissa = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (c != '0') nonZeroMantissa = true;
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0;

  // The exponent form that numberToText writes for very large and very small
  // magnitudes (" 4.950000001117587D-02") must read back as the same value; an
  // incomplete exponent ("1E", "1D+") is not part of the number.
  int exponent = 0;
  if (i < text.size() && (text[i] == 'D' || text[i] == 'd' || text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    const bool minus = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      for (; j < text.size() && isDigit(text[j]); ++j) {
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      number += 'e';
      number += std::to_string(minus ? -exponent : exponent);
      if (minus) exponent = -exponent;
    }
  }

  const bool negative = number.front() == '-';
  double value = 0.0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: too large becomes infinite (the arithmetic
    // checks report it), too small is zero. Which one it is shows in the
    // position of the first significant digit.
    if (!nonZeroMantissa) return 0.0;
    const std::size_t start = negative ? 1 : 0;
    const std::size_t firstDigit = number.find_first_of("123456789", start);
    const std::size_t pointAt = number.find('.');
    const std::size_t mantissaEnd = number.find('e');
    const std::size_t wholeEnd = std::min(pointAt, mantissaEnd == std::string::npos ? number.size() : mantissaEnd);
    const long magnitude = static_cast<long>(wholeEnd) - static_cast<long>(firstDigit) + exponent;
    if (magnitude <= 0) return 0.0;
    const double inf = std::numeric_limits<double>::infinity();
    return negative ? -inf : inf;
  }
  return value + 0.0;  // "-0" reads as plain zero
}

}  // namespace lobecad::core
