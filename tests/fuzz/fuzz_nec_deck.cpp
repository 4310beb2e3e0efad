// The NEC-2 deck reader on arbitrary bytes: a deck is refused with one line
// or read as a Yagi whose design the rest of the program can take.
#include <cstdint>
#include <string>

#include "core/calendar.h"
#include "formats/design_file.h"
#include "nec/deck_reader.h"
#include "nec/nec_error.h"

using namespace lobecad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nec::ImportedYagi yagi;
  try {
    yagi = nec::readDeck(text);
  } catch (const nec::NecError& e) {
    const std::string message = e.what();
    if (message.empty() || message.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  if (yagi.elementCount < 2 || yagi.elementCount > engine::maxElements) __builtin_trap();
  // What import writes must read back as a design file.
  engine::DesignTable design = nec::designInMetres(yagi);
  design.applyUnitCode();
  const std::string file = formats::writeDesignFile(design, core::CalendarTime{});
  engine::DesignTable back;
  formats::readDesignFile(file, back);
  if (back.elementCount != yagi.elementCount) __builtin_trap();
  return 0;
}
