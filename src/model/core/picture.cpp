/*
 * Lays a number out in a picture of hash signs by working on its exact decimal digits as text, so
 * no second binary rounding creeps in. formatPicture expands the value, rounds the digit string,
 * and then adds sign, point and padding or the overflow mark. The trimming and width-limited forms
 * both start from its result, and the latter turns to exponent form only when that result is too
 * wide.
 */
#include "core/picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/number_text.h"

namespace lobecad::core {
namespace {

// The exact decimal expansion of a non-negative double: its integer digits and
// at least minFraction fractional digits. A double has at most 1074 fractional
// digits, and no more than its lowest bit needs.
void exactDigits(double magnitude, int minFraction, std::string& whole, std::string& fraction) {
  int binaryExponent = 0;
  std::frexp(magnitude, &binaryExponent);
  // frexp puts the magnitude at m x 2^e with m from 0.5 up to 1, so its lowest bit is no finer
  // than 2^(e-53): 2.5 has e = 2 and asks for 51 places.
  const int needed = std::clamp(53 - binaryExponent, 0, 1074);
  const int precision = std::max(needed, minFraction);
  std::string buf(static_cast<std::size_t>(precision) + 330, '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, precision);
  const std::string text(buf.data(), res.ptr);
  const std::size_t point = text.find('.');
  whole = text.substr(0, point);
  fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (static_cast<int>(fraction.size()) < minFraction)
    fraction.append(static_cast<std::size_t>(minFraction) - fraction.size(), '0');
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Only nines get here: "999" has become "000" and grows to "1000".
  digits.insert(0, 1, '1');
}

}  // namespace

std::string formatPicture(std::string_view picture, double value) {
  const std::size_t pointAt = picture.find('.');
  const bool hasPoint = pointAt != std::string_view::npos;
  const std::string_view before = picture.substr(0, hasPoint ? pointAt : picture.size());
  const std::string_view after = hasPoint ? picture.substr(pointAt + 1) : std::string_view();
  const int wholePlaces = static_cast<int>(std::count(before.begin(), before.end(), '#'));
  const int decimals = static_cast<int>(std::count(after.begin(), after.end(), '#'));

  // The text of a non-negative or NaN value starts with a blank, which is dropped: "%INF", but
  // "%-INF".
  if (!std::isfinite(value)) return "%" + numberToText(value).substr(value < 0 ? 0 : 1);

  // Round half away from zero on the exact value: the digit after the last
  // decimal decides, and a 5 there is a tie or above it.
  std::string whole;
  std::string fraction;
  // One digit more than is shown, so that the deciding digit exists even for a picture without
  // decimals.
  exactDigits(std::fabs(value), decimals + 1, whole, fraction);
  std::string digits = whole + fraction.substr(0, static_cast<std::size_t>(decimals));
  if (fraction[static_cast<std::size_t>(decimals)] >= '5') incrementDigits(digits);
  // Counted from the right, because a carry may have lengthened the whole part: 9.99 in "#.#"
  // gives "100", split into "10" and "0".
  const std::size_t wholeCount = digits.size() - static_cast<std::size_t>(decimals);
  std::string wholeDigits = digits.substr(0, wholeCount);
  const std::string decimalDigits = digits.substr(wholeCount);
  // With nothing but zeros the search gives npos, and min then erases the whole string.
  wholeDigits.erase(0, std::min(wholeDigits.find_first_not_of('0'), wholeDigits.size()));

  // A value that rounds to zero shows no minus sign.
  const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
  const int sign = negative ? 1 : 0;

  std::string body;
  if (negative) body += '-';
  const bool fits = sign + static_cast<int>(wholeDigits.size()) <= wholePlaces;
  if (wholeDigits.empty()) {
    // The zero needs a place beside the sign: -0.5 in "#.##" prints as "-.50".
    if (fits && sign + 1 <= wholePlaces) body += '0';
  } else {
    body += wholeDigits;
  }
  if (hasPoint) body += '.';
  body += decimalDigits;
  // 123.25 in "##.#" needs three whole places and comes out as "%123.3".
  if (!fits) return "%" + body;
  if (body.size() < picture.size()) body.insert(0, picture.size() - body.size(), ' ');
  return body;
}

std::string trimmedPicture(std::string_view picture, double value) {
  std::string text = formatPicture(picture, value);
  return text.erase(0, text.find_first_not_of(' '));
}

std::string fitPicture(std::string_view picture, double value, int width) {
  const std::string full = formatPicture(picture, value);
  const auto limit = static_cast<std::size_t>(std::max(width, 0));
  if (full.size() <= limit || !std::isfinite(value)) return full.substr(0, limit);
  // Each pass rounds the value itself afresh, not the previous text, so rounding errors don't add
  // up.
  for (int digits = 16; digits >= 1; --digits) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
      mantissa.erase(mantissa.find_last_not_of('0') + 1);
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    // Skips the 'e' and the exponent's sign, which is put back after the D.
    std::string exponent = text.substr(e + 2);
    if (exponent.size() < 2) exponent.insert(0, 1, '0');
    std::string shown = "%" + mantissa + "D" + text[e + 1] + exponent;
    if (shown.size() <= limit) return shown;
  }
  // Even one mantissa digit takes six columns, as in "%9D+24"; a narrower field gets the cut text.
  return full.substr(0, limit);
}

std::string pictureFormat(int decimals) {
  const int d = std::clamp(decimals, 0, 7);
  return std::string(static_cast<std::size_t>(7 - d), '#') + "." + std::string(static_cast<std::size_t>(d), '#');
}

}  // namespace lobecad::core
