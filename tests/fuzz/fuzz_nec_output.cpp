// nec2c's output reader on arbitrary bytes: refused with a NecError, or read
// into frequencies whose patterns either sample or are refused the same way.
#include <cstdint>
#include <string>

#include "nec/nec_error.h"
#include "nec/nec_output.h"

using namespace lobecad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte: how many points per plane the deck asked for.
  const int points = data[0] % 8 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    for (const nec::NecFrequencyResult& result : nec::readNecOutput(text)) {
      try {
        const engine::SampledPattern pattern = nec::necPattern(result, points);
        for (double angle = 0; angle < 360; angle += 45) {
          const double g = pattern.gain(engine::PatternPlane::e, angle) + pattern.gain(engine::PatternPlane::h, angle);
          if (g < 0) __builtin_trap();
        }
      } catch (const nec::NecError&) {
      }
    }
  } catch (const nec::NecError&) {
  }
  return 0;
}
