#include <string>

#include "core/checked_math.h"
#include "core/number_text.h"
#include "core/rounding.h"
#include "engine/analysis.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

namespace {

// Rounded to hundredths (halves to even), in its text form with exactly two
// decimals or with the one decimal the text form left. From 1D+16 on the text
// form has an exponent; the decimals are those of its mantissa and the exponent
// stays, or a huge impedance would read as a few ohms.
std::string hundredthsText(double value, double& rounded) {
  rounded = core::roundHalfEven(core::checkFinite(100 * value, site::impedanceTextRange)) / 100;
  const std::string text = core::numberToText(rounded);
  const auto exponentAt = text.find('D');
  const std::string mantissa = text.substr(0, exponentAt);
  const std::string exponent = exponentAt == std::string::npos ? std::string() : text.substr(exponentAt);
  const auto point = mantissa.find('.');
  if (point == std::string::npos) return mantissa + ".00" + exponent;
  return mantissa.substr(0, point + 3) + exponent;
}

}  // namespace

std::string impedanceText(double resistance, double reactance) {
  double roundedR = 0;
  double roundedX = 0;
  const std::string rText = hundredthsText(resistance, roundedR);
  const std::string xText = hundredthsText(reactance, roundedX);
  return rText + (roundedX < 0 ? "-j" : "+j") + xText.substr(1);
}

}  // namespace lobecad::engine
