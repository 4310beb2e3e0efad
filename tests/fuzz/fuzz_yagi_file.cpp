// The .yagi reader on arbitrary bytes: a file is read, or refused with a
// YagiFileError and nothing else; a beam that is read gives a geometry of
// finite numbers and writes a file that reads back the same.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/beam.h"
#include "formats/beam_design.h"
#include "formats/yagi_file.h"

using namespace lobecad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::BeamDescription beam;
  try {
    beam = formats::readYagiFile(bytes);
  } catch (const formats::YagiFileError& e) {
    if (e.message().empty()) __builtin_trap();
    return 0;
  }
  const std::size_t n = beam.elements.size();
  if (n < 2 || n > static_cast<std::size_t>(engine::maxElements)) __builtin_trap();
  const engine::ElementGeometry geometry = engine::beamGeometry(beam);
  for (std::size_t e = 1; e <= n; ++e)
    if (!std::isfinite(geometry.halfLength[e]) || !std::isfinite(geometry.radius[e]) ||
        !std::isfinite(geometry.position[e]))
      __builtin_trap();
  const std::string written = formats::writeYagiFile(beam);
  if (formats::writeYagiFile(formats::readYagiFile(written)) != written) __builtin_trap();
  formats::designFromBeam(beam);
  return 0;
}
