#pragma once
// The design file: one value per line with CR LF ends, 3N + 4 lines: the count,
// the unit code, all lengths, all spacings, all diameters, "BEAMDAT FILE", the
// date of saving.
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "engine/design.h"

namespace lobecad::formats {

std::string writeDesignFile(const engine::AntennaDesign& design, const core::CalendarTime& savedAt);

// Reads a file's bytes into the design (count, unit code and the cells of rows
// 2 to N + 1); when the file holds more than one record the last one wins. A
// short file is error 62, a count outside 2 to 20 or a unit code other than
// E, M, I and C error 59 (badDesignFile, the latter at siteUnitCode); either
// way the design is left exactly as it was.
void readDesignFile(std::string_view bytes, engine::AntennaDesign& design);
inline constexpr int siteUnitCode = 404;

// Sets the unit system and its labels from the design's unit code ("E", "M",
// "I", "C"); false, and nothing changed, for any other code.
bool applyUnitCode(engine::AntennaDesign& design);

struct TableCell {
  int row = 0;  // 2 to N + 1
  int column = 0;  // 1 length, 2 spacing, 3 diameter
};

// The first cell of elements 1 to N, column by column, whose value is 0: a table
// holding one cannot be analysed. The reflector's spacing is the origin and is
// not a value.
std::optional<TableCell> firstZeroCell(const engine::AntennaDesign& design);

}  // namespace lobecad::formats
