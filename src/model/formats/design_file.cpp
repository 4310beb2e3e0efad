#include "formats/design_file.h"

#include <optional>
#include <string>

#include "core/rounding.h"
#include "core/runtime_error.h"
#include "core/text_number.h"
#include "formats/text_items.h"

namespace lobecad::formats {

namespace {

constexpr const char* lineEnd = "\r\n";
constexpr int siteShortFile = 401;
constexpr int siteElementCount = 402;
constexpr int siteWriteCount = 403;

struct Record {
  int count = 0;
  std::string unitCode;
  engine::DesignTable cells;  // only elements 1 to count are filled
};

std::string nextItem(ItemReader& reader) {
  std::optional<std::string> item = reader.next();
  if (!item) throw core::RuntimeError(core::errc::inputPastEnd, siteShortFile, "the design file ends early");
  return *item;
}

Record readRecord(ItemReader& reader) {
  Record record;
  const std::string countText = nextItem(reader);
  const double count = core::roundHalfEven(core::textToNumber(countText));
  // The table has rows for 20 elements; fewer than 2 cannot be analysed.
  if (!(count >= 2 && count <= engine::maxElements))
    throw core::RuntimeError(core::errc::badDesignFile, siteElementCount,
                             "element count \"" + countText.substr(0, 20) + "\" is not 2 to 20");
  record.count = static_cast<int>(count);
  record.unitCode = nextItem(reader);
  // A code of no unit system would leave the table in the units of the design
  // before, and its figures meaningless.
  engine::DesignTable probe;
  probe.unitCode = record.unitCode;
  if (!probe.applyUnitCode())
    throw core::RuntimeError(core::errc::badDesignFile, siteUnitCode,
                             "unknown unit code \"" + record.unitCode.substr(0, 8) + "\" (E, M, I or C)");
  for (const engine::DesignColumn column : engine::designColumns)
    for (int element = 1; element <= record.count; ++element) record.cells.text(element, column) = nextItem(reader);
  nextItem(reader);  // "BEAMDAT FILE", not compared
  nextItem(reader);  // the date of saving, not kept
  return record;
}

}  // namespace

std::string writeDesignFile(const engine::DesignTable& design, const core::CalendarTime& savedAt) {
  const int n = design.elementCount;
  if (n < 2 || n > engine::maxElements)
    throw core::RuntimeError(core::errc::illegalFunctionCall, siteWriteCount, "no design to save");
  std::string out = " " + std::to_string(n) + lineEnd;
  out += design.unitCode + lineEnd;
  for (const engine::DesignColumn column : engine::designColumns)
    for (int element = 1; element <= n; ++element) out += design.text(element, column) + lineEnd;
  out += std::string("BEAMDAT FILE") + lineEnd;
  out += core::dateText(savedAt) + lineEnd;
  return out;
}

void readDesignFile(std::string_view bytes, engine::DesignTable& design) {
  // The records go into a copy, so a short or refused file leaves the design
  // as it was. Each record overwrites the one before, a later one wins.
  engine::DesignTable loaded = design;
  ItemReader reader(bytes);
  do {
    Record record = readRecord(reader);
    loaded.elementCount = static_cast<std::int16_t>(record.count);
    loaded.unitCode = std::move(record.unitCode);
    for (const engine::DesignColumn column : engine::designColumns)
      for (int element = 1; element <= record.count; ++element)
        loaded.text(element, column) = std::move(record.cells.text(element, column));
  } while (!reader.atEnd());
  design = std::move(loaded);
}

}  // namespace lobecad::formats
