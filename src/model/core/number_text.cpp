#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace lobecad::core {
namespace {

// Significant digits without trailing zeros, and the decimal exponent of the
// first digit (value = d.ddd x 10^exponent).
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Splits the scientific form "d.ddde+XX" that to_chars writes.
Decimal parseScientific(std::string_view text) {
  Decimal d;
  std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  std::string_view exp = text.substr(e + 1);
  if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Shortest round-trip digits; when those need more than maxDigits, the value
// correctly rounded to maxDigits.
template <typename Real>
Decimal decimalDigits(Real magnitude, int maxDigits) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  Decimal d = parseScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
  if (static_cast<int>(d.digits.size()) > maxDigits) {
    res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, maxDigits - 1);
    d = parseScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
  }
  return d;
}

std::string layout(const Decimal& d, bool negative, int maxDigits, char exponentLetter) {
  std::string out(1, negative ? '-' : ' ');
  const int count = static_cast<int>(d.digits.size());
  const int digitsAfterPoint = std::max(0, count - 1 - d.exponent);
  if (d.exponent <= maxDigits - 1 && digitsAfterPoint <= maxDigits) {
    if (d.exponent < 0) {
      out += '.';
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += d.digits;
    } else if (count <= d.exponent + 1) {
      out += d.digits;
      out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
    } else {
      out += d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1));
      out += '.';
      out += d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
    }
    return out;
  }
  out += d.digits.front();
  if (count > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  out += exponentLetter;
  out += d.exponent < 0 ? '-' : '+';
  std::string exp = std::to_string(std::abs(d.exponent));
  if (exp.size() < 2) exp.insert(0, 1, '0');
  out += exp;
  return out;
}

// IEEE values the old number format could not hold; the arithmetic checks stop
// them before they reach a screen, but the text must still say what they are.
std::string nonFinite(bool nan, bool negative) {
  if (nan) return " NAN";
  return negative ? "-INF" : " INF";
}

template <typename Real>
std::string realToText(Real value, int maxDigits, char exponentLetter) {
  if (!std::isfinite(value)) return nonFinite(std::isnan(value), std::signbit(value));
  if (value == 0) return " 0";
  const bool negative = value < 0;
  return layout(decimalDigits(negative ? -value : value, maxDigits), negative, maxDigits, exponentLetter);
}

}  // namespace

std::string numberToText(double value) { return realToText(value, 16, 'D'); }

std::string singleToText(float value) { return realToText(value, 7, 'E'); }

}  // namespace lobecad::core

namespace lobecad::core {

std::string exactNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string fixedText(double value, int decimals) {
  // Room for every digit of the largest double before the point.
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  std::string text(buffer.data(), result.ec == std::errc() ? result.ptr : buffer.data());
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace lobecad::core
