// The design-file reader and the screen-configuration reader on arbitrary bytes.
#include <cstdint>
#include <fstream>
#include <string>

#include "core/runtime_error.h"
#include "formats/design_file.h"
#include "files/screen_config.h"
#include "headless/headless_platform.h"

using namespace lobecad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  engine::DesignTable design;
  design.elementCount = 3;
  try {
    formats::readDesignFile(bytes, design);
    if (design.elementCount < 2 || design.elementCount > 20) __builtin_trap();
  } catch (const core::RuntimeError&) {
    if (design.elementCount != 3) __builtin_trap();  // a refused file changes nothing
  }

  static headless::TempDirectory dir;
  { std::ofstream(dir.path() / "KOLRZ.SCR", std::ios::binary) << bytes; }
  platform::FileSystem fs(dir.path(), dir.path());
  const auto config = files::readScreenConfig(fs);
  if (config.colors.fg < 0 || config.colors.fg > 31 || config.colors.bg < 0 || config.colors.bg > 7) __builtin_trap();
  return 0;
}
